/*
 * Carries the player record between its six int fields and JSON: SetData overwrites all of them,
 * the writers build the object or its text, and the readers return an empty optional on failure.
 */
#include "data/UserData.h"

#include "data/RecordJson.h"

// All six parameters are plain ints, so arguments passed in the wrong order still compile.
void UserData::SetData(int lastStage_, int gold_, int heart_, int jewel_, int buildLevel_, int incubator_) {
    lastStage = lastStage_;
    gold = gold_;
    heart = heart_;
    jewel = jewel_;
    buildLevel = buildLevel_;
    incubator = incubator_;
}

nlohmann::ordered_json UserData::ToJsonValue() const {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the text.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["lastStage"] = lastStage;
    j["buildLevel"] = buildLevel;
    j["gold"] = gold;
    j["heart"] = heart;
    j["jewel"] = jewel;
    j["incubator"] = incubator;
    return j;
}

std::string UserData::SaveToString() const { return RecordJson::Dump(ToJsonValue()); }

std::optional<UserData> UserData::FromJsonValue(const nlohmann::ordered_json& value, std::string* error) {
    UserData d;
    if (!RecordJson::RequireObject(value, error) || !RecordJson::ReadInt(value, "lastStage", d.lastStage, error) ||
        !RecordJson::ReadInt(value, "buildLevel", d.buildLevel, error) ||
        !RecordJson::ReadInt(value, "gold", d.gold, error) || !RecordJson::ReadInt(value, "heart", d.heart, error) ||
        !RecordJson::ReadInt(value, "jewel", d.jewel, error) ||
        !RecordJson::ReadInt(value, "incubator", d.incubator, error))
        return std::nullopt;
    return d;
}

std::optional<UserData> UserData::FromJson(std::string_view text, std::string* error) {
    return RecordJson::Parse<UserData>(text, error);
}

/*
 * Turns one owned animal into a JSON object of two integers and back; the text forms wrap the
 * value forms, which a list record can call for each element.
 */
#include "data/CharacterInfo.h"

#include "data/RecordJson.h"

nlohmann::ordered_json CharacterInfo::ToJsonValue() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["idx"] = idx;
    j["chaIdx"] = chaIdx;
    return j;
}

std::string CharacterInfo::SaveToString() const { return RecordJson::Dump(ToJsonValue()); }

std::optional<CharacterInfo> CharacterInfo::FromJsonValue(const nlohmann::ordered_json& value, std::string* error) {
    CharacterInfo r;
    // The chain stops at the first failure, so error describes that one; an absent or null field
    // passes and keeps its 0.
    if (!RecordJson::RequireObject(value, error) ||
        !RecordJson::ReadInt(value, "idx", r.idx, error) ||
        !RecordJson::ReadInt(value, "chaIdx", r.chaIdx, error))
        return std::nullopt;
    return r;
}

std::optional<CharacterInfo> CharacterInfo::FromJson(std::string_view text, std::string* error) {
    return RecordJson::Parse<CharacterInfo>(text, error);
}

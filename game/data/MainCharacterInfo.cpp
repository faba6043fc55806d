/*
 * Converts the animal list to and from JSON, leaving each element to CharacterInfo; both
 * directions keep the list's order.
 */
#include "data/MainCharacterInfo.h"

#include "data/RecordJson.h"

nlohmann::ordered_json MainCharacterInfo::ToJsonValue() const {
    // Starts as an explicit array, since a default JSON value with nothing pushed would be written
    // as null.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const CharacterInfo& item : mainInfo) items.push_back(item.ToJsonValue());
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["mainInfo"] = std::move(items);
    return j;
}

std::string MainCharacterInfo::SaveToString() const { return RecordJson::Dump(ToJsonValue()); }

std::optional<MainCharacterInfo> MainCharacterInfo::FromJsonValue(const nlohmann::ordered_json& value, std::string* error) {
    MainCharacterInfo r;
    // ReadArray assigns the list after its last element has been read; a missing array passes and
    // leaves it empty.
    if (!RecordJson::RequireObject(value, error) || !RecordJson::ReadArray(value, "mainInfo", r.mainInfo, error))
        return std::nullopt;
    return r;
}

std::optional<MainCharacterInfo> MainCharacterInfo::FromJson(std::string_view text, std::string* error) {
    std::optional<nlohmann::ordered_json> j = RecordJson::ParseObject(text, error);
    if (!j) return std::nullopt;
    return FromJsonValue(*j, error);
}

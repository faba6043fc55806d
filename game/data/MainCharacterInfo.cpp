/*
 * Converts the list of owned animals to and from its stored JSON, leaving the form of each element
 * to CharacterInfo.
 */
#include "data/MainCharacterInfo.h"

#include "data/RecordJson.h"

nlohmann::ordered_json MainCharacterInfo::ToJsonValue() const { return RecordJson::ListObject("mainInfo", mainInfo); }

std::string MainCharacterInfo::SaveToString() const { return RecordJson::Dump(ToJsonValue()); }

std::optional<MainCharacterInfo> MainCharacterInfo::FromJsonValue(const nlohmann::ordered_json& value, std::string* error) {
    MainCharacterInfo r;
    // One unreadable element rejects the whole list, with its position in error, as in
    // "mainInfo[2]: ..."; a missing array gives an empty list.
    if (!RecordJson::RequireObject(value, error) || !RecordJson::ReadArray(value, "mainInfo", r.mainInfo, error))
        return std::nullopt;
    return r;
}

std::optional<MainCharacterInfo> MainCharacterInfo::FromJson(std::string_view text, std::string* error) {
    return RecordJson::Parse<MainCharacterInfo>(text, error);
}

/*
 * Converts the copy counts to and from their stored JSON, leaving the form of each element to
 * UpgradeInfo.
 */
#include "data/MainUpgradeInfo.h"

#include "data/RecordJson.h"

nlohmann::ordered_json MainUpgradeInfo::ToJsonValue() const { return RecordJson::ListObject("mainInfo", mainInfo); }

std::string MainUpgradeInfo::SaveToString() const { return RecordJson::Dump(ToJsonValue()); }

std::optional<MainUpgradeInfo> MainUpgradeInfo::FromJsonValue(const nlohmann::ordered_json& value, std::string* error) {
    MainUpgradeInfo r;
    // Entries are kept as stored, without merging equal pairs; a missing array succeeds with an
    // empty list, while an unreadable entry fails the whole record.
    if (!RecordJson::RequireObject(value, error) || !RecordJson::ReadArray(value, "mainInfo", r.mainInfo, error))
        return std::nullopt;
    return r;
}

std::optional<MainUpgradeInfo> MainUpgradeInfo::FromJson(std::string_view text, std::string* error) {
    return RecordJson::Parse<MainUpgradeInfo>(text, error);
}

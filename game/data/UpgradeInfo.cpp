/*
 * Converts one kind's copy count to a JSON object or its text, and reads it back as an optional
 * that is empty on failure.
 */
#include "data/UpgradeInfo.h"

#include "data/RecordJson.h"

nlohmann::ordered_json UpgradeInfo::ToJsonValue() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["rno"] = rno;
    j["chaIdx"] = chaIdx;
    j["cnt"] = cnt;
    return j;
}

std::string UpgradeInfo::SaveToString() const { return RecordJson::Dump(ToJsonValue()); }

std::optional<UpgradeInfo> UpgradeInfo::FromJsonValue(const nlohmann::ordered_json& value, std::string* error) {
    UpgradeInfo r;
    if (!RecordJson::RequireObject(value, error) ||
        !RecordJson::ReadInt(value, "rno", r.rno, error) ||
        !RecordJson::ReadInt(value, "chaIdx", r.chaIdx, error) ||
        !RecordJson::ReadInt(value, "cnt", r.cnt, error))
        return std::nullopt;
    // A negative cnt is accepted here, since the store's running count may go below zero.
    return r;
}

std::optional<UpgradeInfo> UpgradeInfo::FromJson(std::string_view text, std::string* error) {
    return RecordJson::Parse<UpgradeInfo>(text, error);
}

/*
 * Converts the copy counts to and from JSON; entries pass one to one without merging, so keeping
 * (rno, chaIdx) unique is up to whoever fills the list.
 */
#include "data/MainUpgradeInfo.h"

#include "data/RecordJson.h"

nlohmann::ordered_json MainUpgradeInfo::ToJsonValue() const {
    // An explicit array, so that an empty list is not written as null.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const UpgradeInfo& item : mainInfo) items.push_back(item.ToJsonValue());
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["mainInfo"] = std::move(items);
    return j;
}

std::string MainUpgradeInfo::SaveToString() const { return RecordJson::Dump(ToJsonValue()); }

std::optional<MainUpgradeInfo> MainUpgradeInfo::FromJsonValue(const nlohmann::ordered_json& value, std::string* error) {
    MainUpgradeInfo r;
    // Elements are read into a separate list first, so a failure part-way yields no partial
    // record.
    if (!RecordJson::RequireObject(value, error) || !RecordJson::ReadArray(value, "mainInfo", r.mainInfo, error))
        return std::nullopt;
    return r;
}

std::optional<MainUpgradeInfo> MainUpgradeInfo::FromJson(std::string_view text, std::string* error) {
    std::optional<nlohmann::ordered_json> j = RecordJson::ParseObject(text, error);
    if (!j) return std::nullopt;
    return FromJsonValue(*j, error);
}

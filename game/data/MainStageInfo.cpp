/*
 * Converts the stage list to and from JSON, element by element; order is kept both ways, which the
 * match between position and idx relies on.
 */
#include "data/MainStageInfo.h"

#include "data/RecordJson.h"

nlohmann::ordered_json MainStageInfo::ToJsonValue() const {
    // An explicit array, so that an empty list is not written as null.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const StageInfoData& item : mainInfo) items.push_back(item.ToJsonValue());
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["mainInfo"] = std::move(items);
    return j;
}

std::string MainStageInfo::SaveToString() const { return RecordJson::Dump(ToJsonValue()); }

std::optional<MainStageInfo> MainStageInfo::FromJsonValue(const nlohmann::ordered_json& value, std::string* error) {
    MainStageInfo r;
    // One unreadable stage rejects the whole record, and the message carries its position, as in
    // "mainInfo[2]: ...".
    if (!RecordJson::RequireObject(value, error) || !RecordJson::ReadArray(value, "mainInfo", r.mainInfo, error))
        return std::nullopt;
    return r;
}

std::optional<MainStageInfo> MainStageInfo::FromJson(std::string_view text, std::string* error) {
    std::optional<nlohmann::ordered_json> j = RecordJson::ParseObject(text, error);
    if (!j) return std::nullopt;
    return FromJsonValue(*j, error);
}

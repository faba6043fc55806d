/*
 * Converts the stage list to and from its stored JSON, leaving the form of each element to
 * StageInfoData.
 */
#include "data/MainStageInfo.h"

#include "data/RecordJson.h"

nlohmann::ordered_json MainStageInfo::ToJsonValue() const { return RecordJson::ListObject("mainInfo", mainInfo); }

std::string MainStageInfo::SaveToString() const { return RecordJson::Dump(ToJsonValue()); }

std::optional<MainStageInfo> MainStageInfo::FromJsonValue(const nlohmann::ordered_json& value, std::string* error) {
    MainStageInfo r;
    // Entries are taken in stored order, without comparing idx to the position; one unreadable
    // entry makes the whole record unreadable.
    if (!RecordJson::RequireObject(value, error) || !RecordJson::ReadArray(value, "mainInfo", r.mainInfo, error))
        return std::nullopt;
    return r;
}

std::optional<MainStageInfo> MainStageInfo::FromJson(std::string_view text, std::string* error) {
    return RecordJson::Parse<MainStageInfo>(text, error);
}

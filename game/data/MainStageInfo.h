#pragma once
// The stored form of the stage list, under "StageData": {"mainInfo":[...]} in list order.
// No array, or an empty one, is written "[]".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/StageInfoData.h"

class MainStageInfo {
public:
    std::vector<StageInfoData> mainInfo;  // the eight stages; the entry at position i has idx i

    std::string SaveToString() const;
    nlohmann::ordered_json ToJsonValue() const;
    // Nothing, with `error` saying why, for a text that cannot be read as the record.
    static std::optional<MainStageInfo> FromJson(std::string_view text, std::string* error = nullptr);
    static std::optional<MainStageInfo> FromJsonValue(const nlohmann::ordered_json& value, std::string* error = nullptr);

    bool operator==(const MainStageInfo&) const = default;
};

#pragma once
// The stored form of the per-kind copy counts, under "UpgradeData": {"mainInfo":[...]}; at
// most one entry per (rno, chaIdx).
// No array, or an empty one, is written "[]".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/UpgradeInfo.h"

class MainUpgradeInfo {
public:
    std::vector<UpgradeInfo> mainInfo;  // counts, in order of insertion

    std::string SaveToString() const;
    nlohmann::ordered_json ToJsonValue() const;
    // Nothing, with `error` saying why, for a text that cannot be read as the record.
    static std::optional<MainUpgradeInfo> FromJson(std::string_view text, std::string* error = nullptr);
    static std::optional<MainUpgradeInfo> FromJsonValue(const nlohmann::ordered_json& value, std::string* error = nullptr);

    bool operator==(const MainUpgradeInfo&) const = default;
};

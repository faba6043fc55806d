#pragma once
// One stage's levels; an element of MainStageInfo: {"idx":0,"glevel":1,"clevel":1}
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class StageInfoData {
public:
    int idx = 0;     // stage index, 0 to 7
    int glevel = 0;  // ground level; 0 while the stage is not built
    int clevel = 1;  // animal level, at least 1

    // The highest ground or animal level. Prices, income and the ground-tap sum multiply
    // levels by table values of up to a few thousand; below this bound none of them leaves
    // 32 bits. A saved level outside 0 to kMaxLevel makes the record unreadable.
    static constexpr int kMaxLevel = 100000;

    std::string SaveToString() const;
    nlohmann::ordered_json ToJsonValue() const;
    // Nothing, with `error` saying why, for a text that cannot be read as the record.
    static std::optional<StageInfoData> FromJson(std::string_view text, std::string* error = nullptr);
    static std::optional<StageInfoData> FromJsonValue(const nlohmann::ordered_json& value, std::string* error = nullptr);

    bool operator==(const StageInfoData&) const = default;
};

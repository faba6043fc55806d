#pragma once
// The player record, stored as JSON under "UserData":
// {"lastStage":0,"buildLevel":1,"gold":0,"heart":0,"jewel":0,"incubator":-1}
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class UserData {
public:
    int lastStage = 0;   // furthest stage reached, 0 to 7 (readers clamp larger values)
    int buildLevel = 1;  // level of the last habitat building step
    int gold = 0;
    int heart = 0;
    int jewel = 0;
    int incubator = -1;  // stage index of the incubating egg; -1 when none

    // Note the order: buildLevel comes fifth here but second in the record.
    void SetData(int lastStage, int gold, int heart, int jewel, int buildLevel, int incubator);

    std::string SaveToString() const;
    nlohmann::ordered_json ToJsonValue() const;
    // Nothing, with `error` saying why, for a text that cannot be read as the record.
    static std::optional<UserData> FromJson(std::string_view text, std::string* error = nullptr);
    static std::optional<UserData> FromJsonValue(const nlohmann::ordered_json& value, std::string* error = nullptr);

    bool operator==(const UserData&) const = default;
};

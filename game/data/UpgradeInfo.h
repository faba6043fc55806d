#pragma once
// The copy count of one animal kind; an element of MainUpgradeInfo: {"rno":0,"chaIdx":1,"cnt":3}
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class UpgradeInfo {
public:
    int rno = 0;     // stage index of the kind
    int chaIdx = 0;  // animal index within the stage
    int cnt = 0;     // copies; may go below 0

    std::string SaveToString() const;
    nlohmann::ordered_json ToJsonValue() const;
    // Nothing, with `error` saying why, for a text that cannot be read as the record.
    static std::optional<UpgradeInfo> FromJson(std::string_view text, std::string* error = nullptr);
    static std::optional<UpgradeInfo> FromJsonValue(const nlohmann::ordered_json& value, std::string* error = nullptr);

    bool operator==(const UpgradeInfo&) const = default;
};

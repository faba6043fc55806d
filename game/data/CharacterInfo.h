#pragma once
// One owned animal, of kind (idx, chaIdx); an element of MainCharacterInfo: {"idx":0,"chaIdx":0}
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class CharacterInfo {
public:
    int idx = 0;     // stage index of the animal kind
    int chaIdx = 0;  // animal index within that stage

    std::string SaveToString() const;
    nlohmann::ordered_json ToJsonValue() const;
    // Nothing, with `error` saying why, for a text that cannot be read as the record.
    static std::optional<CharacterInfo> FromJson(std::string_view text, std::string* error = nullptr);
    static std::optional<CharacterInfo> FromJsonValue(const nlohmann::ordered_json& value, std::string* error = nullptr);

    bool operator==(const CharacterInfo&) const = default;
};

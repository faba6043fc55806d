#pragma once
// The stored form of the owned animals, under "CharacterData": {"mainInfo":[...]} in order of
// acquisition; a kind appears once per animal.
// No array, or an empty one, is written "[]".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/CharacterInfo.h"

class MainCharacterInfo {
public:
    std::vector<CharacterInfo> mainInfo;  // owned animals, oldest first

    std::string SaveToString() const;
    nlohmann::ordered_json ToJsonValue() const;
    // Nothing, with `error` saying why, for a text that cannot be read as the record.
    static std::optional<MainCharacterInfo> FromJson(std::string_view text, std::string* error = nullptr);
    static std::optional<MainCharacterInfo> FromJsonValue(const nlohmann::ordered_json& value, std::string* error = nullptr);

    bool operator==(const MainCharacterInfo&) const = default;
};

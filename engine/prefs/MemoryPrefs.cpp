/*
 * Keeps preferences in an ordered map that lasts only as long as the object, so Keys needs no sort
 * of its own.
 */
#include "engine/prefs/MemoryPrefs.h"

namespace engine {

std::optional<PrefsValue> MemoryPrefs::Get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryPrefs::Set(std::string_view key, PrefsValue value) {
    // The map's transparent comparison finds a string_view directly; a std::string is built only
    // for a new key.
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
}

bool MemoryPrefs::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryPrefs::Delete(std::string_view key) {
    // Erases by iterator; a missing key is left alone.
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryPrefs::DeleteAll() { values_.clear(); }

std::vector<std::string> MemoryPrefs::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

}  // namespace engine

#pragma once
// Preferences held in memory only: the default backend, and the one tests use.
#include <map>

#include "engine/prefs/PrefsBackend.h"

namespace engine {

class MemoryPrefs final : public PrefsBackend {
public:
    std::optional<PrefsValue> Get(std::string_view key) const override;
    void Set(std::string_view key, PrefsValue value) override;
    bool Has(std::string_view key) const override;
    void Delete(std::string_view key) override;
    void DeleteAll() override;
    bool Flush() override { return true; }
    std::vector<std::string> Keys() const override;

private:
    std::map<std::string, PrefsValue, std::less<>> values_;
};

}  // namespace engine

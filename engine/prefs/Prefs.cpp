/*
 * Gives typed access to one process-wide backend. Setters wrap their value in the matching kind,
 * getters go through GetAs, which falls back to the default on a missing key or another kind, and
 * bools travel as ints. Each call asks Backend() anew, so a newly installed backend serves the
 * next call.
 */
#include "engine/prefs/Prefs.h"

#include <nlohmann/json.hpp>

#include "engine/prefs/MemoryPrefs.h"

namespace engine {
namespace {

// The static is built on first use, so preferences work before any backend has been installed.
std::unique_ptr<PrefsBackend>& Installed() {
    static std::unique_ptr<PrefsBackend> backend = std::make_unique<MemoryPrefs>();
    return backend;
}

template <class T>
T GetAs(std::string_view key, T defaultValue) {
    std::optional<PrefsValue> v = Prefs::Backend().Get(key);
    if (!v) return defaultValue;
    // No conversion between kinds: after SetInt with 3, GetFloat returns its default, not 3.0.
    if (T* typed = std::get_if<T>(&*v)) return std::move(*typed);
    return defaultValue;
}

}  // namespace

void Prefs::SetString(std::string_view key, std::string_view value) { Backend().Set(key, std::string(value)); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return GetAs<std::string>(key, std::string(defaultValue));
}

void Prefs::SetInt(std::string_view key, int value) { Backend().Set(key, value); }
int Prefs::GetInt(std::string_view key, int defaultValue) { return GetAs<int>(key, defaultValue); }

void Prefs::SetFloat(std::string_view key, float value) { Backend().Set(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return GetAs<float>(key, defaultValue); }

void Prefs::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }
bool Prefs::GetBool(std::string_view key, bool defaultValue) { return GetInt(key, defaultValue ? 1 : 0) != 0; }

bool Prefs::HasKey(std::string_view key) { return Backend().Has(key); }
void Prefs::DeleteKey(std::string_view key) { Backend().Delete(key); }
void Prefs::DeleteAll() { Backend().DeleteAll(); }
void Prefs::Save() { Backend().Flush(); }

nlohmann::ordered_json Prefs::Dump() {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    PrefsBackend& backend = Backend();
    for (const std::string& key : backend.Keys()) {
        std::optional<PrefsValue> v = backend.Get(key);
        if (!v) continue;
        // The visit writes a JSON string or number according to the stored kind; a bool therefore
        // shows as 0 or 1.
        std::visit([&](const auto& value) { out[key] = value; }, *v);
    }
    return out;
}

void Prefs::SetBackend(std::unique_ptr<PrefsBackend> backend) {
    // Destroys the previous backend, so a reference obtained earlier from Backend() must not be
    // used afterwards.
    Installed() = backend ? std::move(backend) : std::make_unique<MemoryPrefs>();
}

PrefsBackend& Prefs::Backend() { return *Installed(); }

}  // namespace engine

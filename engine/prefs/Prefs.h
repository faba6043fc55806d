#pragma once
// The preference store: one backend installed for the process (a MemoryPrefs until the app
// installs a SqlitePrefs). Main thread only.
//
// A value has one kind (string, int or float); a getter of another kind returns its
// default, as does a getter of a missing key. Bools are ints 0/1: GetBool reads any
// non-zero int as true, and a float or string key as absent.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/prefs/PrefsBackend.h"

namespace engine {

struct Prefs {
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key, bool defaultValue);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Every set is already durable; this retries writes that failed.
    static void Save();

    // Every key with its stored value as one JSON object, keys sorted. Texts are returned
    // as stored: dump() them with error_handler_t::replace if they may not be UTF-8. Callers
    // that read the result include <nlohmann/json.hpp>.
    static nlohmann::ordered_json Dump();

    // Installs the process's backend (a MemoryPrefs or a SqlitePrefs, from their own headers);
    // nullptr installs a fresh MemoryPrefs.
    static void SetBackend(std::unique_ptr<PrefsBackend> backend);
    static PrefsBackend& Backend();
};

}  // namespace engine

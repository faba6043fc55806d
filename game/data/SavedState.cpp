/*
 * Judges a preference store against a fixed list of keys and returns its faults as lines of text,
 * changing nothing in the store. Both public checks run the same pass over the listed keys, which
 * tests the kind of each value and then whether records and dates can be read. The import check
 * goes on to refuse foreign keys and, only if nothing has failed so far, reads the records again
 * to test their numbers against ranges.
 */
#include "data/SavedState.h"

#include <cstdint>

#include <fmt/format.h>

#include "data/MainCharacterInfo.h"
#include "data/MainStageInfo.h"
#include "data/MainUpgradeInfo.h"
#include "data/UserData.h"
#include "engine/core/DateTime.h"
#include "mainscreen/ZuGuide.h"

namespace {

using Form = SavedState::Form;

const char* KindName(engine::PrefsKind kind) {
    switch (kind) {
    case engine::PrefsKind::String: return "a text";
    case engine::PrefsKind::Int: return "an integer";
    case engine::PrefsKind::Float: return "a float";
    }
    return "?";
}

// Reads a record key's text with its reader; the error, or empty.
std::string RecordFault(const std::string& key, const std::string& text) {
    // This text remains for a key that matches no branch below, so a new Record key in Keys()
    // needs its own branch or every non-empty text under it is a fault.
    std::string error = "unreadable";
    bool ok = false;
    if (key == "UserData") ok = UserData::FromJson(text, &error).has_value();
    else if (key == "StageData") ok = MainStageInfo::FromJson(text, &error).has_value();
    else if (key == "CharacterData") ok = MainCharacterInfo::FromJson(text, &error).has_value();
    else if (key == "UpgradeData") ok = MainUpgradeInfo::FromJson(text, &error).has_value();
    return ok ? std::string{} : error;
}

// Appends at most one fault per listed key and goes on to the next, so one pass reports them all.
void Check(const engine::PrefsBackend& prefs, std::vector<std::string>& faults) {
    for (const SavedState::Key& k : SavedState::Keys()) {
        const std::optional<engine::PrefsValue> value = prefs.Get(k.name);
        if (!value) continue;
        // Relies on the alternatives of PrefsValue standing in the same order as the enumerators
        // of PrefsKind.
        const engine::PrefsKind kind = static_cast<engine::PrefsKind>(value->index());
        const bool text = kind == engine::PrefsKind::String;
        const bool wantsText = k.form == Form::Record || k.form == Form::Date || k.form == Form::Text;
        // Float needs its own test: it is not a text, so under an integer key the first comparison
        // alone would let it through.
        if (text != wantsText || kind == engine::PrefsKind::Float) {
            faults.push_back(fmt::format("{}: {} where {} belongs", k.name, KindName(kind), wantsText ? "a text" : "an integer"));
            continue;
        }
        if (!text) continue;
        const std::string& s = std::get<std::string>(*value);
        if (s.empty()) continue;
        if (k.form == Form::Record) {
            if (std::string error = RecordFault(k.name, s); !error.empty()) faults.push_back(fmt::format("{}: {}", k.name, error));
        } else if (k.form == Form::Date && !engine::DateTime::Parse(s)) {
            faults.push_back(fmt::format("{}: \"{}\" is not a date", k.name, s));
        }
    }
}

}  // namespace

const std::vector<SavedState::Key>& SavedState::Keys() {
    // Built on the first call and kept for the whole run, so pointers to its entries stay valid.
    static const std::vector<Key> keys = {
        {"UserData", Form::Record},      {"StageData", Form::Record}, {"CharacterData", Form::Record},
        {"UpgradeData", Form::Record},   {"SoundBG", Form::Bool},     {"SoundSfx", Form::Bool},
        {"LastOrca", Form::Date},        {"LastDailyBonus", Form::Date}, {"Roulatte", Form::Int},
        {"Device", Form::Text},          {"EggTimer", Form::Date},    {"app_launch_count", Form::Int},
        {"Guide", Form::Int},
    };
    return keys;
}

std::vector<std::string> SavedState::Faults(const engine::PrefsBackend& prefs) {
    std::vector<std::string> faults;
    Check(prefs, faults);
    return faults;
}

std::vector<std::string> SavedState::ImportFaults(const engine::PrefsBackend& prefs) {
    std::vector<std::string> faults;
    Check(prefs, faults);
    auto known = [](std::string_view key) {
        for (const Key& k : Keys())
            if (key == k.name) return &k;
        return static_cast<const Key*>(nullptr);
    };
    for (const std::string& key : prefs.Keys()) {
        if (known(key)) continue;
        constexpr std::string_view kAside = ".corrupt";
        // "UserData.corrupt" has 16 characters; without the last 8 it is "UserData", a listed key,
        // so it counts as a copy. A bare ".corrupt" fails the size test.
        const bool aside = key.size() > kAside.size() && key.compare(key.size() - kAside.size(), kAside.size(), kAside) == 0 &&
                           known(std::string_view(key).substr(0, key.size() - kAside.size()));
        if (!aside) faults.push_back(fmt::format("\"{}\" is not a key of the saved game", key));
        else if (prefs.KindOf(key) != engine::PrefsKind::String) faults.push_back(fmt::format("{}: not a text", key));
    }
    // What follows dereferences the readers' results and takes values by kind without testing
    // them, which is sound only because Check has found no fault.
    if (!faults.empty()) return faults;

    // Both bounds are allowed values: a lastStage of 8 passes, while 9 gives "UserData.lastStage
    // is 9, outside 0 to 8".
    auto range = [&faults](const std::string& where, int value, int low, int high) {
        if (value < low || value > high) faults.push_back(fmt::format("{} is {}, outside {} to {}", where, value, low, high));
    };
    // An absent key and an empty text both come back empty, so the callers skip their range tests
    // for either.
    auto text = [&prefs](const char* key) {
        std::optional<engine::PrefsValue> v = prefs.Get(key);
        return v ? std::get<std::string>(*v) : std::string{};
    };
    if (std::string s = text("UserData"); !s.empty()) {
        const UserData u = *UserData::FromJson(s);
        // An int cannot exceed the upper bound, so this refuses negative balances only.
        range("UserData.gold", u.gold, 0, INT32_MAX);
        range("UserData.heart", u.heart, 0, INT32_MAX);
        range("UserData.jewel", u.jewel, 0, INT32_MAX);
        range("UserData.lastStage", u.lastStage, 0, 8);
        range("UserData.incubator", u.incubator, -1, 7);
        range("UserData.buildLevel", u.buildLevel, 0, INT32_MAX);
    }
    if (std::string s = text("StageData"); !s.empty()) {
        const MainStageInfo stages = *MainStageInfo::FromJson(s);
        for (std::size_t i = 0; i < stages.mainInfo.size(); ++i)
            range(fmt::format("StageData.mainInfo[{}].idx", i), stages.mainInfo[i].idx, 0, 7);
    }
    // Check looks only at the kind of an integer value, so a flag of 5 passes there and is caught
    // here. Absent flags are skipped.
    for (const char* flag : {"SoundBG", "SoundSfx", "Roulatte"}) {
        if (std::optional<engine::PrefsValue> v = prefs.Get(flag)) range(flag, std::get<int>(*v), 0, 1);
    }
    if (std::optional<engine::PrefsValue> v = prefs.Get(ZuGuide::kKey)) range(ZuGuide::kKey, std::get<int>(*v), 0, ZuGuide::Finished);
    return faults;
}

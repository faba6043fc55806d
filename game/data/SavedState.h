#pragma once
// The saved game as a whole: the keys the game keeps in the preference store, and whether what
// a store holds under them can be read. The app checks a store with it before the game starts
// (a store that fails is restored from a backup), and checks a file before importing it.
#include <string>
#include <vector>

#include "engine/prefs/PrefsBackend.h"

class SavedState {
public:
    enum class Form { Record, Bool, Int, Date, Text };
    struct Key {
        const char* name;
        Form form;
    };
    // The keys of the saved game: the twelve of the game's records and settings, and "Guide",
    // the first-time guide's progress.
    static const std::vector<Key>& Keys();

    // What cannot be read under the game's keys, one line each ("UserData: ..."): a value of
    // another kind than the key's, a record or date text that does not read. Absent keys and
    // empty texts are fine (they read as their defaults); other keys are not looked at.
    static std::vector<std::string> Faults(const engine::PrefsBackend& prefs);

    // Faults() and, for a state that is to replace the player's: every key is one of the
    // game's (or one of their ".corrupt" copies, kept as text); balances are not negative, the
    // newest stage is 0 to 8, the incubating stage -1 to 7, stage entries 0 to 7, flags 0 or 1,
    // the guide's steps done 0 to 5.
    static std::vector<std::string> ImportFaults(const engine::PrefsBackend& prefs);
};

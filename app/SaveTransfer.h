#pragma once
// The player's whole saved state as one text file a person can keep (--export FILE,
// --import FILE). JSON, versioned:
//
//   {"format": "idlepark saved game", "version": 1, "exported": "2026-12-25T03:40:00Z",
//    "values": {"UserData": {"text": "{\"lastStage\":0,...}"}, "SoundBG": {"int": 1}, ...}}
//
// Each value keeps the kind and the exact value the preference store holds ("text", "int" or
// "float"), so an import gives back the store an export was made from. Reading checks the
// whole file before anything is replaced: its form, its version (a newer one is refused), every
// value, and the saved state as a whole (SavedState::ImportFaults).
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/MemoryPrefs.h"

namespace app {

struct SaveTransfer {
    static constexpr const char* kFormat = "idlepark saved game";
    static constexpr int kVersion = 1;

    static std::string Write(const engine::PrefsBackend& prefs, std::string_view exportedUtc);

    struct ReadResult {
        std::unique_ptr<engine::MemoryPrefs> prefs;  // empty when the file is refused
        std::string error;                           // then: the first fault, naming it
        explicit operator bool() const { return prefs != nullptr; }
    };
    static ReadResult Read(std::string_view text);
};

}  // namespace app

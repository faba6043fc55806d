/*
 * Keeps one current text per Message in a single table that starts as the defaults; reads,
 * replacements and the reset all work on it.
 */
#include "text/Messages.h"

#include <array>

namespace {

// Matched to Message by position, so the order counts; a list that is too short still compiles but
// leaves null pointers, which Table() must not copy into strings.
constexpr std::array<const char*, size_t(Message::Count)> kDefaults = {
    "Not enough gold",
    "Not enough hearts",
    "Not enough jewels",
    "No ad available right now",
    "The park is full",
    "Still building: wait a moment",
    "This is the highest level",
    "An egg is already incubating",
    "Tap the ground for coins",
    "You can build! Open Build",
    "Tap Upgrade to raise the first part",
    "Tap the heart for hearts",
    "Spend hearts on your animals",
    "Habitat complete!",
    "A new animal hatched!",
};

std::array<std::string, size_t(Message::Count)>& Table() {
    // Filled on the first call, so even a caller running during static initialisation finds the
    // defaults.
    static std::array<std::string, size_t(Message::Count)> table = [] {
        std::array<std::string, size_t(Message::Count)> t;
        for (size_t i = 0; i < t.size(); ++i) t[i] = kDefaults[i];
        return t;
    }();
    return table;
}

}  // namespace

// The reference is to the table's own string, so a later Replace or RestoreDefaults changes what
// its holder reads.
const std::string& Messages::Text(Message message) {
    static const std::string none;
    const size_t i = size_t(message);
    return i < Table().size() ? Table()[i] : none;
}

void Messages::Replace(Message message, std::string text) {
    const size_t i = size_t(message);
    if (i < Table().size()) Table()[i] = std::move(text);
}

void Messages::RestoreDefaults() {
    for (size_t i = 0; i < Table().size(); ++i) Table()[i] = kDefaults[i];
}

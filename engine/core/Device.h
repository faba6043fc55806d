#pragma once
// Facts about the device the game runs on.
#include <string>

namespace engine {

struct Device {
    // An identifier that stays the same for this installation: derived from the machine's id
    // (never the raw id itself), or made once and kept in the data directory when the
    // machine has none (DataDirectory::Current()). 32 lower-case hex digits.
    static std::string UniqueIdentifier();
    // The operating system's description, e.g. "Linux 6.1.0-18-amd64 x86_64".
    static std::string OperatingSystem();
    // Tests and tools may pin the identifier; empty restores the real one.
    static void SetUniqueIdentifierForTesting(std::string id);
    // Tests may read the machine's id from another file (a missing one: a machine without an
    // id); empty restores /etc/machine-id.
    static void SetMachineIdFileForTesting(std::string path);
};

}  // namespace engine

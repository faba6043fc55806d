/*
 * Builds a repeatable hashed identifier for the device and describes its operating system. The
 * identifier's source is the first line of the machine id file, or else of a generated device-id
 * file; a pinned value bypasses both and is returned unhashed.
 */
#include "engine/core/Device.h"

#include <sys/utsname.h>

#include <cstdint>
#include <fstream>
#include <random>

#include <fmt/format.h>

#include "engine/core/DataDirectory.h"

namespace engine {
namespace {

std::string g_pinned;
std::string g_machineIdFile;  // empty: /etc/machine-id

// FNV-1a; the unsigned multiplication is meant to wrap modulo 2^64. Reading bytes as unsigned char
// keeps those above 127 from being sign-extended.
std::uint64_t Fnv1a(const std::string& s, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A missing or unreadable file gives an empty string, which sends UniqueIdentifier to its next
// source.
std::string ReadFirstLine(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

std::string Device::UniqueIdentifier() {
    if (!g_pinned.empty()) return g_pinned;
    std::string source = ReadFirstLine(g_machineIdFile.empty() ? "/etc/machine-id" : g_machineIdFile);
    if (source.empty()) {
        // No machine id: keep one of our own next to the player's files.
        std::filesystem::path file = DataDirectory::Current() / "device-id";
        source = ReadFirstLine(file);
        if (source.empty()) {
            std::random_device rd;
            source = fmt::format("{:08x}{:08x}{:08x}{:08x}", rd(), rd(), rd(), rd());
            // Passing the error code keeps a failed directory creation from throwing.
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            std::ofstream(file) << source << "\n";
        }
    }
    // Salted with the game's name so the raw machine id never leaves the machine.
    std::string salted = "idlepark:" + source;
    // Two passes with different seeds give two 64-bit halves of 16 digits each. The second seed is
    // the first with its 32-bit halves swapped.
    return fmt::format("{:016x}{:016x}", Fnv1a(salted, 14695981039346656037ull), Fnv1a(salted, 0x84222325cbf29ce4ull));
}

std::string Device::OperatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    return fmt::format("{} {} {}", u.sysname, u.release, u.machine);
}

void Device::SetUniqueIdentifierForTesting(std::string id) { g_pinned = std::move(id); }

void Device::SetMachineIdFileForTesting(std::string path) { g_machineIdFile = std::move(path); }

}  // namespace engine

// The directory archive: any bytes unpacked into an empty folder. The first byte chooses
// what the rest is: the archive file as it stands (even), or the entries that the harness
// puts in a gzip stream first (odd), so the fuzzer reaches the entry reader quickly. A damaged
// archive must fail with std::runtime_error and leave nothing outside the folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <zlib.h>

#include "fuzz/FuzzTarget.h"
#include "text/Utils.h"

namespace fs = std::filesystem;

namespace {

// A folder of the process's own: <tmp>/idlepark-fuzz-XXXXXX, with the archive beside the
// folder it is unpacked into.
const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "idlepark-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

void WriteFile(const fs::path& path, std::string_view bytes, bool compress) {
    if (compress) {
        gzFile zip = gzopen(path.c_str(), "wb1");
        if (!zip) std::abort();
        if (!bytes.empty() && gzwrite(zip, bytes.data(), unsigned(bytes.size())) != int(bytes.size())) std::abort();
        gzclose(zip);
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void Run(std::string_view input) {
    if (input.empty()) return;
    const fs::path& work = WorkFolder();
    const fs::path archive = work / "in.gz";
    const fs::path target = work / "out";
    std::error_code ec;
    fs::remove_all(target, ec);
    fs::create_directories(target);
    WriteFile(archive, input.substr(1), (static_cast<unsigned char>(input[0]) & 1) != 0);
    try {
        Utils::DecompressToDirectory(archive, target);
    } catch (const std::runtime_error&) {
    }
    // Nothing may land beside the target folder.
    for (const fs::directory_entry& e : fs::directory_iterator(work))
        if (e.path() != archive && e.path() != target) std::abort();
    fs::remove_all(target, ec);
}

}  // namespace

IDLEPARK_FUZZ_TARGET(archive, Run)

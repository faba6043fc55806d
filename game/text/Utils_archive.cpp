// The directory archive: one gzip stream of length-prefixed entries (see Utils.h).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <array>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>
#include <zlib.h>

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"
#include "text/Utils.h"

namespace fs = std::filesystem;

namespace {

// Chunk size for stream and file transfers. It fits the unsigned count and int result of zlib's
// calls, and it is even, so a chunk of UTF-16LE name bytes does not split a unit.
constexpr std::size_t kChunk = 64 * 1024;
// The largest value the signed 32-bit length fields can hold, 2147483647, so a file of exactly 2
// GiB is one byte too long.
constexpr std::int64_t kMaxLength = std::numeric_limits<std::int32_t>::max();
// The longest entry name read, in UTF-16 units: a path the file system could hold (PATH_MAX).
constexpr std::int32_t kMaxNameUnits = 4096;

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

// ---- UTF-8 <-> UTF-16 (malformed input becomes U+FFFD) ----

std::u16string ToUtf16(std::string_view s) {
    // A code point from 0x10000 up becomes a surrogate pair. For U+1F600, subtracting 0x10000
    // leaves 0xF600; its top ten bits (0x3D) give 0xD83D and its low ten (0x200) give 0xDE00.
    // DecodeUtf8At moves `at` forward, which is why the loop has no increment.
    std::u16string out;
    for (std::size_t at = 0; at < s.size();) {
        char32_t cp = engine::DecodeUtf8At(s, at);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // Both halves must be present and in order before they are joined: 0xD83D 0xDE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600. The second unit is then stepped over.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        engine::AppendUtf8(out, cp);  // a surrogate left unpaired is written as U+FFFD
    }
    return out;
}

// ---- gzip stream I/O ----

std::string StreamError(gzFile zip) {
    int errnum = Z_OK;
    const char* text = gzerror(zip, &errnum);
    // Z_ERRNO means the failure came from the file system, so the useful text is in errno and not
    // in zlib's message. Call this right after the failed operation, before another call can
    // change errno.
    return errnum == Z_ERRNO ? std::error_code(errno, std::generic_category()).message() : std::string(text ? text : "");
}

void WriteAll(gzFile zip, const void* data, std::size_t size, const std::string& what) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const unsigned step = unsigned(std::min(size, kChunk));
        // Anything short of the full step counts as failure, since gzwrite returns 0 on error.
        // Because zlib buffers, a full disk may show up only in a later write or in Close().
        if (gzwrite(zip, p, step) != int(step)) Fail(fmt::format("writing {}: {}", what, StreamError(zip)));
        p += step;
        size -= step;
    }
}

void WriteInt32(gzFile zip, std::int32_t v, const std::string& what) {
    const std::uint32_t u = std::uint32_t(v);
    // Low byte first, whatever the machine's byte order: 258 is written as 02 01 00 00. ReadInt32
    // reverses this.
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    WriteAll(zip, b, 4, what);
}

// Reads up to `size` bytes, fewer only at the end of the stream. A damaged stream throws.
std::size_t ReadUpTo(gzFile zip, void* data, std::size_t size, const std::string& what) {
    char* p = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < size) {
        const unsigned step = unsigned(std::min(size - got, kChunk));
        const int n = gzread(zip, p + got, step);
        // A negative count is a read or decompression error. The truncated stream is a separate
        // case, handled below.
        if (n < 0) Fail(fmt::format("reading {}: {}", what, StreamError(zip)));
        got += std::size_t(n);
        // A gzip stream cut off midway gives a short count, not a negative one, with Z_BUF_ERROR
        // left in gzerror. Without this query a truncated archive would look like a normal end. A
        // short count without an error just goes round again until gzread returns 0.
        if (n < int(step)) {
            int errnum = Z_OK;
            gzerror(zip, &errnum);
            if (errnum != Z_OK) Fail(fmt::format("reading {}: {}", what, StreamError(zip)));
            if (n == 0) break;
        }
    }
    return got;
}

std::int32_t ReadInt32(const unsigned char b[4]) {
    // The bytes are widened to unsigned before shifting, because a top byte of 0x80 or more would
    // not fit a signed int after << 24. FF FF FF FF comes back as -1, which DecompressFile rejects
    // as a negative length.
    return std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                        std::uint32_t(b[3]) << 24);
}

// Closes the stream once; Close() reports the final write of a gzip stream.
class GzStream {
public:
    GzStream(const fs::path& path, const char* mode) : zip_(gzopen(path.c_str(), mode)) {}
    // On an early exit the result of gzclose is dropped. A writer must therefore call Close()
    // itself to learn whether the last data reached the file.
    ~GzStream() {
        if (zip_) gzclose(zip_);
    }
    GzStream(const GzStream&) = delete;
    GzStream& operator=(const GzStream&) = delete;
    gzFile get() const { return zip_; }
    int Close() {
        int r = zip_ ? gzclose(zip_) : Z_OK;
        // Cleared so that the destructor does not close the stream a second time; a repeated
        // Close() returns Z_OK.
        zip_ = nullptr;
        return r;
    }

private:
    gzFile zip_;
};

// Removes a temporary file unless the work that fills it completes.
class TempFile {
public:
    explicit TempFile(fs::path path) : path_(std::move(path)) {}
    ~TempFile() {
        if (!kept_) {
            std::error_code ec;
            fs::remove(path_, ec);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const fs::path& path() const { return path_; }
    void MoveTo(const fs::path& target) {
        std::error_code ec;
        fs::rename(path_, target, ec);
        if (ec) Fail(fmt::format("moving {} to {}: {}", path_.string(), target.string(), ec.message()));
        // Set only after the rename has succeeded. If it fails, Fail throws with kept_ still false
        // and the destructor deletes the partial file.
        kept_ = true;
    }

private:
    fs::path path_;
    bool kept_ = false;
};

fs::path TempPathBeside(const fs::path& target) {
    // "out/data.bin" gives "out/.data.bin.partial". Staying in the target's folder keeps the final
    // rename within one directory, where it can replace the target in one step.
    return target.parent_path() / fmt::format(".{}.partial", target.filename().string());
}

bool IsInside(const fs::path& dir, const fs::path& p) {
    // Compares whole path parts, not characters, so "/a/bc" is not inside "/a/b". A path counts as
    // inside itself.
    auto [d, q] = std::mismatch(dir.begin(), dir.end(), p.begin(), p.end());
    return d == dir.end();
}

// Why an entry may not be written under sDir, or empty when it may.
std::string RefusalOf(const std::string& name) {
    if (name.empty()) return "has an empty name";
    // System calls take the path as a C string and would stop at the NUL, using a different name
    // from the one checked here.
    if (name.find('\0') != std::string::npos) return "has a NUL character in its name";
    const fs::path p(name);
    if (p.has_root_name() || p.has_root_directory()) return "is an absolute path";
    // Judged after "." and ".." are folded: "a/../b" becomes "b" and passes, "a/../../b" becomes
    // "../b" and is refused, and "a/.." becomes ".". A trailing slash, as in "a/", leaves no file
    // name.
    const fs::path normal = p.lexically_normal();
    if (normal.empty() || *normal.begin() == ".." || normal == ".") return "leads outside the target directory";
    if (!normal.has_filename()) return "names a directory";
    return {};
}

// Why the folders of `relative` (normal, inside) may not be used under `dir`, or empty: a part
// that exists must be a real folder, or a link that resolves to one inside `dir`.
std::string RefusalOfExistingPath(const fs::path& dir, const fs::path& relative) {
    std::error_code ec;
    // The root is resolved as well, so that a link's resolved target is compared with a path of
    // the same kind even when `dir` itself is reached through links.
    const fs::path root = fs::weakly_canonical(fs::absolute(dir), ec);
    fs::path at = dir;
    // Only the folders are walked. The last part needs no check here because the finished file is
    // renamed onto it, and a rename replaces a link instead of following it.
    for (const fs::path& part : relative.parent_path()) {
        at /= part;
        const fs::file_status st = fs::symlink_status(at, ec);
        if (ec || st.type() == fs::file_type::not_found) return {};  // the rest is made fresh
        if (st.type() == fs::file_type::symlink) {
            const fs::path resolved = fs::weakly_canonical(fs::absolute(at), ec);
            if (ec || !IsInside(root, resolved)) return "leads outside the target directory through a symbolic link";
            if (!fs::is_directory(resolved, ec)) return "goes through a file where a folder belongs";
        } else if (st.type() != fs::file_type::directory) {
            return "goes through a file where a folder belongs";
        }
    }
    return {};
}

// Creates `path` for writing only if nothing is there, never through a link.
int CreateExclusive(const fs::path& path) {
    ::unlink(path.c_str());  // a leftover or a planted link: the name itself goes, not its target
    // O_EXCL makes the open fail if something has appeared under the name since the unlink. The
    // result is -1 with errno set on failure; otherwise the caller owns the descriptor.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// The stream is read in sequence, so the data of a refused entry must be consumed in full.
// Otherwise the next name length would be taken from the middle of that data.
void SkipBytes(gzFile zip, std::int64_t count, const std::string& entry) {
    std::array<char, kChunk> buf;
    while (count > 0) {
        const std::size_t step = std::size_t(std::min<std::int64_t>(count, std::int64_t(buf.size())));
        if (ReadUpTo(zip, buf.data(), step, entry) != step) Fail(entry + ": the data run past the end of the stream");
        count -= std::int64_t(step);
    }
}

}  // namespace

void Utils::CompressDirectory(const fs::path& sInDir, const fs::path& sOutFile) {
    engine::Debug::Log(fmt::format("sInDir = {}", sInDir.string()));
    engine::Debug::Log(fmt::format("sOutFile = {}", sOutFile.string()));

    std::error_code ec;
    if (!fs::is_directory(sInDir, ec)) Fail(fmt::format("archiving {}: not a directory", sInDir.string()));
    // The archive may not exist yet, hence the weakly canonical form. Both this path and its
    // temporary name are resolved so the walk can recognise them however they were spelled.
    const fs::path outAbsolute = fs::weakly_canonical(fs::absolute(sOutFile));
    const fs::path tempAbsolute = TempPathBeside(outAbsolute);

    std::vector<std::string> files;
    fs::recursive_directory_iterator it(sInDir, fs::directory_options::none, ec);
    if (ec) Fail(fmt::format("archiving {}: {}", sInDir.string(), ec.message()));
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) Fail(fmt::format("archiving {}: {}", sInDir.string(), ec.message()));
        // is_regular_file() follows links, so a link to a file passes it and needs the second
        // test.
        if (!it->is_regular_file() || it->is_symlink()) continue;
        const fs::path absolute = fs::weakly_canonical(fs::absolute(it->path()));
        // Leaves out an earlier archive and a partial file remaining from an interrupted run.
        if (absolute == outAbsolute || absolute == tempAbsolute) continue;
        files.push_back(it->path().lexically_relative(sInDir).string());
    }
    // A failed increment turns the iterator into the end iterator, which stops the loop before the
    // check inside it can run. This check keeps a half-walked tree from being archived as if
    // complete.
    if (ec) Fail(fmt::format("archiving {}: {}", sInDir.string(), ec.message()));
    // Directory iteration order is unspecified; sorting gives the same tree the same entry order
    // on each run.
    std::sort(files.begin(), files.end());

    // Declared outside the stream's block, so if an entry fails the stream is closed first and the
    // partial file removed afterwards.
    TempFile temp(TempPathBeside(sOutFile));
    {
        GzStream zip(temp.path(), "wb");
        if (!zip.get()) Fail(fmt::format("creating {}: {}", temp.path().string(), std::error_code(errno, std::generic_category()).message()));
        for (const std::string& file : files) CompressFile(sInDir, file, zip.get());
        // gzclose writes the remaining buffered data and the gzip trailer, so the archive is
        // complete only once this returns Z_OK. It must come before the rename.
        if (zip.Close() != Z_OK) Fail(fmt::format("writing {}: the gzip stream could not be completed", sOutFile.string()));
    }
    temp.MoveTo(sOutFile);
}

void Utils::CompressFile(const fs::path& sDir, const std::string& sRelativePath, gzFile_s* zipStream) {
    const fs::path source = sDir / sRelativePath;
    std::ifstream in(source, std::ios::binary);
    if (!in) Fail(fmt::format("reading {}: cannot open the file", source.string()));
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(source, ec);
    if (ec) Fail(fmt::format("reading {}: {}", source.string(), ec.message()));
    // Checked before the first byte is written, as the size is later cast to a 32-bit length.
    if (size > std::uintmax_t(kMaxLength)) Fail(fmt::format("archiving {}: the file is 2 GiB or larger", source.string()));
    const std::u16string name = ToUtf16(sRelativePath);
    if (name.size() > std::size_t(kMaxLength)) Fail(fmt::format("archiving {}: the name is too long", source.string()));

    const std::string what = fmt::format("the archive entry of {}", source.string());
    // The length counts UTF-16 units, not bytes: a name of 5 units is followed by 10 bytes.
    // DecompressFile doubles it again.
    WriteInt32(zipStream, std::int32_t(name.size()), what);
    std::string nameBytes;
    nameBytes.reserve(name.size() * 2);
    for (char16_t u : name) {
        nameBytes += char(u & 0xFF);
        nameBytes += char(u >> 8);
    }
    WriteAll(zipStream, nameBytes.data(), nameBytes.size(), what);
    WriteInt32(zipStream, std::int32_t(size), what);

    std::array<char, kChunk> buf;
    std::uintmax_t left = size;
    while (left > 0) {
        const std::size_t step = std::size_t(std::min<std::uintmax_t>(left, buf.size()));
        // The size is already in the stream, so exactly that many bytes must follow. A file that
        // has shrunk fails here; if it has grown, the extra bytes are left out.
        if (!in.read(buf.data(), std::streamsize(step))) Fail(fmt::format("reading {}: the file changed while it was read", source.string()));
        WriteAll(zipStream, buf.data(), step, what);
        left -= step;
    }
}

void Utils::DecompressToDirectory(const fs::path& sCompressedFile, const fs::path& sDir) {
    GzStream zip(sCompressedFile, "rb");
    if (!zip.get())
        Fail(fmt::format("opening {}: {}", sCompressedFile.string(), std::error_code(errno, std::generic_category()).message()));
    // zlib passes a file without a gzip header through unchanged. Without this test its raw bytes
    // would be parsed as lengths and names.
    if (gzdirect(zip.get())) Fail(fmt::format("reading {}: not a gzip stream", sCompressedFile.string()));
    try {
        while (DecompressFile(sDir, zip.get())) {
        }
    } catch (const std::bad_alloc&) {
        // Turned into the same exception type as the other archive failures, so callers need one
        // handler.
        Fail(fmt::format("reading {}: an entry is too large to hold in memory", sCompressedFile.string()));
    }
}

bool Utils::DecompressFile(const fs::path& sDir, gzFile_s* zipStream) {
    // gztell counts uncompressed bytes. The offset identifies the entry in messages until its name
    // has been read.
    const long offset = long(gztell(zipStream));
    const std::string where = fmt::format("archive entry at byte {}", offset);

    unsigned char lenBytes[4];
    const std::size_t got = ReadUpTo(zipStream, lenBytes, 4, where);
    // Having no bytes at all is the regular end, since the format has no count or trailer. One to
    // three bytes mean the archive stops inside a length field.
    if (got == 0) return false;  // the end of the archive, between entries
    if (got < 4) Fail(fmt::format("{}: the archive is cut short inside the name length", where));
    const std::int32_t nameLength = ReadInt32(lenBytes);
    if (nameLength < 0) Fail(fmt::format("{}: the name length {} is negative", where, nameLength));
    if (nameLength > kMaxNameUnits)
        Fail(fmt::format("{}: the name length {} is over the longest path ({} characters)", where, nameLength, kMaxNameUnits));

    // Read the name in chunks so a false length cannot make us allocate more than the stream holds.
    std::u16string name16;
    std::array<unsigned char, kChunk> buf;
    std::int64_t left = std::int64_t(nameLength) * 2;
    while (left > 0) {
        const std::size_t step = std::size_t(std::min<std::int64_t>(left, std::int64_t(buf.size())));
        if (ReadUpTo(zipStream, buf.data(), step, where) != step)
            Fail(fmt::format("{}: the name runs past the end of the stream", where));
        for (std::size_t i = 0; i + 1 < step; i += 2) name16 += char16_t(buf[i] | (buf[i + 1] << 8));
        left -= std::int64_t(step);
    }
    const std::string name = ToUtf8(name16);
    const std::string entry = fmt::format("archive entry \"{}\"", name);

    // The data length is read before the name is judged, because skipping a refused entry needs
    // it.
    if (ReadUpTo(zipStream, lenBytes, 4, entry) < 4) Fail(entry + ": the data length runs past the end of the stream");
    const std::int32_t dataLength = ReadInt32(lenBytes);
    if (dataLength < 0) Fail(fmt::format("{}: the data length {} is negative", entry, dataLength));

    std::string refusal = RefusalOf(name);
    fs::path target;
    if (refusal.empty()) {
        target = sDir / fs::path(name).lexically_normal();
        // Checked whole before anything is created: a symbolic link already under sDir must
        // not carry the file, or the folders made for it, elsewhere.
        refusal = RefusalOfExistingPath(sDir, fs::path(name).lexically_normal());
    }
    if (refusal.empty()) {
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) Fail(fmt::format("{}: creating {}: {}", entry, target.parent_path().string(), ec.message()));
    }
    if (!refusal.empty()) {
        engine::Debug::LogWarning(fmt::format("{} {}; skipped", entry, refusal));
        SkipBytes(zipStream, dataLength, entry);
        // A refused entry still returns true, so DecompressToDirectory goes on with the next one.
        return true;
    }

    const int fd = CreateExclusive(TempPathBeside(target));
    if (fd < 0)
        Fail(fmt::format("{}: cannot create {}: {}", entry, TempPathBeside(target).string(),
                         std::error_code(errno, std::generic_category()).message()));
    // Takes charge of the file only once it has been created. The descriptor guard below is
    // declared later, so on a throw the file is closed before it is removed.
    TempFile temp(TempPathBeside(target));
    {
        struct CloseOnExit {
            int fd;
            ~CloseOnExit() {
                if (fd >= 0) ::close(fd);
            }
        } file{fd};
        std::int64_t remaining = dataLength;
        while (remaining > 0) {
            const std::size_t step = std::size_t(std::min<std::int64_t>(remaining, std::int64_t(buf.size())));
            const std::size_t got = ReadUpTo(zipStream, buf.data(), step, entry);
            // Reached when the gzip stream itself ends properly but the entry claims more data.
            // With a length of 100000 and 80000 bytes present, the second chunk gets 14464, and
            // the message says 65536 + 14464 = 80000 of 100000.
            if (got != step)
                Fail(fmt::format("{}: the data run past the end of the stream ({} of {} bytes)", entry,
                                 dataLength - remaining + std::int64_t(got), dataLength));
            // write may accept fewer bytes than asked, so the rest is offered again, and a call
            // interrupted by a signal is repeated.
            for (std::size_t done = 0; done < step;) {
                const ssize_t n = ::write(fd, buf.data() + done, step - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) Fail(fmt::format("{}: writing {} failed", entry, target.string()));
                done += std::size_t(n);
            }
            remaining -= std::int64_t(step);
        }
        // Closed by hand because some write errors are reported only here. The descriptor is then
        // set to -1 so the guard does not close it again.
        const int closed = ::close(file.fd);
        file.fd = -1;
        if (closed != 0) Fail(fmt::format("{}: writing {} failed", entry, target.string()));
    }
    // An existing file is replaced only now that the new one is complete. If two entries share a
    // path, the later one wins.
    temp.MoveTo(target);
    return true;
}

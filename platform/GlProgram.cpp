/*
 * Builds a linked program either from a binary kept on disk or by compiling and linking the two
 * sources. Build first makes an identity from the driver strings and the full sources, and tries
 * the file named by its hash. When that gives nothing, it compiles, links and writes the result
 * for a later run. The cache folder is shared by all programs, and the GL calls need a current
 * context.
 */
#include "platform/GlProgram.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/core/Files.h"

namespace platform {
namespace {

// A function-local static, so it exists from the first call whatever the order of static
// initialisation. Empty switches the cache off in Build.
std::filesystem::path& CacheFolder() {
    static std::filesystem::path folder;
    return folder;
}

bool BinariesSupported() {
#ifdef __EMSCRIPTEN__
    return false;  // WebGL has no program binaries
#else
    // Desktop GL has program binaries in core from 4.1 (epoxy reports 41), before that through the
    // extension. OpenGL ES skips this test and is judged by the format count alone.
    if (epoxy_is_desktop_gl() && epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A driver may know the calls yet offer no format, and then nothing could be saved.
    return formats > 0;
#endif
}

// What a kept program must match: the driver and both sources.
std::string Identity(const std::string& vertex, const std::string& fragment) {
    std::string id;
    for (GLenum e : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const char* text = reinterpret_cast<const char*>(glGetString(e));
        id += text ? text : "";
        id += '\n';
    }
    // The zero byte marks where the vertex source ends, so moving text from one source to the
    // other changes the identity.
    return id + vertex + '\0' + fragment;
}

// The hash merely names the file. LoadKept compares the whole identity, so two identities with the
// same hash cost a recompile, not a wrong program. The name takes 16 hex digits, 10 characters of
// suffix and the terminator, 27 of the 32 bytes.
std::filesystem::path CacheFile(const std::string& identity) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : identity) hash = (hash ^ c) * 1099511628211ull;
    char name[32];
    std::snprintf(name, sizeof(name), "%016llx.glprogram", static_cast<unsigned long long>(hash));
    return CacheFolder() / name;
}

// Leads each kept file; change it together with the layout, so that files of the old layout are
// refused. The array's size includes the terminating zero, hence the - 1 where it is read and
// written.
constexpr char kMagic[] = "idlepark program 1\n";

// The program kept for `identity`, linked; 0 when there is none the driver takes.
GLuint LoadKept(const std::string& identity) {
#ifdef __EMSCRIPTEN__
    (void)identity;
    return 0;
#else
    const std::optional<std::string> read = engine::ReadWholeFile(CacheFile(identity));
    if (!read) return 0;
    const std::string& bytes = *read;
    // File layout: magic, identity, binary format, binary. With the 19-byte magic, a 500-byte
    // identity and a 4-byte GLenum, the binary starts at byte 523, and a file of 523 bytes or
    // fewer is refused as having none.
    const std::size_t head = sizeof(kMagic) - 1, fixed = head + identity.size() + sizeof(GLenum);
    if (bytes.size() <= fixed || bytes.compare(0, head, kMagic) != 0 || bytes.compare(head, identity.size(), identity) != 0) return 0;
    GLenum format = 0;
    // Copied bytewise because the identity's length can leave the format at an unaligned address.
    std::memcpy(&format, bytes.data() + head + identity.size(), sizeof(format));
    GLuint program = glCreateProgram();
    glProgramBinary(program, format, bytes.data() + fixed, GLsizei(bytes.size() - fixed));
    GLint ok = 0;
    // The driver reports a binary it refuses as a failed link; returning 0 then sends Build on to
    // compile the sources.
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    glDeleteProgram(program);
    return 0;
#endif
}

// Keeps a linked program for the next run; a cache, so failing to write it is not an error.
void Keep(GLuint program, const std::string& identity) {
#ifdef __EMSCRIPTEN__
    (void)program;
    (void)identity;
#else
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) return;
    std::error_code ec;
    // The error code overload keeps a folder that cannot be made from throwing, and its result is
    // ignored.
    std::filesystem::create_directories(CacheFolder(), ec);
    // The order of these writes must match the offsets LoadKept computes.
    engine::WriteFileWhole(CacheFile(identity), [&](std::ostream& out) {
        out.write(kMagic, sizeof(kMagic) - 1);
        out.write(identity.data(), std::streamsize(identity.size()));
        out.write(reinterpret_cast<const char*>(&format), sizeof(format));
        out.write(binary.data(), written);
    });
#endif
}

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so an empty log still yields a terminated, empty string.
    std::vector<char> log(size_t(std::max(length, 1)));
    if (program) glGetProgramInfoLog(object, length, nullptr, log.data());
    else glGetShaderInfoLog(object, length, nullptr, log.data());
    return std::string(log.data());
}

// Returns 0 with the log in `error` on failure, the shader already deleted; otherwise the caller
// owns the shader.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// GLSL wants the version line before anything else, so this goes in front of the source. The ES
// fragment stage has no default float precision, which is why it is stated.
std::string GlProgram::Header(GlslDialect dialect) {
    if (dialect == GlslDialect::Es300) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

void GlProgram::SetCacheFolder(std::filesystem::path folder) { CacheFolder() = std::move(folder); }

// The program in `id_` is replaced only once a new one has linked, so after a failed Build the
// previous one stays usable.
bool GlProgram::Build(GlslDialect dialect, const char* vertexSource, const char* fragmentSource, std::string& error) {
    std::string header = Header(dialect);
    const bool cached = !CacheFolder().empty() && BinariesSupported();
    // The header is part of the identity, so the same source in two dialects is kept as two
    // programs.
    const std::string identity = cached ? Identity(header + vertexSource, header + fragmentSource) : std::string();
    if (cached) {
        if (GLuint kept = LoadKept(identity)) {
            if (id_) glDeleteProgram(id_);
            id_ = kept;
            return true;
        }
    }
    GLuint vs = Compile(GL_VERTEX_SHADER, header + vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
#ifndef __EMSCRIPTEN__
    // The hint takes effect at the next link, so it has to come before glLinkProgram.
    if (cached) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glLinkProgram(program);
    // Still attached, the shaders are only marked here and go when the program is deleted, so the
    // failure path below needs no clean-up of them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    if (cached) Keep(program, identity);
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

}  // namespace platform

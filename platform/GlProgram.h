#pragma once
// A linked GLSL program. Sources are written once without a #version line; the dialect's
// header is put in front (GLSL 3.30 core, or GLSL ES 3.00 with high precision), so every
// shader compiles for desktop OpenGL 3.3 and for OpenGL ES 3.0 alike.
//
// With a cache folder set, a linked program is kept there in the driver's binary form, and a
// later Build of the same sources on the same driver loads it instead of compiling them
// again (the compiler's start costs a run several milliseconds and megabytes). A kept
// program the driver refuses (another driver, a newer build of it) is compiled and kept anew.
#include <filesystem>
#include <string>

#include "platform/GlApi.h"

#include "platform/Window.h"

namespace platform {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with `error` holding the compiler's or linker's log.
    bool Build(GlslDialect dialect, const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

    static std::string Header(GlslDialect dialect);
    // Where programs are kept between runs; empty (the default): nowhere.
    static void SetCacheFolder(std::filesystem::path folder);

private:
    GLuint id_ = 0;
};

}  // namespace platform

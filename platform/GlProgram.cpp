/*
 * Compiles a vertex and a fragment shader behind a shared dialect header and links them into one
 * program owned by the object. Each failing step frees what it made and reports the driver's log
 * through the error string. All of it needs a current OpenGL context.
 */
#include "platform/GlProgram.h"

#include <vector>

namespace platform {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so an empty log still yields a terminated string.
    std::vector<char> log(size_t(std::max(length, 1)));
    if (program) glGetProgramInfoLog(object, length, nullptr, log.data());
    else glGetShaderInfoLog(object, length, nullptr, log.data());
    return std::string(log.data());
}

// Returns 0 on failure, with the shader already deleted; otherwise the caller must delete it.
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

std::string GlProgram::Header(GlslDialect dialect) {
    if (dialect == GlslDialect::Es300) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(GlslDialect dialect, const char* vertexSource, const char* fragmentSource, std::string& error) {
    std::string header = Header(dialect);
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
    glLinkProgram(program);
    // Attached shaders are only marked here; OpenGL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    // The old program goes only after the new one has linked, so a failed rebuild leaves the
    // previous one usable.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

}  // namespace platform

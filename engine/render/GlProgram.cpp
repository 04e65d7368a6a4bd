/*
 * Turns two GLSL sources into a linked program, putting the platform's version header before each
 * one, so the sources must not carry their own. Each failing step deletes the GL objects made so
 * far before it throws, and on success the caller owns the returned program.
 */
#include "engine/render/GlProgram.h"

#include "engine/core/Errors.h"
#include "engine/render/GlApi.h"


namespace engine {
namespace {

GLuint CompileShader(GLenum type, const std::string& source) {
    const GLuint shader = glCreateShader(type);
    const std::string withVersion = gl::kShaderHeader + source;
    const char* text = withVersion.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled so the message stays a valid string even if GL writes nothing; longer logs
        // are cut to fit.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw EngineError(std::string("A shader did not compile: ") + log);
    }
    return shader;
}

} // namespace

unsigned CompileGlProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader still attached is only marked for deletion, so GL frees both together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw EngineError(std::string("A shader program did not link: ") + log);
    }
    return program;
}

} // namespace engine

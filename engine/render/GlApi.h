#pragma once

// The OpenGL the renderer draws with. On the desktop: OpenGL 3.3 core, its functions loaded by
// libepoxy. In the browser: WebGL 2 (OpenGL ES 3.0), declared by the GLES 3 headers and provided by
// emscripten, with no loader. The shaders are written once in the common subset of GLSL 3.30 and
// GLSL ES 3.00; only their first line differs, and CompileGlProgram puts in this one.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

#if defined(__EMSCRIPTEN__)
inline constexpr const char* kApiName = "OpenGL ES";
inline constexpr int kNeededVersion = 30;
inline constexpr const char* kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kApiName = "OpenGL";
inline constexpr int kNeededVersion = 33;
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

// The current context's version as major * 10 + minor; 0 before OpenGL 3, which cannot report it.
inline int ContextVersion() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    while (glGetError() != GL_NO_ERROR) {
    }
    return major * 10 + minor;
}

} // namespace engine::gl

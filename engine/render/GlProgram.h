#pragma once

#include <string>

namespace engine {

// Compiles and links a vertex and a fragment shader into an OpenGL program (the current context's);
// a shader that does not compile or a program that does not link throws EngineError with the GL log.
unsigned CompileGlProgram(const std::string& vertexSource, const std::string& fragmentSource);

} // namespace engine

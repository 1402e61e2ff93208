#pragma once
// Compiling and linking a GL shader program, shared by the 3D drawing and the interface drawing.
// Needs a current OpenGL 3.3 context.
#include <string>

namespace eng {

// The program's GL name, or 0 with `error` set to the compiler's or linker's log.
unsigned int BuildGlProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace eng

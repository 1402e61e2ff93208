/*
 * Turns a vertex and a fragment source into a linked GL program. BuildGlProgram compiles each
 * stage through Compile, then links the two. The first stage to fail ends the work: its log goes
 * into the error string, what was created so far is deleted, and 0 is returned.
 */
#include "platform/render/GlProgram.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace eng {

namespace {

GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

unsigned int BuildGlProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  // Deleting an attached shader only flags it; GL frees it once the program is deleted, so neither
  // outcome of the link needs further shader cleanup.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader program: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace eng

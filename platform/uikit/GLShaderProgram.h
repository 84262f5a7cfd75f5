// Compiling and linking a GLSL ES program: the one place where both the engine's
// programs and the surface's presenter are built. Needs a current GL context.
#pragma once

#include <string>
#include <vector>

#include <GLES2/gl2.h>

namespace GLShaderProgram {

// An attribute slot bound to a name before linking.
struct Attribute {
    GLuint index;
    const char* name;
};

// A linked program, or 0 with *error saying which step failed and what the driver
// reported. Every shader object made on the way is deleted, whatever the outcome.
GLuint build(const char* vertexSource, const char* fragmentSource, const std::vector<Attribute>& attributes,
             std::string* error);

}  // namespace GLShaderProgram

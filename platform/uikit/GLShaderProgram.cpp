/*
 * Builds GL programs. compile turns one stage's source into a shader object, and build links the
 * two stages with attribute names bound to fixed slots. Each failure becomes text in *error that
 * carries the driver's info log. The shader names are deleted after linking whatever the result,
 * and a failed link deletes the program too, so only a successfully linked program outlives build.
 */
#include "GLShaderProgram.h"

namespace {

// The driver's log of a shader or program; "(no log)" when it gives none.
template <typename GetLength, typename GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog)
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // A length of 1 is just the terminating null, so it counts as no log.
    if (length <= 1)
        return "(no log)";
    std::string text(static_cast<size_t>(length), '\0');
    getLog(object, length, nullptr, &text[0]);
    // Cuts the text at the first null, so the terminator the driver wrote is not part of the
    // message.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

GLuint compile(GLenum type, const char* source, std::string* error)
{
    // Any type other than GL_VERTEX_SHADER is called "fragment" in messages.
    const char* stage = type == GL_VERTEX_SHADER ? "vertex" : "fragment";
    GLuint shader = glCreateShader(type);
    if (shader == 0) {
        *error = std::string("Failed to create a ") + stage + " shader";
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        *error = std::string("Failed to compile ") + stage +
                 " shader: " + infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

namespace GLShaderProgram {

GLuint build(const char* vertexSource, const char* fragmentSource, const std::vector<Attribute>& attributes,
             std::string* error)
{
    std::string ignored;
    // A null error pointer is redirected to a local, so the steps below can always write through
    // it.
    if (error == nullptr)
        error = &ignored;
    const GLuint vertexShader = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertexShader == 0)
        return 0;
    const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragmentShader == 0) {
        glDeleteShader(vertexShader);
        return 0;
    }
    GLuint program = glCreateProgram();
    if (program != 0) {
        glAttachShader(program, vertexShader);
        glAttachShader(program, fragmentShader);
        // Bindings take effect only at link time, so they must come before glLinkProgram;
        // attributes not listed get slots that the linker picks.
        for (const Attribute& attribute : attributes)
            glBindAttribLocation(program, attribute.index, attribute.name);
        glLinkProgram(program);
    }
    // Attached shaders live on with the program; these names are no longer needed.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    // Even when the program could not be created, both shaders were deleted above before this is
    // reported.
    if (program == 0) {
        *error = "Failed to create a program";
        return 0;
    }
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        *error = "Failed to link program: " + infoLog(program, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace GLShaderProgram

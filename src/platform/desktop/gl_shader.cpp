/*
 * Compiles a vertex and a fragment stage, links them and keeps only the program's id. Build works
 * on local ids and stores the result last. After a failure the object therefore holds no program,
 * and Uniform answers -1 without asking GL.
 */
#include "platform/desktop/gl_shader.h"

#include "platform/desktop/gl_api.h"

#include <vector>

namespace bh {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing null and is 0 without a log; at least one byte keeps the
    // buffer a valid empty string.
    std::vector<char> text(std::size_t(length > 1 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    else
        glGetShaderInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const char* source, std::string* log) {
    GLuint shader = glCreateShader(stage);
    const char* parts[2] = {kShaderHeader, source};
    // Null lengths make GL read each part up to its closing null, header first.
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    *log = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

bool GlShader::Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                     std::string* error) {
    // Without this, building again would leak the earlier program.
    Destroy();
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, &log);
    if (!vs) {
        *error = name + " vertex shader: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, &log);
    if (!fs) {
        glDeleteShader(vs);
        *error = name + " fragment shader: " + log;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them with the program, so the
    // failure path below deletes just that.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        *error = name + " program: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    return true;
}

void GlShader::Use() const {
    glUseProgram(program_);
}

int GlShader::Uniform(const char* name) const {
    return program_ ? glGetUniformLocation(program_, name) : -1;
}

void GlShader::Destroy() {
    if (program_) glDeleteProgram(program_);
    // Zero makes a second Destroy do nothing.
    program_ = 0;
}

}  // namespace bh

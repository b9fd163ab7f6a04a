/*
 * Compiles and links a vertex and a fragment shader into one GL program and turns driver logs into
 * readable messages. build calls compile for each stage and then links; a failure at any step
 * frees what was made, sets the error through formatLog and leaves the program held before
 * untouched. Everything but formatLog needs a current GL context.
 */
#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>

#include <regex>
#include <sstream>

namespace engine {

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

std::string ShaderProgram::formatLog(std::string_view name, std::string_view stage, std::string_view log) {
    // Here "0:12(5): error: x" gives 12 and "error: x"; the next pattern reads "ERROR: 0:12: x" as
    // 12 and "x". A line matching neither is kept whole.
    static const std::regex mesa(R"(^\s*\d+:(\d+)\(\d+\):\s*(.*)$)");
    static const std::regex other(R"(^\s*(?:ERROR|WARNING):\s*\d+:(\d+):\s*(.*)$)");
    std::string out;
    std::istringstream in{std::string(log)};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::smatch m;
        if (!out.empty()) out += '\n';
        out += "shader " + std::string(name) + " (" + std::string(stage) + ")";
        if (std::regex_match(line, m, mesa) || std::regex_match(line, m, other)) out += " line " + m[1].str() + ": " + m[2].str();
        else out += ": " + line;
    }
    if (out.empty()) out = "shader " + std::string(name) + " (" + std::string(stage) + "): failed without a message";
    return out;
}

namespace {
GLuint compile(GLenum type, std::string_view source, std::string_view name, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = source.data();
    // A string_view need not end in a null byte, so the length is passed.
    const GLint length = GLint(source.size());
    glShaderSource(s, 1, &text, &length);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // At least one byte even for an empty log; c_str() below then stops at the terminator.
        std::string log(size_t(std::max(n, 1)), '\0');
        glGetShaderInfoLog(s, n, nullptr, log.data());
        error = ShaderProgram::formatLog(name, type == GL_VERTEX_SHADER ? "vertex" : "fragment", log.c_str());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

bool ShaderProgram::build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders live on until the program is deleted, so these calls only mark them to go
    // with it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
        std::string log(size_t(std::max(n, 1)), '\0');
        glGetProgramInfoLog(p, n, nullptr, log.data());
        error = formatLog(name, "link", log.c_str());
        glDeleteProgram(p);
        return false;
    }
    // Replaced only after a successful link, so a failed rebuild keeps the old program usable.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    return true;
}

// Gives -1 for a name that is not an active uniform. Locations belong to one linked program and
// must be asked for again after build.
int ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(program_, name); }

} // namespace engine

#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// A linked GLSL program. GLSL 330 core, kept to what GLES 3.0 also has (no fixed
/// function, no precision-dependent tricks) so the phone ports need only a new header line.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links; false with `error` naming the shader, the stage and each line the
    /// compiler complained about ("shader lit (fragment) line 12: ...").
    bool build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource, std::string& error);
    uint32_t id() const { return program_; }
    int uniform(const char* name) const;
    /// Forgets the GL name without deleting it (its context is gone).
    void abandon() { program_ = 0; }

    /// Rewrites a driver's info log so that each message names the shader and its line.
    /// Mesa writes "0:12(5): error: ...", others "ERROR: 0:12: ..."; lines it cannot read
    /// are kept as they are.
    static std::string formatLog(std::string_view name, std::string_view stage, std::string_view log);

private:
    uint32_t program_ = 0;
};

} // namespace engine

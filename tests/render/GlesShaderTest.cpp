// The renderer's shaders are written for desktop GL 3.3 and must stay GLSL ES 3.00 for the
// phone ports, which swap the version line for "#version 300 es" and a default float
// precision. Compile every shader, with every feature switched on, in a real ES context.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Shaders.h"
#include "tests/support/GraphicsLibraries.h"

namespace {

// The order of the pieces matters: GLSL ES wants the version line first, and the defines must
// stand ahead of the shader body or its #ifdef tests would not see them. For example, with
// "#define SKINNED\n" the result is version, precision, the define, then the body without its
// desktop version line.
std::string asEs(const char* source, const char* defines) {
    std::string s(source);
    const std::string desktop = "#version 330 core\n";
    EXPECT_EQ(s.rfind(desktop, 0), 0u) << "every shader starts with the desktop version line";
    return "#version 300 es\nprecision highp float;\n" + std::string(defines) + s.substr(desktop.size());
}

// Returns an empty string when the shader compiles and a non-empty text when it does not, so the
// caller needs only one comparison. A GL context must be current. The shader object is deleted on
// both paths.
std::string compileLog(GLenum stage, const std::string& source) {
    GLuint sh = glCreateShader(stage);
    const char* p = source.c_str();
    glShaderSource(sh, 1, &p, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    std::string log;
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(sh, GL_INFO_LOG_LENGTH, &n);
        // GL counts the closing NUL in this length and reports 0 when there is no log. One
        // character is kept even then, so log[0] below is the NUL that marks an empty log.
        log.resize(size_t(n > 1 ? n : 1));
        glGetShaderInfoLog(sh, n, nullptr, log.data());
        // A driver may reject a shader without saying why; this gives the failed check something
        // readable to print.
        if (log.empty() || log[0] == '\0') log = "compile failed";
    }
    glDeleteShader(sh);
    return log;
}

// Gives a test its own GLES 3.0 context on a small hidden window. Where SDL cannot provide one,
// the test is skipped rather than failed.
class GlesShaders : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its video part starts, so it must be set before the call
        // below. The final 1 replaces a value that is already there.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        // SDL applies these to windows and contexts created afterwards, so they come before
        // SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        // The attributes are global to SDL; left in place, the next context made in this process
        // would be asked for as ES too. Resetting ahead of the skip covers both outcomes.
        SDL_GL_ResetAttributes();
        // This also catches a window that could not be created, since the context then stays null.
        if (!context) GTEST_SKIP() << "no GLES 3 context here: " << SDL_GetError();
        testsupport::keepGraphicsLibrariesLoaded();
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp too, so either handle may still be null.
        // The context goes before the window it was made for.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

} // namespace

TEST_F(GlesShaders, EveryShaderCompilesAsGlslEs300) {
    struct Case {
        const char* name;
        GLenum stage;
        const char* source;
        const char* defines;
    };
    // Each switch ends in a newline because asEs pastes this text directly in front of the shader
    // body.
    const char* all = "#define HAS_MAIN\n#define HAS_EMISSION\n#define HAS_DETAIL\n#define SHADOWS\n#define VERTEX_COLOR\n#define SKINNED\n#define NORMAL_MAP\n";
    const std::vector<Case> cases = {
        {"lit vertex, skinned with vertex colours", GL_VERTEX_SHADER, engine::shaders::kLitVertex, all},
        {"lit vertex, plain", GL_VERTEX_SHADER, engine::shaders::kLitVertex, ""},
        {"lit vertex, rigid skin with a normal map", GL_VERTEX_SHADER, engine::shaders::kLitVertex, "#define SKINNED\n#define SKIN_JOINTS 1\n#define NORMAL_MAP\n"},
        {"lit vertex, two joints a vertex", GL_VERTEX_SHADER, engine::shaders::kLitVertex, "#define SKINNED\n#define SKIN_JOINTS 2\n"},
        {"lit fragment, every map and shadows", GL_FRAGMENT_SHADER, engine::shaders::kLitFragment, all},
        {"lit fragment, unlit", GL_FRAGMENT_SHADER, engine::shaders::kLitFragment, "#define UNLIT\n"},
        {"lit fragment, plain", GL_FRAGMENT_SHADER, engine::shaders::kLitFragment, ""},
        {"shadow vertex", GL_VERTEX_SHADER, engine::shaders::kShadowVertex, ""},
        {"shadow vertex, skinned", GL_VERTEX_SHADER, engine::shaders::kShadowVertex, "#define SKINNED\n"},
        {"shadow vertex, rigid skin", GL_VERTEX_SHADER, engine::shaders::kShadowVertex, "#define SKINNED\n#define SKIN_JOINTS 1\n"},
        {"shadow vertex, two joints a vertex", GL_VERTEX_SHADER, engine::shaders::kShadowVertex, "#define SKINNED\n#define SKIN_JOINTS 2\n"},
        {"shadow fragment", GL_FRAGMENT_SHADER, engine::shaders::kShadowFragment, ""},
        {"effect vertex", GL_VERTEX_SHADER, engine::shaders::kEffectVertex, ""},
        {"effect fragment", GL_FRAGMENT_SHADER, engine::shaders::kEffectFragment, ""},
        {"sky vertex", GL_VERTEX_SHADER, engine::shaders::kSkyVertex, ""},
        {"sky fragment", GL_FRAGMENT_SHADER, engine::shaders::kSkyFragment, ""},
        {"water vertex", GL_VERTEX_SHADER, engine::shaders::kWaterVertex, ""},
        {"water fragment", GL_FRAGMENT_SHADER, engine::shaders::kWaterFragment, ""},
    };
    // EXPECT lets the loop go on after a failure, so one run reports each shader that breaks, with
    // the driver's log and the case's name. Each stage is compiled by itself; no program is
    // linked.
    for (const Case& c : cases) EXPECT_EQ(compileLog(c.stage, asEs(c.source, c.defines)), "") << c.name;
}

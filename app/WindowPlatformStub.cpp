// The window platform when the renderer's app/WindowPlatform.cpp is not in the tree
// (app/CMakeLists.txt builds one or the other): every run is headless.
#include "app/Platform.h"

std::unique_ptr<Platform> makeWindowPlatform(engine::World&, const engine::EngineOptions&) { return nullptr; }

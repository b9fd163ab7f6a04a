// Stand-in until the renderer provides the window platform (app/WindowPlatform.cpp).
#include "app/Platform.h"

std::unique_ptr<Platform> makeWindowPlatform(engine::World&, const engine::EngineOptions&) { return nullptr; }

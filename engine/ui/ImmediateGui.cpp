#include "engine/ui/ImmediateGui.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace engine {

namespace {
bool gActive = false;
}

namespace detail {
void setImmediateGuiActive(bool active) { gActive = active; }
} // namespace detail

bool ImmediateGui::active() { return gActive; }

void ImmediateGui::label(Vec2 position, Vec2 size, std::string_view text, int fontSize, Color color) {
    if (!gActive || text.empty()) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImFont* font = ImGui::GetFont();
    const float px = float(std::clamp(fontSize > 0 ? fontSize : 13, 4, 256));
    const ImVec4 clip(position.x, position.y, position.x + std::max(0.0f, size.x), position.y + std::max(0.0f, size.y));
    const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
    const std::string s(text);
    dl->AddText(font, px, ImVec2(position.x, position.y), col, s.c_str(), s.c_str() + s.size(),
                std::max(0.0f, size.x), &clip);
}

} // namespace engine

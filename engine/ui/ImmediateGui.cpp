/*
 * Draws text and simple shapes onto ImGui's foreground draw list, above its windows. Each drawing
 * call first checks gActive, which setImmediateGuiActive switches, and returns at once while it is
 * false. The flag must be true only while an ImGui frame is open, because the draw list belongs to
 * that frame.
 */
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

void ImmediateGui::label(Vec2 position, Vec2 size, std::string_view text, int fontSize, Color color, bool clip) {
    if (!gActive || text.empty()) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImFont* font = ImGui::GetFont();
    // Zero or negative sizes become 13, then the range is enforced: 2 gives 4 and 300 gives 256.
    const float px = float(std::clamp(fontSize > 0 ? fontSize : 13, 4, 256));
    // Negative sizes collapse to an empty rectangle instead of an inverted one.
    const ImVec4 clipRect(position.x, position.y, position.x + std::max(0.0f, size.x), position.y + std::max(0.0f, size.y));
    const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
    // ImGui takes the text as a range: no copy, so a label drawn every frame allocates nothing.
    dl->AddText(font, px, ImVec2(position.x, position.y), col, text.data(), text.data() + text.size(),
                std::max(0.0f, size.x), clip ? &clipRect : nullptr);
}

void ImmediateGui::rect(Vec2 position, Vec2 size, Color color) {
    if (!gActive || size.x <= 0 || size.y <= 0) return;
    const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
    ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(position.x, position.y),
                                                 ImVec2(position.x + size.x, position.y + size.y), col);
}

void ImmediateGui::line(Vec2 a, Vec2 b, Color color, float thickness) {
    if (!gActive) return;
    const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
    ImGui::GetForegroundDrawList()->AddLine(ImVec2(a.x, a.y), ImVec2(b.x, b.y), col, std::max(0.5f, thickness));
}

void ImmediateGui::circle(Vec2 centre, float radius, Color color, float thickness) {
    // Written as a negated test so that NaN is refused too.
    if (!gActive || !(radius > 0)) return;
    const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
    // Zero segments lets ImGui choose the count from the radius.
    ImGui::GetForegroundDrawList()->AddCircle(ImVec2(centre.x, centre.y), radius, col, 0, std::max(0.5f, thickness));
}

} // namespace engine

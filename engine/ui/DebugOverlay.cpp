/*
 * Draws a debug window in which the running scene can be inspected and edited and console lines
 * can be run. The static functions and the drawing helpers share one state object, which keeps the
 * selection, prompt, history and unfinished edits between frames. Each frame the tree sets the
 * selection and the inspector encodes the selected object's fields to JSON, picks a widget by the
 * JSON type, and sends a changed value back through the field's decoder. Encoding, decoding and
 * console calls run under Guard. Drawing needs a current ImGui frame.
 */
#include "engine/ui/DebugOverlay.h"

#include <string>

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/DecodeContext.h"
#include "engine/core/GameComponent.h"
#include "engine/core/GameTime.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// Lives across frames because ImGui widgets hand their values back each frame and the code must
// remember them. A smoothedFrame of 0 means that no frame has been measured yet.
struct OverlayState {
    bool visible = false;
    std::function<std::string(const std::string&)> console;
    Ref<SceneObject> selected;
    char prompt[512] = {0};
    std::deque<std::string> history;   // console lines and their output
    std::map<std::string, std::string> edits; // field id -> text being typed
    std::string lastError;
    float smoothedFrame = 0;
};

OverlayState& ov() {
    static OverlayState s;
    return s;
}

// Keeps the newest 200 entries. An entry is one prompt line or one whole answer, so an answer of
// many lines counts once.
void addHistory(std::string line) {
    auto& h = ov().history;
    h.push_back(std::move(line));
    while (h.size() > 200) h.pop_front();
}

// Recurses through the children of open nodes, so a closed branch costs nothing below its own row.
void drawTree(SceneObject& o) {
    auto& s = ov();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o.childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (s.selected.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    // The push here and the pop below test the same condition, and nothing between them changes
    // it. ImGui's style stack must be balanced when the row is done.
    if (!o.activeInScene()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
    // The object's address is the node's ID, so siblings with equal names open and close
    // separately. The name goes through "%s" so that a percent sign in it is not read as a format.
    const bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", o.name().c_str());
    if (!o.activeInScene()) ImGui::PopStyleColor();
    // A click on the arrow only opens or closes the node; a click elsewhere on the row selects the
    // object.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) s.selected = Ref<SceneObject>(&o);
    if (open) {
        // TreePop belongs to an open node only, so it stays inside this branch.
        for (auto& ch : o.children()) drawTree(*ch);
        ImGui::TreePop();
    }
}

// One field: booleans, numbers and short number arrays get their own widgets; everything
// else is edited as its JSON text.
void drawField(World& world, GameComponent& c, const FieldInfo& f) {
    auto& s = ov();
    Json v;
    // A field that fails to encode is left out for this frame. The return comes before PushID,
    // which keeps the ID stack balanced.
    if (!Guard::run(&c, "inspect", [&] { v = f.encode(c); })) return;
    ImGui::PushID(f.name.c_str());
    std::string error;
    // Widget values are turned into JSON text and take the same path as typed text, so one decoder
    // judges both. The replace handler keeps dump from throwing on a string that is not valid
    // UTF-8.
    auto apply = [&](const Json& j) {
        if (!DebugOverlay::applyField(world, c, f, j.dump(-1, ' ', false, Json::error_handler_t::replace), error)) s.lastError = error;
    };
    if (v.is_boolean()) {
        bool b = v.get<bool>();
        if (ImGui::Checkbox(f.name.c_str(), &b)) apply(Json(b));
    } else if (v.is_number_integer()) {
        // Integers are tested before is_number, which is true for them too; otherwise they would
        // get the float widget.
        int i = v.get<int>();
        if (ImGui::InputInt(f.name.c_str(), &i, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue)) apply(Json(i));
    } else if (v.is_number()) {
        float x = v.get<float>();
        if (ImGui::DragFloat(f.name.c_str(), &x, 0.05f)) apply(Json(x));
    } else if (v.is_array() && v.size() >= 2 && v.size() <= 4 &&
               std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); })) {
        // Two to four numbers, such as [1, 2.5, 3], share one row. Dragging one of them sends the
        // whole array, since the decoder takes the field as a unit. Longer or mixed arrays are
        // edited as text.
        float x[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < v.size(); ++i) x[i] = v[i].get<float>();
        if (ImGui::DragScalarN(f.name.c_str(), ImGuiDataType_Float, x, int(v.size()), 0.05f)) {
            Json out = Json::array();
            for (size_t i = 0; i < v.size(); ++i) out.push_back(x[i]);
            apply(out);
        }
    } else {
        // The component's address keeps fields of the same name on different components apart in
        // the edits map.
        const std::string key = std::to_string(reinterpret_cast<uintptr_t>(&c)) + "/" + f.name;
        auto it = s.edits.find(key);
        // Unfinished typing wins over the field's current value, because the buffer below is
        // rebuilt every frame while the game may be changing the field.
        std::string text = it != s.edits.end() ? it->second : (v.is_string() ? v.get<std::string>() : v.dump(-1, ' ', false, Json::error_handler_t::replace));
        char buf[1024];
        std::snprintf(buf, sizeof buf, "%s", text.c_str());
        if (ImGui::InputText(f.name.c_str(), buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue)) {
            // strings are typed plainly; anything else is JSON
            const std::string typed = buf;
            // Typing 12 into a string field gives the JSON string "12", not a number. For other
            // fields the text must itself be valid JSON.
            if (v.is_string()) apply(Json(typed));
            else if (!DebugOverlay::applyField(world, c, f, typed, error)) s.lastError = error;
            s.edits.erase(key);
        } else if (ImGui::IsItemActive()) {
            s.edits[key] = buf;
        } else {
            // Leaving the box without Enter drops the typed text, and the field's live value shows
            // again.
            s.edits.erase(key);
        }
    }
    ImGui::PopID();
}

// Reads the transform afresh each frame and calls a setter only when its widget reports a change,
// so merely looking at an object writes nothing to it.
void drawInspector(World& world) {
    auto& s = ov();
    SceneObject* o = s.selected.get();
    if (!o) {
        ImGui::TextDisabled("Select an object in the hierarchy.");
        return;
    }
    ImGui::Text("%s", o->path().c_str());
    bool active = o->activeSelf();
    if (ImGui::Checkbox("active", &active)) o->setActive(active);
    ImGui::SameLine();
    ImGui::Text("tag %s  layer %d", o->tag().c_str(), o->layer());
    Vec3 p = o->localPosition(), e = o->localEulerAngles(), sc = o->localScale();
    // Passing the address of x lets ImGui treat the vector as three floats, so x, y and z must lie
    // side by side in Vec3.
    if (ImGui::DragFloat3("position", &p.x, 0.05f)) o->setLocalPosition(p);
    if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) o->setLocalEulerAngles(e);
    if (ImGui::DragFloat3("scale", &sc.x, 0.01f)) o->setLocalScale(sc);
    for (auto& cp : o->allComponents()) {
        GameComponent& c = *cp;
        // Without an ID for each component, the "##enabled" boxes and equal field names would
        // collide in ImGui.
        ImGui::PushID(&c);
        const std::string title = std::string(c.className());
        bool enabled = c.enabled();
        if (ImGui::Checkbox("##enabled", &enabled)) c.setEnabled(enabled);
        ImGui::SameLine();
        if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            // A component without class info still gets its header and enabled box, but no fields.
            if (const ClassInfo* info = c.classInfo())
                for (const FieldInfo* f : info->allFields()) drawField(world, c, *f);
        }
        ImGui::PopID();
    }
    if (!s.lastError.empty()) ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", s.lastError.c_str());
}

void drawConsole() {
    auto& s = ov();
    // The negative child height leaves one widget row free at the bottom for the prompt.
    const float footer = ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("console-log", ImVec2(0, -footer), true);
    // the most recent log lines, then what the console answered
    const auto& lines = Log::lines();
    // Shows at most 60 log lines: with 100 lines it starts at index 40. The test avoids an
    // unsigned wrap when there are fewer.
    const size_t from = lines.size() > 60 ? lines.size() - 60 : 0;
    for (size_t i = from; i < lines.size(); ++i) ImGui::TextUnformatted(lines[i].c_str());
    ImGui::Separator();
    for (const auto& h : s.history) ImGui::TextUnformatted(h.c_str());
    // Follows new output only while the view is at the bottom, so a reader who has scrolled up is
    // not pulled away.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    if (ImGui::InputText("console", s.prompt, sizeof s.prompt, ImGuiInputTextFlags_EnterReturnsTrue)) {
        // Copied before the prompt is cleared, since the command still has to be run and echoed.
        const std::string line = s.prompt;
        s.prompt[0] = 0;
        if (!line.empty()) {
            addHistory("> " + line);
            const std::string out = DebugOverlay::runConsole(line);
            if (!out.empty()) addHistory(out);
        }
        // Enter takes the focus from the input box; -1 gives it back to the widget just drawn, so
        // the next command can be typed at once.
        ImGui::SetKeyboardFocusHere(-1);
    }
}

} // namespace

void DebugOverlay::setConsoleHandler(std::function<std::string(const std::string&)> handler) {
    ov().console = std::move(handler);
}
bool DebugOverlay::visible() { return ov().visible; }
void DebugOverlay::setVisible(bool v) { ov().visible = v; }
void DebugOverlay::toggle() { ov().visible = !ov().visible; }
void DebugOverlay::select(SceneObject* object) { ov().selected = Ref<SceneObject>(object); }

// The output stays empty if the handler fails before it returns, and an unset handler answers with
// a fixed message.
std::string DebugOverlay::runConsole(const std::string& line) {
    if (!ov().console) return "no console in this build";
    std::string out;
    Guard::run(nullptr, "console", [&] { out = ov().console(line); });
    return out;
}

bool DebugOverlay::applyField(World& world, GameComponent& c, const FieldInfo& f, const std::string& text,
                              std::string& error) {
    // With exceptions turned off, bad text comes back as a discarded value and is reported before
    // the decoder sees it.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = f.name + ": not valid JSON: " + text;
        return false;
    }
    DecodeContext ctx;
    ctx.file = "debug overlay";
    ctx.objectPath = c.object().path();
    ctx.component = std::string(c.className());
    ctx.field = f.name;
    // Adds a missing leading slash, so "Canvas/Button" and "/Canvas/Button" find the same object.
    // It holds the world by reference, which is enough because the context ends with this call.
    ctx.resolveId = [&world](std::string_view id) -> SceneObject* {
        std::string path(id);
        if (path.empty() || path[0] != '/') path = "/" + path;
        return world.findPath(path);
    };
    // "/A/B" is accepted where scene files write "#id"
    if (j.is_string() && !j.get<std::string>().empty() && j.get<std::string>()[0] == '/' &&
        f.typeName.rfind("ref", 0) == 0)
        j = "#" + j.get<std::string>();
    // Stays false when Guard stops the decoder midway, so that case is reported like a refusal:
    // the last decoding error, or "rejected" if none was recorded.
    bool ok = false;
    Guard::run(&c, "edit " + f.name, [&] { ok = f.decode(c, j, ctx); });
    if (!ok) {
        error = ctx.errors.empty() ? f.name + ": rejected" : ctx.errors.back();
        return false;
    }
    error.clear();
    return true;
}

void DebugOverlay::draw(World& world) {
    auto& s = ov();
    if (!s.visible) return;
    const float dt = GameTime::unscaledFrameTime();
    // Each frame moves the average a tenth of the way to the new time: 16 ms followed by a 26 ms
    // frame shows 17 ms. The first sample is taken whole, so the figure does not climb from zero.
    s.smoothedFrame = s.smoothedFrame == 0 ? dt : s.smoothedFrame + (dt - s.smoothedFrame) * 0.1f;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(560, 640), ImGuiCond_FirstUseEver);
    // The window's close button clears the visible flag through this pointer.
    if (ImGui::Begin("Debug (F1)", &s.visible)) {
        ImGui::Text("frame %.2f ms (%.0f fps)  game time %.2f s  scale %.2f  scene \"%s\"", s.smoothedFrame * 1000.0f,
                    s.smoothedFrame > 0 ? 1.0f / s.smoothedFrame : 0.0f, GameTime::time(), GameTime::scale(),
                    world.sceneName().c_str());
        ImGui::Text("objects %zu  components %zu  guarded failures %d", world.objectCount(), world.componentCount(),
                    Guard::failures());
        {
            std::string line;
            for (const auto& [name, n] : world.resourceCounts()) {
                if (name == "objects" || name == "components") continue;
                if (!line.empty()) line += "  ";
                line += name + " " + std::to_string(n);
            }
            ImGui::TextUnformatted(line.c_str());
        }
        // A world without a render system has no such line; one without a UI system counts 0 UI
        // draw calls.
        if (auto* rs = world.system<RenderSystem>()) {
            const auto& st = rs->stats();
            ImGui::Text("draw calls %d (+%d UI)  state changes %d  drawn %d  culled %d  triangles %d", st.drawCalls,
                        world.system<UiSystem>() ? world.system<UiSystem>()->drawCalls() : 0, st.stateChanges,
                        st.objectsDrawn, st.objectsCulled, st.triangles);
        }
        if (ImGui::BeginTabBar("tabs")) {
            if (ImGui::BeginTabItem("Scene")) {
                // The tree gets 40 percent of the free height but at least 80 pixels: 500 gives
                // 200, while 150 gives 80 instead of 60.
                const float treeHeight = std::max(80.0f, ImGui::GetContentRegionAvail().y * 0.4f);
                ImGui::BeginChild("hierarchy", ImVec2(0, treeHeight), true);
                for (SceneObject* r : world.roots()) drawTree(*r);
                ImGui::EndChild();
                ImGui::BeginChild("inspector", ImVec2(0, 0), true);
                // Drawn after the tree, so an object clicked there is inspected in the same frame.
                drawInspector(world);
                ImGui::EndChild();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Console")) {
                drawConsole();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // ImGui wants End for every Begin, even when Begin returned false for a collapsed window; the
    // tab calls above are closed only when they returned true.
    ImGui::End();
}

} // namespace engine

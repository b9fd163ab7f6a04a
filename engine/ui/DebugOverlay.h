#pragma once
#include <deque>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

class World;
class GameComponent;
struct FieldInfo;

/// The F1 debug overlay, drawn with Dear ImGui: the frame time, the object hierarchy, the
/// selected object's transform and every component's fields through reflection (edited in
/// place while the game runs), and a prompt for the automation console with the log below.
class DebugOverlay {
public:
    /// Runs one console line and returns its output (the app wires its console here).
    static void setConsoleHandler(std::function<std::string(const std::string&)> handler);
    static bool visible();
    static void setVisible(bool visible);
    static void toggle();
    /// The object the inspector shows (nullptr for none).
    static void select(SceneObject* object);

    /// Draws the overlay into the current ImGui frame.
    static void draw(World& world);

    /// Applies an edited value to a field through its decoder; false with `error` set.
    /// References are written as object paths ("#/Canvas/Button" or "/Canvas/Button").
    static bool applyField(World& world, GameComponent& component, const FieldInfo& field, const std::string& jsonText,
                           std::string& error);
    /// Runs a console line through the handler (what the prompt does on Enter).
    static std::string runConsole(const std::string& line);
};

} // namespace engine

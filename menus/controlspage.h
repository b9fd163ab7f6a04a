#pragma once
#include <string>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class UiText;
} // namespace engine

/// The settings' CONTROLS page: every action of the action table (InputActions) in a row,
/// its name, its key and its pad button. Choosing a row's key (or pad) button waits for the
/// next key (or pad button) and binds the action to it; one that another action live at the
/// same time already has is refused and the message names that action. Escape cancels the
/// wait. DEFAULTS (`RestoreDefaults`) puts every binding back. The bindings are stored by
/// InputActions, so they hold at the next start.
///
/// The rows are made in `rows` (an object of the page, laid out in two columns of its rect)
/// the first time the page shows.
class controlspage : public engine::GameComponent {
public:
    engine::Ref<engine::SceneObject> rows; ///< where the rows go
    engine::Ref<engine::UiText> message; ///< what the page says (waiting, refused, restored)

    static void describe(engine::ClassBuilder<controlspage>& c);

    void onActivate() override;
    void onDeactivate() override;
    void onFrame() override;

    void RestoreDefaults();
    /// Starts waiting for the action's new key (or pad button).
    void Listen(const std::string& action, bool pad);
    /// True while a page waits for a key, and in the frame its wait ended: the menu's back
    /// keys leave it alone.
    static bool listening();

private:
    struct Row {
        std::string action;
        engine::Ref<engine::UiText> key, pad;
    };
    void build();
    void refresh();
    void say(const std::string& text, bool bad);
    void stopListening();

    std::vector<Row> rows_;
    std::string action_;  ///< the action waiting for its input; empty when none
    bool pad_ = false;
    uint64_t listenFrame_ = 0;
    std::vector<std::string> pressed_;
};

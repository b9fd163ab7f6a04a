/*
 * Combines the opacity and input flags of the enabled groups on an object and its ancestors into
 * one state, recomputed on each call.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/ClassBuilder.h"

namespace engine {

void CanvasGroup::describe(ClassBuilder<CanvasGroup>& c) {
    c.fields(FIELD(alpha), FIELD(interactable), FIELD(blocksRaycasts), FIELD(ignoreParentGroups), FIELD(focusable));
}

CanvasGroup::State CanvasGroup::stateAt(const SceneObject& object) {
    State s;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (const auto& c : o->allComponents()) { // no list made: buttons ask every frame
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->enabled()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            s.focusable = s.focusable && g->focusable;
            stop = stop || g->ignoreParentGroups;
        }
        // Tested after the object's whole component list, so groups beside the ignoring one still
        // count. Alphas 0.5 and 0.5 give 0.25.
        if (stop) break;
    }
    return s;
}

} // namespace engine

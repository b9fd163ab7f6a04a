/*
 * Folds the enabled groups from an object up through its parents into one state, multiplying
 * alphas and ANDing flags.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/ClassBuilder.h"

namespace engine {

void CanvasGroup::describe(ClassBuilder<CanvasGroup>& c) {
    c.fields(FIELD(alpha), FIELD(interactable), FIELD(blocksRaycasts), FIELD(ignoreParentGroups));
}

CanvasGroup::State CanvasGroup::stateAt(const SceneObject& object) {
    State s;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (auto* g : o->components<CanvasGroup>()) {
            if (!g->enabled()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        // Checked after the inner loop, so groups sharing the stopping object still count: 0.5 and
        // 0.5 there give 0.25.
        if (stop) break;
    }
    return s;
}

} // namespace engine

#include "engine/ui/CanvasGroup.h"

namespace engine {

void CanvasGroup::describe(ClassBuilder<CanvasGroup>& c) {
    c.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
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
        if (stop) break;
    }
    return s;
}

} // namespace engine

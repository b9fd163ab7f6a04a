#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/GameComponent.h"
#include "engine/core/Guard.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiPointer.h"

namespace engine {

struct UiSystem::Gl {};

UiSystem::UiSystem(const EngineOptions& options) : options_(options) {
    Canvas::setScreenSize(Vec2(float(options.width), float(options.height)));
    Input::setUiHitTest([](Vec2 p) {
        World* w = World::current();
        return w && hitTest(*w, p).has_value();
    });
}

UiSystem::~UiSystem() { Input::setUiHitTest({}); }

namespace {

void walk(SceneObject& o, float scale, const ScreenRect& parentRect, CanvasGroup::State group,
          std::vector<UiDrawItem>& out) {
    if (!o.activeInScene()) return;
    ScreenRect rect = parentRect;
    if (auto* r = o.component<UiRect>())
        rect = UiRect::layout(parentRect, r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition * scale,
                              r->sizeDelta * scale);
    for (auto* g : o.components<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups) group = CanvasGroup::State{};
        group.alpha *= g->alpha;
        group.interactable = group.interactable && g->interactable;
        group.blocksRaycasts = group.blocksRaycasts && g->blocksRaycasts;
    }
    for (auto* g : o.components<UiGraphic>())
        if (g->enabled()) out.push_back(UiDrawItem{g, rect, scale, group.alpha, group.blocksRaycasts});
    for (auto& ch : o.children()) walk(*ch, scale, rect, group, out);
}

} // namespace

std::vector<UiDrawItem> UiSystem::drawList(const World& world) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.findAll<Canvas>())
        if (c->enabled() && (!c->object().parent() || !c->object().parent()->componentInParent<Canvas>()))
            canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    const Vec2 screen = Canvas::screenSize();
    std::vector<UiDrawItem> out;
    for (Canvas* c : canvases)
        walk(c->object(), c->scaleFactor(screen), ScreenRect{{0, 0}, screen}, CanvasGroup::State{}, out);
    return out;
}

std::optional<UiDrawItem> UiSystem::hitTest(const World& world, Vec2 p) {
    const auto items = drawList(world);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->graphic->raycastTarget && it->blocksRaycasts && it->rect.contains(p)) return *it;
    return std::nullopt;
}

GameComponent* UiSystem::receiverFor(SceneObject& object) {
    for (SceneObject* o = &object; o; o = o->parent()) {
        for (auto& c : o->allComponents())
            if (c->enabled() && dynamic_cast<UiPointerReceiver*>(c.get())) return c.get();
        if (o->component<Canvas>()) break;
    }
    return nullptr;
}

UiSystem::Pointer* UiSystem::pointer(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void UiSystem::dispatch(World& world, const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) {
        std::erase_if(pointers_, [&](const Pointer& p) { return p.id == e.id; });
        auto hit = hitTest(world, e.position);
        if (!hit) return;
        Pointer p;
        p.id = e.id;
        p.start = p.last = e.position;
        if (GameComponent* c = receiverFor(hit->graphic->object())) {
            auto* r = dynamic_cast<UiPointerReceiver*>(c);
            p.receiver = Ref<GameComponent>(c);
            p.accepted = r->acceptsPointer();
            if (p.accepted)
                Guard::run(c, "onPointerDown", [&] { r->onPointerDown(UiPointerEvent{e.id, e.position, {0, 0}}); });
        }
        pointers_.push_back(p);
        return;
    }
    Pointer* p = pointer(e.id);
    if (!p) return;
    GameComponent* c = p->receiver.get();
    auto* r = c ? dynamic_cast<UiPointerReceiver*>(c) : nullptr;
    const UiPointerEvent ev{e.id, e.position, e.position - p->last};
    p->last = e.position;
    if (r && p->accepted) {
        if (e.phase == TouchPhase::Moved) {
            if (!p->dragging && glm::length(e.position - p->start) >= kDragThreshold) {
                p->dragging = true;
                Guard::run(c, "onBeginDrag", [&] { r->onBeginDrag(ev); });
            }
            if (p->dragging) Guard::run(c, "onDrag", [&] { r->onDrag(ev); });
        } else {
            if (p->dragging) Guard::run(c, "onEndDrag", [&] { r->onEndDrag(ev); });
            const bool inside = screenRectOf(c->object()).contains(e.position);
            Guard::run(c, "onPointerUp", [&] { r->onPointerUp(ev, inside && e.phase == TouchPhase::Ended); });
        }
    }
    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
        std::erase_if(pointers_, [&](const Pointer& q) { return q.id == e.id; });
}

void UiSystem::frame(World& world, float) {
    const auto events = Input::touchEvents();
    for (const auto& e : events) dispatch(world, e);
}

void UiSystem::render(World& world) {
    if (!overlayInstalled_) world.runImmediateGui();
}

void UiSystem::drawFrame(World&, int, int) {}

} // namespace engine

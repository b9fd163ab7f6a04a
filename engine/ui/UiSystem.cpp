/*
 * Runs the UI from touch to pixel. Each frame first sends touch events to the receivers they hit
 * and then lets the focus read keys and pad; later the overlay pass draws the canvases, the focus
 * frame and the immediate-mode GUI. Hit tests and painting both go through drawList(), so what
 * lies on top on screen is also what a touch meets first. GL objects and Dear ImGui are set up in
 * the first drawn frame. Without a render system no pass is installed, and render() just runs the
 * GUI code.
 */
#include "engine/ui/UiSystem.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "engine/core/GameComponent.h"
#include "engine/core/Guard.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiPointer.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiBatcher.h"
#include "engine/ui/UiPainter.h"

#include "engine/render/RenderSystem.h"
#include "engine/platform/Window.h"

namespace engine {

namespace detail {
void setImmediateGuiActive(bool active);
}

/// What only exists with a GL context: the batcher, the painter, Dear ImGui.
struct UiSystem::Gl {
    UiBatcher batcher;
    std::unique_ptr<UiPainter> painter;
    std::shared_ptr<Font> font; ///< the bytes Dear ImGui's atlas reads (it does not own them)
    bool triedInit = false;
    bool batcherOk = false;
    bool imgui = false;
    SDL_Window* window = nullptr;
    Window* owner = nullptr;
    int listener = 0;
    int drawCalls = 0;
};

UiSystem::UiSystem(const EngineOptions& options) : options_(options), gl_(std::make_unique<Gl>()) {
    // Gives layout a size to work with until a window or a drawn frame supplies the real one.
    Canvas::setScreenSize(Vec2(float(options.width), float(options.height)));
    Input::setUiHitTest([](Vec2 p) {
        // Looks the world up at the call instead of capturing one, and answers false while there
        // is none.
        World* w = World::current();
        return w && hitTest(*w, p).has_value();
    });
}

UiSystem::~UiSystem() {
    // These callbacks are held outside this object, so they are taken back before its parts go.
    Input::setUiHitTest({});
    Input::setEventFilter({});
    detail::setImmediateGuiActive(false);
    // The window may already be gone. The stored pointer is compared with the current window
    // before it is followed.
    if (gl_->owner && Window::current() == gl_->owner) gl_->owner->removeEventListener(gl_->listener);
    if (gl_->imgui) {
        // Also when the window (and its context) went first: the backend's GL calls then hit
        // the driver's no-context stubs, and its own memory is still freed.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    // With no current context, GL objects can no longer be deleted. This has to come before gl_
    // destroys the batcher, which happens after this body.
    if (!SDL_GL_GetCurrentContext()) gl_->batcher.abandon();
}

int UiSystem::drawCalls() const { return gl_->drawCalls; }

void UiSystem::attachToRenderer(World& world) {
    auto* rs = world.system<RenderSystem>();
    if (!rs) return;
    overlayInstalled_ = true;
    World* w = &world;
    // The pass holds plain pointers to this system and the world, so both must outlive its last
    // run.
    rs->addOverlayPass(100, [this, w](int width, int height) { drawFrame(*w, width, height); });
    gl_->owner = &rs->window();
    gl_->window = gl_->owner->sdlWindow();
    gl_->listener = gl_->owner->addEventListener([this](const SDL_Event& e) { handleWindowEvent(e); });
    Canvas::setScreenSize(Vec2(float(gl_->owner->drawableWidth()), float(gl_->owner->drawableHeight())));
    // While the overlay has the keyboard or the pointer, the game does not get them.
    Input::setEventFilter([](const SDL_Event& e) {
        // True withholds the event from the game. Releases fall under the default and still get
        // through, so a key held when the overlay took over does not stay down.
        if (!DebugOverlay::visible() || !ImGui::GetCurrentContext()) return false;
        const ImGuiIO& io = ImGui::GetIO();
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN: return io.WantCaptureMouse;
        default: return false;
        }
    });
}

void UiSystem::handleWindowEvent(const SDL_Event& e) {
    // Key repeats are ignored, otherwise holding F1 would flicker the overlay.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat && options_.inspector) DebugOverlay::toggle();
    if (gl_->imgui) ImGui_ImplSDL2_ProcessEvent(&e);
}

namespace {

// Appends the graphics of `o` and its subtree, parents before children. `group` is passed by
// value, so what a CanvasGroup changes reaches its descendants but not its siblings; two nested
// groups of alpha 0.5 leave 0.25.
void walk(SceneObject& o, float scale, const ScreenRect& parentRect, CanvasGroup::State group,
          std::vector<UiDrawItem>& out) {
    if (!o.activeInScene()) return;
    // One pass over the components: the rectangle and the groups come before the graphics
    // whatever their order on the object.
    ScreenRect rect = parentRect;
    bool hasGraphic = false;
    for (const auto& c : o.allComponents()) {
        GameComponent* p = c.get();
        if (auto* r = dynamic_cast<UiRect*>(p)) {
            rect = UiRect::layout(parentRect, r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition * scale,
                                  r->sizeDelta * scale);
        } else if (auto* g = dynamic_cast<CanvasGroup*>(p)) {
            if (!g->enabled()) continue;
            // Drops what was gathered from above, then applies this group's own values to the
            // fresh state.
            if (g->ignoreParentGroups) group = CanvasGroup::State{};
            group.alpha *= g->alpha;
            group.interactable = group.interactable && g->interactable;
            group.blocksRaycasts = group.blocksRaycasts && g->blocksRaycasts;
        } else if (!hasGraphic && dynamic_cast<UiGraphic*>(p)) {
            hasGraphic = true;
        }
    }
    // Objects without a graphic skip the second pass. A disabled graphic sets the flag too and is
    // sorted out here.
    if (hasGraphic)
        for (const auto& c : o.allComponents())
            if (auto* g = dynamic_cast<UiGraphic*>(c.get()); g && g->enabled())
                out.push_back(UiDrawItem{g, rect, scale, group.alpha, group.blocksRaycasts});
    for (auto& ch : o.children()) walk(*ch, scale, rect, group, out);
}

} // namespace

std::vector<UiDrawItem> UiSystem::drawList(const World& world) {
    std::vector<Canvas*> canvases;
    // Nested canvases are reached by the walk from their outer canvas; listing them here as well
    // would draw them twice.
    for (Canvas* c : Canvas::live(world))
        if (!c->object().parent() || !c->object().parent()->componentInParent<Canvas>()) canvases.push_back(c);
    // Ascending, so the last item is the topmost. hitTest() relies on this when it searches
    // backwards.
    std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->serial() < b->serial();
    });
    const Vec2 screen = Canvas::screenSize();
    std::vector<UiDrawItem> out;
    for (Canvas* c : canvases)
        walk(c->object(), c->scaleFactor(screen), c->contentRect(screen), CanvasGroup::State{}, out);
    return out;
}

// Alpha plays no part: a graphic faded to nothing still stops touches unless raycastTarget or its
// group's blocksRaycasts is off.
std::optional<UiDrawItem> UiSystem::hitTest(const World& world, Vec2 p) {
    const auto items = drawList(world);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->graphic->raycastTarget && it->blocksRaycasts && it->rect.contains(p)) return *it;
    return std::nullopt;
}

// Disabled receivers are passed over and the climb goes on. The nearest canvas is searched too,
// but nothing above it.
GameComponent* UiSystem::receiverFor(SceneObject& object) {
    for (SceneObject* o = &object; o; o = o->parent()) {
        for (auto& c : o->allComponents())
            if (c->enabled() && dynamic_cast<UiPointerReceiver*>(c.get())) return c.get();
        if (o->component<Canvas>()) break;
    }
    return nullptr;
}

// The result points into pointers_, so adding or erasing an entry makes it invalid.
UiSystem::Pointer* UiSystem::pointer(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void UiSystem::dispatch(World& world, const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) {
        // A leftover entry with this id, whose end never came, would otherwise be found before the
        // new one.
        std::erase_if(pointers_, [&](const Pointer& p) { return p.id == e.id; });
        auto hit = hitTest(world, e.position);
        // A touch that begins off the UI gets no entry, so its later events are ignored here even
        // if it slides onto an element.
        if (!hit) return;
        Pointer p;
        p.id = e.id;
        p.start = p.last = e.position;
        if (GameComponent* c = receiverFor(hit->graphic->object())) {
            auto* r = dynamic_cast<UiPointerReceiver*>(c);
            p.receiver = Ref<GameComponent>(c);
            // Asked once, at the press. A receiver that refuses then gets no further calls for
            // this touch, even if it would accept later.
            p.accepted = r->acceptsPointer();
            if (p.accepted)
                Guard::run(c, "onPointerDown", [&] { r->onPointerDown(UiPointerEvent{e.id, e.position, {0, 0}}); });
        }
        pointers_.push_back(p);
        return;
    }
    Pointer* p = pointer(e.id);
    if (!p) return;
    // Looked up again for each event, as the receiver may have gone since the press. The calls are
    // then skipped, but the entry is still removed at the end.
    GameComponent* c = p->receiver.get();
    auto* r = c ? dynamic_cast<UiPointerReceiver*>(c) : nullptr;
    const UiPointerEvent ev{e.id, e.position, e.position - p->last};
    p->last = e.position;
    if (r && p->accepted) {
        if (e.phase == TouchPhase::Moved) {
            Guard::run(c, "onPointerMove", [&] { r->onPointerMove(ev); });
            // Measured from the press point, not from the last event, so slow movement adds up.
            // Once begun, the drag goes on even if the pointer returns to its start. The event
            // that crosses the threshold gives onPointerMove, onBeginDrag and onDrag in that
            // order.
            if (!p->dragging && glm::length(e.position - p->start) >= kDragThreshold) {
                p->dragging = true;
                Guard::run(c, "onBeginDrag", [&] { r->onBeginDrag(ev); });
            }
            if (p->dragging) Guard::run(c, "onDrag", [&] { r->onDrag(ev); });
        } else {
            // The drag ends before the pointer goes up, so a receiver hears onEndDrag first.
            if (p->dragging) Guard::run(c, "onEndDrag", [&] { r->onEndDrag(ev); });
            // Tests the receiver's own rectangle, which can differ from that of the graphic that
            // was hit. A cancelled touch reports false wherever it is.
            const bool inside = screenRectOf(c->object()).contains(e.position);
            Guard::run(c, "onPointerUp", [&] { r->onPointerUp(ev, inside && e.phase == TouchPhase::Ended); });
        }
    }
    // Comes last because `p` points at the entry being erased.
    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
        std::erase_if(pointers_, [&](const Pointer& q) { return q.id == e.id; });
}

void UiSystem::frame(World& world, float) {
    const auto events = Input::touchEvents();
    // Touches go first, so the focus works on the scene as they left it.
    for (const auto& e : events) dispatch(world, e);
    focus_.frame(world);
}

void UiSystem::render(World& world) {
    if (!overlayInstalled_) world.runImmediateGui(); // headless: the pass runs, draws nothing
}

void UiSystem::drawFrame(World& world, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Set before drawList() runs, since the layout reads the canvas screen size.
    Canvas::setScreenSize(Vec2(float(width), float(height)));
    Input::setScreenSize(width, height);
    Device::setScreenSize(width, height);
    if (gl_->window) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(gl_->window, &ww, &wh);
        // Drawable pixels per window point: 2880 pixels across a 1440 point window give 2.
        if (ww > 0) Input::setPixelScale(float(width) / float(ww));
    }
    Gl& g = *gl_;
    if (!g.triedInit) {
        // Set before the attempt, so a failed start is logged once and not retried each frame.
        g.triedInit = true;
        std::string error;
        g.batcherOk = g.batcher.init(error);
        if (!g.batcherOk) Log::write("UI: " + error + "; the canvases are not drawn");
        g.font = Font::standard();
        g.painter = std::make_unique<UiPainter>(g.font);
        if (g.window) {
            IMGUI_CHECKVERSION();
            ImGui::CreateContext();
            ImGuiIO& io = ImGui::GetIO();
            io.IniFilename = nullptr; // no imgui.ini next to the game
            // The game's font only once it has been read and checked (Font::standard); a
            // missing or damaged one leaves Dear ImGui its built-in font (the line naming the
            // file was written by Font::standard).
            if (!g.font->isPlaceholder()) {
                ImFontConfig config;
                // The atlas would otherwise free bytes that belong to the Font. g.font keeps them
                // until the destructor has destroyed the ImGui context.
                config.FontDataOwnedByAtlas = false;
                io.Fonts->AddFontFromMemoryTTF(const_cast<uint8_t*>(g.font->data().data()), int(g.font->data().size()), 18.0f, &config);
            } else {
                Log::write("UI: the immediate-mode GUI uses its built-in font");
            }
            ImGui::StyleColorsDark();
            const char* glsl = UiBatcher::desktopGl() ? "#version 330 core" : "#version 300 es";
            g.imgui = ImGui_ImplSDL2_InitForOpenGL(g.window, SDL_GL_GetCurrentContext()) && ImGui_ImplOpenGL3_Init(glsl);
            if (!g.imgui) Log::write("UI: Dear ImGui could not start; no immediate-mode GUI or debug overlay");
        }
    }
    if (g.batcherOk) {
        g.batcher.begin(width, height);
        g.painter->paint(drawList(world), g.batcher, true);
        ScreenRect r;
        if (focus_.highlight(r)) {
            // A frame just outside the focused element, thick enough to see on a phone.
            const float t = std::max(2.0f, std::round(float(height) / 240.0f));
            const Color c(1.0f, 0.82f, 0.2f, 1.0f);
            const Vec2 lo = r.min - Vec2(t, t), hi = r.max + Vec2(t, t);
            // The bottom and top strips span the corners, and the side strips fit between them, so
            // nothing overlaps.
            g.batcher.quad(lo, Vec2(hi.x, r.min.y), {0, 0}, {0, 0}, c);
            g.batcher.quad(Vec2(lo.x, r.max.y), hi, {0, 0}, {0, 0}, c);
            g.batcher.quad(Vec2(lo.x, r.min.y), Vec2(r.min.x, r.max.y), {0, 0}, {0, 0}, c);
            g.batcher.quad(Vec2(r.max.x, r.min.y), Vec2(hi.x, r.max.y), {0, 0}, {0, 0}, c);
        }
        g.batcher.end();
        g.drawCalls = g.batcher.drawCalls();
    }
    // Comes after the batcher has finished, which puts the GUI on top of the canvases.
    runGui(world, width, height);
}

void UiSystem::runGui(World& world, int width, int height) {
    if (!gl_->imgui) {
        world.runImmediateGui();
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The pass works in drawable pixels, whatever the window's point size (high-DPI): the
    // pointer arrives in window points and is scaled to match.
    const float toPixels = io.DisplaySize.x > 0 ? float(width) / io.DisplaySize.x : 1.0f;
    // Dear ImGui marks a missing mouse with -FLT_MAX; scaling that would overflow, so it is left
    // alone.
    if (io.MousePos.x > -FLT_MAX / 2 && toPixels != 1.0f) io.MousePos = ImVec2(io.MousePos.x * toPixels, io.MousePos.y * toPixels);
    io.DisplaySize = ImVec2(float(width), float(height));
    // DisplaySize is already in pixels, so another scale here would enlarge the output twice.
    io.DisplayFramebufferScale = ImVec2(1, 1);
    ImGui::NewFrame();
    // The flag is up just while a Dear ImGui frame is open for widgets, between NewFrame and
    // Render.
    detail::setImmediateGuiActive(true);
    world.runImmediateGui();
    DebugOverlay::draw(world);
    detail::setImmediateGuiActive(false);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace engine

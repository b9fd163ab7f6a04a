#pragma once
#include "engine/core/GameComponent.h"
#include "engine/ui/UiRect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Root of a UI tree. It covers the whole screen and scales its content from a reference
/// resolution: the scale factor blends (in log space) the width ratio and the height ratio
/// by `matchWidthOrHeight` (0 = width, 1 = height), so a 1280 x 720 layout keeps its
/// proportions on any phone; on a tall or square screen the scale is held down so that the
/// canvas stays at least `kMinWidthShare` of the reference wide (its width is what a
/// landscape layout cannot do without), and the spare height goes to the anchors. Canvases draw in `sortOrder` (then creation order), later on top.
///
/// With `safeArea` (the default) the content lays out inside the safe area: the screen less
/// the strips that something else reserves (an ad banner, a phone's notch), so that no
/// button or HUD text sits under them. The scale still follows the whole screen.
class Canvas : public GameComponent {
public:
    static constexpr float kMinWidthShare = 0.9f;

    int sortOrder = 0;
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    bool safeArea = true;
    /// The keyboard and gamepad focus moves between this canvas's buttons (UiFocus); off by
    /// default, so a playfield's HUD does not take the arrows and Space.
    bool navigation = false;

    /// Pixels kept clear at each edge of the screen.
    struct Insets {
        float top = 0, bottom = 0, left = 0, right = 0;
    };
    /// Something that reserves edges of the screen, asked with the screen size (pixels).
    using SafeAreaSource = std::function<Insets(Vec2 screen)>;
    /// Adds or replaces the source of that name; an empty source removes it.
    static void setSafeAreaSource(const std::string& name, SafeAreaSource source);
    /// Every source's insets for this screen, the largest at each edge.
    static Insets safeAreaInsets(Vec2 screen);
    /// Where this canvas lays out its content on a screen of that size: the whole screen, or
    /// the safe area.
    ScreenRect contentRect(Vec2 screen) const;

    Canvas();
    ~Canvas() override; // a world torn down does not deactivate its components first
    static void describe(ClassBuilder<Canvas>& c);
    /// Made-earlier canvases have smaller serials (the tie-break of equal sort orders).
    uint64_t serial() const { return serial_; }

    /// Screen pixels per canvas unit for this screen size.
    float scaleFactor(Vec2 screenSize) const;
    static float scaleFactor(Vec2 screenSize, Vec2 reference, float match);
    ScreenRect screenRect() const;

    /// Live canvases of a world, in the order they became live.
    static std::vector<Canvas*> live(const World& world);
    /// The same into `out` (cleared first), which keeps its capacity: no allocation once warm.
    static void live(const World& world, std::vector<Canvas*>& out);
    void onActivate() override;
    void onDeactivate() override;

    /// The drawable size the UI lays out for (pixels). The UI system sets it each frame;
    /// headless it is the window size of the options.
    static Vec2 screenSize();
    static void setScreenSize(Vec2 pixels);

private:
    uint64_t serial_;
};

} // namespace engine

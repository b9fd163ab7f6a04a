#pragma once
#include "engine/core/GameComponent.h"
#include "engine/ui/UiRect.h"

#include <cstdint>
#include <vector>

namespace engine {

/// Root of a UI tree. It covers the whole screen and scales its content from a reference
/// resolution: the scale factor blends (in log space) the width ratio and the height ratio
/// by `matchWidthOrHeight` (0 = width, 1 = height), so a 1280 x 720 layout keeps its
/// proportions on any phone. Canvases draw in `sortOrder` (then creation order), later on top.
class Canvas : public GameComponent {
public:
    int sortOrder = 0;
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;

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

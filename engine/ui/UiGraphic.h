#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"

namespace engine {

/// What UiImage and UiText share: a colour, whether touches stop on it, and a fade of the
/// colour's alpha over game time.
class UiGraphic : public GameComponent {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    static void describe(ClassBuilder<UiGraphic>& c);

    /// Fades the alpha of `color` to `alpha` over `seconds` of game time (at once for 0).
    void fadeTo(float alpha, float seconds);
    float alpha() const { return color.a; }

    /// A multiplier set by a button's transition (normal, pressed, disabled).
    void setTint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }

    void onFrame() override;

private:
    Color tint_{1, 1, 1, 1};
    float fadeFrom_ = 1, fadeTo_ = 1, fadeLength_ = 0, fadeLeft_ = 0;
};

} // namespace engine

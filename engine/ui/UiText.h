#pragma once
#include <string>

#include "engine/ui/UiGraphic.h"

namespace engine {

/// Text in the game's TrueType font. `text` takes the rich-text tags <size=N> and
/// <color=#RRGGBB> (nested; a tag that does not parse is shown as it is written).
/// `alignment` is "upper-left", "upper-center", "upper-right", "middle-left",
/// "middle-center", "middle-right", "lower-left", "lower-center" or "lower-right".
/// fontSize is in canvas units.
class UiText : public UiGraphic {
public:
    std::string text;
    int fontSize = 14;
    std::string alignment = "upper-left";
    bool wrap = true;

    /// Text does not stop touches unless asked to: a score line over the playfield must not
    /// swallow the player's drags. Text on a button sits inside the button's image anyway.
    UiText() {
        color = Color(0.2f, 0.2f, 0.2f, 1);
        raycastTarget = false;
    }
    static void describe(ClassBuilder<UiText>& c);
};

} // namespace engine

/*
 * Keeps one best per mode in the progress store and formats it for display. A lower axe time wins
 * and a higher air battle score wins, and a stored value of 0 or less means no result in either.
 * Nothing is cached, so a record made while a BestScoreText is showing appears at its next
 * Refresh.
 */
#include "menus/services/BestScores.h"
#include "engine/core/ClassBuilder.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;

namespace bestscores {

bool recordAxeTime(float seconds) {
    // A NaN has to be stopped here: it compares false with any best, so it would pass the test
    // below and be stored.
    if (!std::isfinite(seconds) || seconds <= 0) return false;
    const float best = progress::bestaxetime.get();
    // A stored value that is no time at all (a damaged save) counts as none.
    if (std::isfinite(best) && best > 0 && best <= seconds) return false;
    progress::bestaxetime.set(seconds);
    return true;
}

bool recordAirBattle(int score) {
    // A tie is no record: with a best of 900, 900 returns false and 901 is stored.
    if (score <= 0 || score <= progress::bestairbattle.get()) return false;
    progress::bestairbattle.set(score);
    return true;
}

std::string line(const std::string& mode) {
    char text[48];
    if (mode == "axe") {
        const float best = progress::bestaxetime.get();
        if (!std::isfinite(best) || best <= 0) return "NO BEST YET";
        std::snprintf(text, sizeof text, "BEST %.1f s", double(best));
        return text;
    }
    if (mode == "airbattle") {
        const int best = progress::bestairbattle.get();
        if (best <= 0) return "NO BEST YET";
        std::snprintf(text, sizeof text, "BEST %d", best);
        return text;
    }
    return "";
}

} // namespace bestscores

void BestScoreText::describe(ClassBuilder<BestScoreText>& c) { c.field(FIELD(mode)).op(OP(Refresh)); }

void BestScoreText::onActivate() { Refresh(); }

void BestScoreText::Refresh() {
    UiText* text = object().component<UiText>();
    if (!text) {
        Log::write("BestScoreText on " + object().path() + ": no UiText to write");
        return;
    }
    text->text = bestscores::line(mode);
}

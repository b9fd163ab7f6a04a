/*
 * Turns a rating into lit stars. Each rating clears the whole row first, so a lower second rating
 * keeps no star from the first, and activation also hides ok, so a panel that closed itself comes
 * back blank.
 */
#include "menus/feedback.h"

#include <algorithm>

#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"

using namespace engine;

void feedback::describe(ClassBuilder<feedback>& c) {
    c.fields(FIELD(stars), FIELD(ok))
        .op(OP(starfeedback));
}

void feedback::hideStars() {
    for (auto& star : stars) star->setActive(false);
}

void feedback::onActivate() {
    hideStars();
    ok->setActive(false);
}

void feedback::starfeedback(int starindex) {
    hideStars();
    // More stars than images shows them all rather than ending on a missing one.
    for (int i = 0; i < std::min(starindex, stars.size()); ++i) stars[i]->setActive(true);
    if (starindex >= 4) {
        Log::debug("Review Given!!!");
        object().setActive(false);
        return;
    }
    ok->setActive(true);
}

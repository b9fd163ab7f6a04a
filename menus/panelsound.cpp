/*
 * When a panel activates, switches off one sound object and enables the panel's own player,
 * skipping whichever is missing.
 */
#include "menus/panelsound.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/ClassBuilder.h"

using namespace engine;

void panelsound::describe(ClassBuilder<panelsound>& c) { c.field(FIELD(gamesound)); }

void panelsound::onActivate() {
    if (gamesound) gamesound->setActive(false);
    if (auto player = getComponent<AudioPlayer>()) player->setEnabled(true);
}

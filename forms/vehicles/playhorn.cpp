/*
 * Counts a honk, then sets the volume before playing the clip, so each honk starts at 0.7.
 */
#include "forms/vehicles/playhorn.h"
#include "engine/core/ClassBuilder.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"

using namespace engine;

void playhorn::describe(ClassBuilder<playhorn>& c) {
    c.fields(FIELD(impact), FIELD(horn1)).op(OP(playhorn1));
}

void playhorn::playhorn1() {
    ++honks_;
    horn1->volume = 0.7f;
    horn1->playOneShot(impact);
}

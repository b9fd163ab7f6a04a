/*
 * Polls the runner and the doll each frame and drives two players made in onCreate: a looping one
 * for the race track and one for the closing clip. Three flags remember start, hold and end, so a
 * player is touched only when one of them changes.
 */
#include "minigame/racemusic.h"
#include "engine/core/ClassBuilder.h"

#include "engine/audio/AudioClip.h"
#include "minigame/PlayerController1.h"
#include "minigame/enemCtr.h"

using namespace engine;

void racemusic::describe(ClassBuilder<racemusic>& c) {
    c.field("music", &racemusic::music)
        .field("win", &racemusic::win)
        .field("loss", &racemusic::loss)
        .field("runner", &racemusic::runner)
        .field("doll", &racemusic::doll)
        .field("volume", &racemusic::volume);
}

void racemusic::onCreate() {
    for (auto* p : {&music_, &stinger_}) {
        auto& player = object().addComponent<AudioPlayer>();
        player.playOnEnable = false;
        player.bus = "music";
        *p = Ref<AudioPlayer>(player);
    }
    music_->loop = true;
}

void racemusic::onFrame() {
    if (ended_ || !runner) return;
    // Tested before GmRun, so the ending is still heard if the run flag has already dropped.
    if (runner->win || runner->die) {
        ended_ = true;
        music_->stop();
        // If both flags are set, the win clip is chosen.
        stinger_->clip = runner->win ? win : loss;
        stinger_->volume = volume;
        stinger_->play();
        return;
    }
    if (!runner->GmRun) return;
    if (!started_) {
        started_ = true;
        music_->clip = music;
        music_->volume = volume;
        music_->play();
    }
    // Pitch 0 holds the music where it is; 1 lets it run on from there.
    const bool red = doll && doll->animcor;
    if (red != held_) {
        held_ = red;
        music_->pitch = red ? 0.0f : 1.0f;
    }
}

/*
 * Runs the level's music as a one-way sequence over three players: a calm loop, a tense loop and a
 * one-shot result stinger. onCreate adds the players, onFirstFrame picks the season's clips and
 * starts the calm one, and onFrame then polls the result panels and the clock. Once end has run,
 * onFrame does nothing more.
 */
#include "level/levelmusic.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/GameTime.h"
#include "level/LevelRules.h"
#include "level/TimeController.h"

using namespace engine;

void levelmusic::describe(ClassBuilder<levelmusic>& c) {
    c.fields(FIELD(calm), FIELD(tense), FIELD(success), FIELD(failure), FIELD(clock), FIELD(successpanel),
             FIELD(failpanel), FIELD(timeuppanel), FIELD(volume), FIELD(fadeSeconds));
}

// Integer division puts ten levels in a season: level 10 gives 9 / 10 = 0, level 11 gives 1. The
// clamp keeps level 41 and beyond in season 3.
int levelmusic::seasonOf(int level) { return std::clamp((level - 1) / 10, 0, 3); }

Ref<AudioPlayer> levelmusic::addPlayer(bool loop) {
    auto& p = object().addComponent<AudioPlayer>();
    p.playOnEnable = false;
    p.loop = loop;
    p.bus = "music";
    p.volume = volume;
    return Ref<AudioPlayer>(p);
}

void levelmusic::onCreate() {
    calmPlayer_ = addPlayer(true);
    tensePlayer_ = addPlayer(true);
    stingerPlayer_ = addPlayer(false);
    stingerPlayer_->essential = true; // the level's result is never lost in a crowded mix
}

void levelmusic::onFirstFrame() {
    const int season = seasonOf(levelrules::selectedLevel());
    if (season < int(calm.size())) calmPlayer_->clip = calm[size_t(season)];
    if (season < int(tense.size())) tensePlayer_->clip = tense[size_t(season)];
    calmPlayer_->volume = volume;
    calmPlayer_->play();
}

void levelmusic::end(const Clip& stinger) {
    ended_ = true;
    calmPlayer_->stop();
    tensePlayer_->stop();
    stingerPlayer_->clip = stinger;
    stingerPlayer_->volume = volume;
    stingerPlayer_->play();
}

void levelmusic::onFrame() {
    if (ended_) return;
    // Panels are checked before the clock, so a result cuts even a fade under way; success wins if
    // both kinds are open.
    if (successpanel && successpanel->activeInScene()) return end(success);
    if ((failpanel && failpanel->activeInScene()) || (timeuppanel && timeuppanel->activeInScene()))
        return end(failure);

    // tense_ is never reset, so the switch happens once even if the clock later rises above the
    // limit.
    if (!tense_ && clock && TimeController::starttimer && clock->timeToCompleteLevel < kRedBelow) {
        tense_ = true;
        // The two arrangements share tempo and length: the tense one comes in on the beat.
        tensePlayer_->volume = 0.0f;
        tensePlayer_->playFrom(calmPlayer_->time());
    }
    if (!tense_ || mix_ >= 1.0f) return;
    // Music runs on real time, so a paused game still finishes the fade.
    mix_ = std::min(1.0f, mix_ + GameTime::unscaledFrameTime() / std::max(fadeSeconds, 0.01f));
    // At mix_ 0.25 and volume 0.8, calm plays at 0.6 and tense at 0.2.
    calmPlayer_->volume = volume * (1.0f - mix_);
    tensePlayer_->volume = volume * mix_;
    if (mix_ >= 1.0f) calmPlayer_->stop();
}

#include "menus/settingscript.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "menus/services/FrameCap.h"
#include "menus/services/QualitySetting.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;

void settingscript::describe(ClassBuilder<settingscript>& c) {
    c.fields(FIELD(Musicslider), FIELD(Soundslider), FIELD(Sound), FIELD(Music), FIELD(frameRateText),
             FIELD(qualityText))
        .ops(OP(MusicSelector), OP(volumeSelector), OP(FrameRate), OP(Quality));
}

void settingscript::onFirstFrame() {
    // These players take the stored values as their volumes; the buses follow the same
    // values for every other sound, so they must not scale these a second time.
    for (auto& player : Music) player->volumeIsSetting = true;
    Sound->volumeIsSetting = true;
    const float music = progress::music.get();
    for (auto& player : Music) player->volume = music;
    // Without notifying: showing the stored value is not the player moving the slider.
    if (Musicslider) Musicslider->setValueWithoutNotify(Music[0]->volume);
    Sound->volume = progress::sound.get();
    if (Soundslider) Soundslider->setValueWithoutNotify(Sound->volume);
    if (frameRateText) frameRateText->text = "FRAME RATE: " + framecap::label(framecap::current());
    if (qualityText) qualityText->text = "QUALITY: " + qualitysetting::label(qualitysetting::current());
}

void settingscript::Quality() {
    const int now = qualitysetting::next(world());
    if (qualityText) qualityText->text = "QUALITY: " + qualitysetting::label(now);
}

void settingscript::FrameRate() {
    const int now = framecap::next();
    if (frameRateText) frameRateText->text = "FRAME RATE: " + framecap::label(now);
}

void settingscript::MusicSelector() {
    if (Musicslider)
        for (auto& player : Music) player->volume = Musicslider->value;
    progress::music.set(Musicslider->value);
}

void settingscript::volumeSelector() {
    if (Soundslider) Sound->volume = Soundslider->value;
    progress::sound.set(Soundslider->value);
}

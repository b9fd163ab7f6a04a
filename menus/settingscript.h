#pragma once
#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"

namespace engine {
class AudioPlayer;
class UiSlider;
class UiText;
} // namespace engine

/// The settings panel's two volume sliders over the players they govern: the music players
/// and the effects player. The volumes live in "music" and "sound" (1.0 on a fresh install)
/// and apply only to the players named here. FRAME RATE steps the frame-rate setting
/// (menus/services/FrameCap: VSYNC, 30, 60, UNLIMITED) and shows it in `frameRateText`;
/// QUALITY steps the renderer's (menus/services/QualitySetting: AUTO, LOW, HIGH) into
/// `qualityText`.
class settingscript : public engine::GameComponent {
public:
    engine::Ref<engine::UiSlider> Musicslider;  ///< may be missing
    engine::Ref<engine::UiSlider> Soundslider;  ///< may be missing
    engine::Ref<engine::AudioPlayer> Sound;     ///< the effects player
    engine::CheckedArray<engine::Ref<engine::AudioPlayer>> Music; ///< at least one
    engine::Ref<engine::UiText> frameRateText; ///< may be missing
    engine::Ref<engine::UiText> qualityText;   ///< may be missing

    static void describe(engine::ClassBuilder<settingscript>& c);

    void onFirstFrame() override;
    void MusicSelector();
    void volumeSelector();
    void FrameRate();
    void Quality();
};

#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"

/// Requests a banner when its scene loads, and keeps one such object alive for the rest of
/// the run. On the desktop it also draws the placeholder strip of the banner shown, so the
/// layouts a banner would cover can be seen.
class AdsController_ShowBanner : public engine::GameComponent {
public:
    /// The one component kept alive across scene loads.
    static engine::GameStatic<engine::Ref<AdsController_ShowBanner>> instance;

    int banner_position = 0; ///< 0 top, 1 bottom
    int banner_type = 0;     ///< 0 standard, 1 smart, 2 adaptive

    static void describe(engine::ClassBuilder<AdsController_ShowBanner>& c);

    void onCreate() override;
    void onImmediateGui() override;
    void ShowBanner();
};

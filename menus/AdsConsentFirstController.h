#pragma once
#include <string>

#include "engine/core/GameComponent.h"

namespace engine {
class UiButton;
class UiText;
} // namespace engine

/// The first scene: on the very first start it asks the player to accept the privacy
/// terms; once "ConsentAd" records the acceptance, later starts show the splash and move on
/// to the main menu (build index 1) after 5 s by themselves. Back (Escape, a phone's back key,
/// the pad's B or back) on the notice asks again: the notice stays, `reminder` says that the
/// game starts once the terms are accepted, and the focus goes to `accept`.
class AdsConsentFirstController : public engine::GameComponent {
public:
    /// Our page in the application store (the maker's other games).
    static constexpr const char* kStorePageLink = "https://formshift.game/apps";

    engine::Ref<engine::SceneObject> privacypolicy; ///< the notice with its accept button
    engine::Ref<engine::SceneObject> UserSplash;    ///< shown while the menu is about to load
    std::string PrivacyLink;
    engine::Ref<engine::UiText> reminder;  ///< shown when back asks again; may be missing
    engine::Ref<engine::UiButton> accept;  ///< where back puts the focus; may be missing

    static void describe(engine::ClassBuilder<AdsConsentFirstController>& c);

    void onFirstFrame() override;
    void onFrame() override;
    void Okbutton();
    void On_withdraw();
    void On_consentokMainbutton();
    void PrivacyOpen();
    void OnMoreButtonClicked();
    engine::Routine WaitForMainMenu();
};

#include "menus/AdsConsentFirstController.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/GameTime.h"
#include "menus/services/ProgressKeys.h"
#include "engine/device/Device.h"

using namespace engine;

namespace {
constexpr float kSplashSeconds = 5.0f;
constexpr int kMainMenuIndex = 1; ///< build index of "mainmenu"
} // namespace

void AdsConsentFirstController::describe(ClassBuilder<AdsConsentFirstController>& c) {
    c.field("privacypolicy", &AdsConsentFirstController::privacypolicy)
        .field("UserSplash", &AdsConsentFirstController::UserSplash)
        .field("PrivacyLink", &AdsConsentFirstController::PrivacyLink)
        .op("Okbutton", &AdsConsentFirstController::Okbutton)
        .op("On_withdraw", &AdsConsentFirstController::On_withdraw)
        .op("On_consentokMainbutton", &AdsConsentFirstController::On_consentokMainbutton)
        .op("PrivacyOpen", &AdsConsentFirstController::PrivacyOpen)
        .op("OnMoreButtonClicked", &AdsConsentFirstController::OnMoreButtonClicked)
        .op("WaitForMainMenu", &AdsConsentFirstController::WaitForMainMenu);
}

void AdsConsentFirstController::onFirstFrame() {
    if (progress::ConsentAd.get() != 0) {
        privacypolicy->setActive(false);
        UserSplash->setActive(true);
        startRoutine(WaitForMainMenu());
    } else {
        privacypolicy->setActive(true);
        UserSplash->setActive(false);
    }
    GameTimeScale::set(1);
}

void AdsConsentFirstController::Okbutton() {
    UserSplash->setActive(true);
    privacypolicy->setActive(false);
    progress::ConsentAd.set(1);
    startRoutine(WaitForMainMenu());
}

void AdsConsentFirstController::On_withdraw() { progress::ConsentAd.set(0); }

void AdsConsentFirstController::On_consentokMainbutton() { progress::ConsentAd.set(1); }

void AdsConsentFirstController::PrivacyOpen() { Device::openLink(PrivacyLink); }

void AdsConsentFirstController::OnMoreButtonClicked() { Device::openLink(kStorePageLink); }

Routine AdsConsentFirstController::WaitForMainMenu() {
    co_await waitSeconds(kSplashSeconds);
    SceneLoader::loadScene(kMainMenuIndex);
}

/*
 * Gates the start of the game on the stored consent flag. The first frame reads ConsentAd: a
 * nonzero value shows the splash and starts the timed load of the main menu, while zero shows the
 * notice and waits. Okbutton stores the flag and joins the same splash-and-load path. While the
 * notice is visible, onFrame answers the back keys there instead of leaving.
 */
#include "menus/AdsConsentFirstController.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/device/Device.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;

namespace {
constexpr float kSplashSeconds = 5.0f;
constexpr int kMainMenuIndex = 1; ///< build index of "mainmenu"
} // namespace

void AdsConsentFirstController::describe(ClassBuilder<AdsConsentFirstController>& c) {
    c.fields(FIELD(privacypolicy), FIELD(UserSplash), FIELD(PrivacyLink), FIELD(reminder), FIELD(accept))
        .ops(OP(Okbutton), OP(On_withdraw), OP(On_consentokMainbutton), OP(PrivacyOpen),
             OP(OnMoreButtonClicked), OP(WaitForMainMenu));
}

void AdsConsentFirstController::onFrame() {
    if (!privacypolicy || !privacypolicy->activeInScene()) return;
    bool back = false;
    for (const char* key : {"Escape", "AC Back", "Joystick b", "Joystick back"}) back = back || Input::keyPressed(key);
    if (!back) return;
    // The notice asks again: there is no game to go back to before the terms are answered.
    if (reminder) reminder->setEnabled(true);
    if (accept)
        if (auto* ui = world().system<UiSystem>()) {
            ui->focus().focusOn(*accept);
            ui->focus().show();
        }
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
    // Recorded before the splash wait rather than after it, so a splash cut short leaves the
    // acceptance already set.
    progress::ConsentAd.set(1);
    startRoutine(WaitForMainMenu());
}

// Changes only the flag: the panels stay as they are and a load already started goes on. The
// notice returns when this scene next runs its first frame.
void AdsConsentFirstController::On_withdraw() { progress::ConsentAd.set(0); }

void AdsConsentFirstController::On_consentokMainbutton() { progress::ConsentAd.set(1); }

void AdsConsentFirstController::PrivacyOpen() { Device::openLink(PrivacyLink); }

void AdsConsentFirstController::OnMoreButtonClicked() { Device::openLink(kStorePageLink); }

Routine AdsConsentFirstController::WaitForMainMenu() {
    co_await waitSeconds(kSplashSeconds);
    SceneLoader::loadScene(kMainMenuIndex);
}

/*
 * Binds each menu component class listed here to a text name spelled exactly like the class. The
 * string and the template argument are independent: renaming a class leaves its registered name as
 * it was, and the compiler cannot notice a misspelled one. A new component needs both its header
 * included and its own line in the function.
 */
#include "menus/Register.h"

#include "engine/core/ClassBuilder.h"
#include "menus/ADSCallersInterstitial.h"
#include "menus/ADSCallersrewarded.h"
#include "menus/AdsConsentFirstController.h"
#include "menus/AdsController_ShowBanner.h"
#include "menus/MainMenu.h"
#include "menus/feedback.h"
#include "menus/gunselection.h"
#include "menus/levelselection.h"
#include "menus/panelsound.h"
#include "menus/controlspage.h"
#include "menus/settingscript.h"

void registerMenusComponents() {
    using engine::registerComponent;
    registerComponent<MainMenu>("MainMenu");
    registerComponent<gunselection>("gunselection");
    registerComponent<levelselection>("levelselection");
    registerComponent<settingscript>("settingscript");
    registerComponent<controlspage>("controlspage");
    registerComponent<feedback>("feedback");
    registerComponent<panelsound>("panelsound");
    registerComponent<AdsController_ShowBanner>("AdsController_ShowBanner");
    registerComponent<ADSCallersInterstitial>("ADSCallersInterstitial");
    registerComponent<ADSCallersrewarded>("ADSCallersrewarded");
    registerComponent<AdsConsentFirstController>("AdsConsentFirstController");
}

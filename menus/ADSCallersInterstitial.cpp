/*
 * Asks the ads service for an interstitial on each activation.
 */
#include "menus/ADSCallersInterstitial.h"

#include "engine/kits/ads/AdsService.h"

void ADSCallersInterstitial::onActivate() { engine::AdsService::showInterstitial(); }

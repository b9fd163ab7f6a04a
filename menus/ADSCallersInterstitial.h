#pragma once
#include "engine/core/GameComponent.h"

/// Every opening of the panel it sits on requests an interstitial.
class ADSCallersInterstitial : public engine::GameComponent {
public:
    void onActivate() override;
};

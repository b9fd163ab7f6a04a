#include "menus/ADSCallersrewarded.h"

#include "engine/core/ClassBuilder.h"
#include "engine/kits/ads/AdsService.h"

using namespace engine;

void ADSCallersrewarded::describe(ClassBuilder<ADSCallersrewarded>& c) {
    c.ops(OP(Showreward), OP(CompleteMethod));
}

void ADSCallersrewarded::Showreward() {
    // The handle, not the component: the video may end after this component is gone.
    Ref<ADSCallersrewarded> self(this);
    AdsService::showRewardedVideo([self](bool completed) {
        if (self) self->CompleteMethod(completed);
    });
}

void ADSCallersrewarded::CompleteMethod(bool completed) {}

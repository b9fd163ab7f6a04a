#pragma once
#include <string>

#include "engine/core/GameComponent.h"
#include "engine/core/MissingReference.h"
#include "engine/core/Ref.h"
#include "engine/core/StaticState.h"

/// The one live implementer of a report interface `I` (LevelReport, OpponentReport): the
/// component that answers it registers itself with becomeLive(), callers reach it with
/// live(). It is held by a weak handle, so a report made after the component is gone (its
/// scene unloaded) finds none instead of a dangling object, and ends its step like a missing
/// reference.
template <class I>
class LiveReport {
public:
    /// The live implementer; MissingReference when there is none.
    static I& live() {
        if (!owner_ || !report_) throw engine::MissingReference(std::string("no ") + I::kWhat);
        return *report_;
    }
    static bool isLive() { return owner_ && report_; }

protected:
    static void becomeLive(engine::GameComponent& self, I& report) {
        // Each test starts without one; the reset joins with the first implementer.
        static const bool resets = [] {
            engine::StaticState::onReset([] {
                owner_.reset();
                report_ = nullptr;
            });
            return true;
        }();
        (void)resets;
        owner_ = engine::Ref<engine::GameComponent>(self);
        report_ = &report;
    }
    ~LiveReport() = default;

private:
    static inline engine::Ref<engine::GameComponent> owner_;
    static inline I* report_ = nullptr;
};

#pragma once
#include <string>

#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"
#include "engine/core/MissingReference.h"
#include "engine/core/Ref.h"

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
        owner_ = engine::Ref<engine::GameComponent>(self);
        report_ = &report;
    }
    ~LiveReport() = default;

private:
    // Each test starts without one.
    static inline engine::GameStatic<engine::Ref<engine::GameComponent>> owner_;
    static inline engine::GameStatic<I*> report_{nullptr};
};

#include "engine/core/GameComponent.h"

#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace engine {

World& GameComponent::world() const { return object_->world(); }

std::string_view GameComponent::className() const { return info_ ? std::string_view(info_->name) : std::string_view("?"); }

void GameComponent::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !object_->activeInScene() || !created_) return;
    if (enabled && !live_) world().setLive(*this, true);
    else if (!enabled && live_) world().setLive(*this, false);
}

void GameComponent::invoke(std::string_view op, float seconds) {
    const OpInfo* info = info_ ? info_->op(op) : nullptr;
    if (!info) {
        Log::write("invoke: no operation " + std::string(op) + " on " + std::string(className()) + " of " + object_->path());
        return;
    }
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    World& w = world();
    w.delayedCalls().schedule(*this, *info, GameTime::time() + double(seconds), w.frame());
}

void GameComponent::cancelInvoke(std::string_view op) { world().delayedCalls().cancel(*this, op); }
void GameComponent::cancelInvoke() { world().delayedCalls().cancel(*this, {}); }
bool GameComponent::isInvoking(std::string_view op) const { return world().delayedCalls().pending(*this, op); }

RoutineId GameComponent::startRoutine(Routine routine) {
    if (!routine) return {};
    if (!object_->activeInScene()) {
        Log::write("startRoutine refused: " + object_->path() + " is not active");
        return {};
    }
    return world().routines().start(std::move(routine), *this);
}

RoutineId GameComponent::startRoutine(std::string_view op) {
    const OpInfo* info = info_ ? info_->op(op) : nullptr;
    if (!info) {
        Log::write("startRoutine: no operation " + std::string(op) + " on " + std::string(className()));
        return {};
    }
    info->call(*this, OpArg{}); // a Routine-returning operation starts itself
    return {};
}

void GameComponent::stopRoutine(RoutineId id) { world().routines().stop(id); }
void GameComponent::stopAllRoutines() { world().routines().stopAll(*this); }

} // namespace engine

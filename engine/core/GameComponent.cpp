/*
 * Carries out the component's side of enabling, delayed calls, routines and scene-wide lookup,
 * handing the real work to the world its object belongs to. Operations named by string or by
 * member function are resolved against the class description in `info_`; one that is not found
 * there is logged and the call does nothing more. A missing component throws MissingReference
 * instead, which ends the calling step. Nearly every method goes through `object_`, so the
 * component must be attached to an object first.
 */
#include "engine/core/GameComponent.h"

#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/MissingReference.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace engine {

World& GameComponent::world() const { return object_->world(); }

std::string_view GameComponent::className() const { return info_ ? std::string_view(info_->name) : std::string_view("?"); }

void GameComponent::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before onCreate or on an inactive object only the flag is kept; the component's liveness is
    // left as it is.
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
    schedule(info, seconds);
}

void GameComponent::schedule(const OpInfo* op, float seconds) {
    if (!op) return;
    // NaN, infinite and negative delays become 0: at game time 12.5, a delay of 0.5 is due at 13.0
    // and one of -2 at 12.5.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    World& w = world();
    w.delayedCalls().schedule(*this, *op, GameTime::time() + double(seconds), w.frame());
}

const OpInfo* GameComponent::describedOp(const OpKey& key, const char* caller) const {
    const OpInfo* info = info_ ? info_->op(key) : nullptr;
    if (!info)
        Log::write(std::string(caller) + ": an operation " + std::string(className()) + " does not describe, on " +
                   object_->path());
    return info;
}

void GameComponent::cancelInvoke(std::string_view op) { world().delayedCalls().cancel(*this, op); }
void GameComponent::cancelInvoke() { world().delayedCalls().cancel(*this, {}); }
bool GameComponent::isInvoking(std::string_view op) const { return world().delayedCalls().pending(*this, op); }
// Matches by registered name, so it also reaches calls scheduled through the string form of
// invoke.
void GameComponent::cancelOp(const OpInfo* op) {
    if (op) world().delayedCalls().cancel(*this, op->name);
}
bool GameComponent::pendingOp(const OpInfo* op) const { return op && world().delayedCalls().pending(*this, op->name); }

namespace {
std::string classNameOf(const std::type_info& type) {
    const ClassInfo* info = ComponentRegistry::get().find(std::type_index(type));
    return info ? info->name : type.name();
}
} // namespace

void GameComponent::missingComponent(const std::type_info& type) const {
    throw MissingReference(object_->path() + " has no " + classNameOf(type));
}

// sceneSingle static_casts the result to T, so `is` must accept only components that really are of
// that type.
GameComponent& GameComponent::singleOf(const std::type_info& type, bool (*is)(const GameComponent&)) const {
    if (GameComponent* c = world().cachedSingle(type, is)) return *c;
    throw MissingReference("the scene has no " + classNameOf(type));
}

RoutineId GameComponent::startRoutine(Routine routine) {
    if (!routine) return {};
    if (!object_->activeInScene()) {
        Log::write("startRoutine refused: " + object_->path() + " is not active");
        return {};
    }
    return world().routines().start(std::move(routine), *this);
}

// The returned id is empty even on success, so a routine started this way cannot be stopped
// through it.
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

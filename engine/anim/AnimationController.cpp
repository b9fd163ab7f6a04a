/*
 * Plays a controller asset's layered states on an object and its descendants. In a frame, a layer
 * moves its clock, calls the clip events it passed, takes at most one transition and writes its
 * pose. Before that, binding turns the asset and avatar into lists of target objects per clip, and
 * lists of earlier pairs are kept so that switching back needs no new search. Events may run code
 * that changes the state or the controller, so an epoch counter for the whole component and one
 * per layer tell the running loops when what they were working on has been replaced.
 */
#include "engine/anim/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace engine {

void AnimationController::describe(ClassBuilder<AnimationController>& c) {
    c.fields(FIELD(controller), FIELD(avatar), FIELD(speed))
        .ops(OP(playState), OP(setTrigger), OP(setSpeed));
}

namespace {
// A state without a clip counts as 0 s long, which the callers treat as already finished.
double clipLength(const AnimationState& s) { return s.clip ? double(s.clip->length) : 0.0; }
} // namespace

// --- binding ----------------------------------------------------------------------------

void AnimationController::ensureBound() {
    // A changed controller restarts the states and parameters. A changed avatar alone means only
    // the targets are found again, while the states and their clocks go on.
    if (controller != boundController_) bind();
    else if (avatar != boundAvatar_) bindTracks();
}

void AnimationController::bind() {
    boundController_ = controller;
    // Tells an advance or fireEvents still running further up the stack that its layers are gone.
    ++epoch_;
    layers_.clear();
    params_.clear();
    if (controller) {
        layers_.resize(controller->layers.size());
        // Triggers start unset whatever default the asset gives them.
        for (auto& p : controller->parameters) params_.push_back(p.type == ParameterType::Trigger ? 0.0f : p.defaultValue);
        for (size_t i = 0; i < layers_.size(); ++i) enterState(int(i), controller->layers[i].defaultState, 0);
    }
    bindTracks();
}

void AnimationController::bindTracks() {
    // What is bound now is kept for its pair; a pair bound before is taken back as it was.
    if (tracksController_) {
        KeptTracks* slot = keptFor(tracksController_.get(), tracksAvatar_.get());
        if (!slot) slot = &freeKeptSlot();
        slot->controller = std::move(tracksController_);
        slot->avatar = std::move(tracksAvatar_);
        // The swap passes the slot's old list to bound_, where it is cleared below and its storage
        // used again.
        std::swap(slot->bound, bound_);
    }
    boundAvatar_ = avatar;
    tracksController_.reset();
    tracksAvatar_.reset();
    bound_.clear();
    if (!controller) return;
    tracksController_ = controller;
    tracksAvatar_ = avatar;
    // A pair taken back keeps the targets found the first time; descendants added or renamed since
    // are not searched for. Binding the current pair again also comes through here, by way of the
    // slot just filled.
    if (KeptTracks* k = keptFor(controller.get(), avatar.get())) {
        std::swap(k->bound, bound_);
        k->controller.reset(); // the slot is free again; its lists keep their room
        k->avatar.reset();
        return;
    }
    findTracks(*controller, avatar.get(), bound_);
}

// Makes one entry per distinct clip, so states that share a clip share its targets. The entries
// hold raw pointers into the asset; the controller pointer stored beside the list keeps them
// valid.
void AnimationController::findTracks(const AnimationControllerAsset& asset, const Avatar* a,
                                     std::vector<BoundClip>& out) const {
    out.clear();
    for (auto& layer : asset.layers)
        for (auto& state : layer.states) {
            if (!state.clip) continue;
            bool known = false;
            for (auto& b : out) known = known || b.clip == state.clip.get();
            if (known) continue;
            BoundClip bc;
            bc.clip = state.clip.get();
            // An event nothing here answers is reported now, at binding, rather than in play
            // the first time it comes round (where its log line would allocate).
            for (const AnimationEvent& e : state.clip->events)
                if (!answers(e) && asset.firstReportOf(&e)) reportUnanswered(asset, *state.clip, e);
            for (auto& track : state.clip->tracks) {
                // A bone goes through the avatar; a plain path (or a bone the avatar lacks)
                // names the descendant directly.
                const std::string* path = nullptr;
                if (!track.bone.empty() && a) path = a->pathOf(track.bone);
                // A bone "Hand" that the avatar cannot resolve is searched for by the track's path
                // if it has one, else as a path "Hand". With neither bone nor path the track
                // drives the object itself.
                if (!path) path = track.path.empty() && !track.bone.empty() ? &track.bone : &track.path;
                SceneObject* target = path->empty() ? &object() : object().find(*path);
                if (!target)
                    asset.reportOnce("AnimationController: track path \"" + *path + "\" of clip \"" + state.clip->name +
                                     "\" matches nothing (" + asset.file + (a ? ", avatar " + a->name : std::string()) + ")");
                // A track that matched nothing is still listed, with an empty target that
                // applyPose skips.
                bc.tracks.push_back(BoundTrack{&track, Ref<SceneObject>(target)});
            }
            out.push_back(std::move(bc));
        }
}

// The avatar may be null: an asset bound without one is a pair of its own. A slot without a
// controller is free and does not match.
AnimationController::KeptTracks* AnimationController::keptFor(const AnimationControllerAsset* asset, const Avatar* a) {
    for (auto& k : kept_)
        if (k.controller && k.controller.get() == asset && k.avatar.get() == a) return &k;
    return nullptr;
}

AnimationController::KeptTracks& AnimationController::freeKeptSlot() {
    for (auto& k : kept_)
        if (!k.controller) return k;
    if (kept_.size() < kKeptBindings) return kept_.emplace_back();
    // With all slots taken they are given up in turn, regardless of use: with a limit of 3 that
    // would be slots 0, 1, 2, then 0 again. The caller overwrites what the slot held.
    KeptTracks& k = kept_[nextEvicted_++ % kKeptBindings];
    return k;
}

// Does the target search ahead of time and leaves the result in a slot, where bindTracks finds it
// when the pair is switched to. The states now playing are not touched.
void AnimationController::prepare(const std::shared_ptr<AnimationControllerAsset>& asset, const std::shared_ptr<Avatar>& a) {
    if (!asset || keptFor(asset.get(), a.get()) || (tracksController_ == asset && tracksAvatar_ == a)) return;
    KeptTracks& slot = freeKeptSlot();
    findTracks(*asset, a.get(), slot.bound);
    slot.controller = asset;
    slot.avatar = a;
    // Room for its layers and parameters too, so that switching to it resizes nothing.
    layers_.reserve(std::max(layers_.capacity(), asset->layers.size()));
    params_.reserve(std::max(params_.capacity(), asset->parameters.size()));
}

const AnimationController::BoundClip* AnimationController::boundClip(const AnimationClip* clip) const {
    for (auto& b : bound_)
        if (b.clip == clip) return &b;
    return nullptr;
}

// --- states -----------------------------------------------------------------------------

void AnimationController::enterState(int layer, int state, double time) {
    Layer& L = layers_[size_t(layer)];
    L.state = state;
    L.time = time;
    L.fresh = true;
    ++L.epoch;
}

// When several layers have a state of this name, the first layer wins.
int AnimationController::findLayerWithState(std::string_view state, int& stateIndex) const {
    for (size_t i = 0; i < controller->layers.size(); ++i) {
        stateIndex = controller->layers[i].stateIndex(state);
        if (stateIndex >= 0) return int(i);
    }
    return -1;
}

// A negative layer means any layer that has the state. An unknown layer or state is reported and
// leaves what is playing alone.
void AnimationController::play(std::string_view state, int layer, float normalizedTime) {
    ensureBound();
    if (!controller) return;
    int s = -1;
    if (layer < 0) {
        layer = findLayerWithState(state, s);
    } else if (size_t(layer) < controller->layers.size()) {
        s = controller->layers[size_t(layer)].stateIndex(state);
    } else {
        controller->reportOnce("AnimationController: no layer " + std::to_string(layer) + " in " + controller->file);
        return;
    }
    if (layer < 0 || s < 0) {
        controller->reportOnce("AnimationController: unknown state \"" + std::string(state) + "\" in " + controller->file);
        return;
    }
    Layer& L = layers_[size_t(layer)];
    const AnimationState& st = controller->layers[size_t(layer)].states[size_t(s)];
    // NaN stands for no start time given. Any other value restarts the state, even one already
    // playing.
    if (std::isnan(normalizedTime)) {
        if (L.state == s) return; // asked again while playing: it goes on
        enterState(layer, s, 0);
    } else {
        const double len = clipLength(st);
        // On a 2 s looping clip 1.25 starts at 0.5 s and -0.25 at 1.5 s; on one that does not
        // loop, 1.25 starts at the end. Infinity starts at 0.
        double n = std::isfinite(normalizedTime) ? double(normalizedTime) : 0.0;
        if (st.loop) n -= std::floor(n);
        else n = std::clamp(n, 0.0, 1.0);
        enterState(layer, s, n * len);
    }
    // Written at once, so the object shows the new state without waiting for its next frame.
    applyPose(layer);
}

void AnimationController::playState(std::string_view state) { play(state); }

bool AnimationController::isInState(int layer, std::string_view name) const {
    // An empty name is refused because currentState returns one for a layer that has no state.
    return currentState(layer) == name && !name.empty();
}

// Being const it cannot bind, so for a controller not yet bound it names the state that binding
// would enter.
std::string_view AnimationController::currentState(int layer) const {
    const auto& c = boundController_;
    if (!c || controller != c || layer < 0 || size_t(layer) >= layers_.size()) {
        // Not bound yet: the default state is the current one.
        if (controller && layer >= 0 && size_t(layer) < controller->layers.size() && controller != c) {
            const auto& l = controller->layers[size_t(layer)];
            return l.states[size_t(l.defaultState)].name;
        }
        return {};
    }
    const Layer& L = layers_[size_t(layer)];
    if (L.state < 0) return {};
    return c->layers[size_t(layer)].states[size_t(L.state)].name;
}

// The clock of a looping state is not wrapped, so this can exceed the clip's length.
float AnimationController::stateTime(int layer) const {
    if (layer < 0 || size_t(layer) >= layers_.size() || controller != boundController_) return 0;
    return float(layers_[size_t(layer)].time);
}

float AnimationController::normalizedTime(int layer) const {
    if (layer < 0 || size_t(layer) >= layers_.size() || controller != boundController_ || !controller) return 0;
    const Layer& L = layers_[size_t(layer)];
    if (L.state < 0) return 0;
    const double len = clipLength(controller->layers[size_t(layer)].states[size_t(L.state)]);
    // A looping 2 s clip gives 1.5 after 3 s, halfway through its second pass. A state of no
    // length gives 1, as finished.
    return len > 0 ? float(L.time / len) : 1.0f;
}

// --- parameters ---------------------------------------------------------------------------

int AnimationController::parameter(std::string_view name) {
    ensureBound();
    if (!controller) return -1;
    const int i = controller->parameterIndex(name);
    if (i < 0)
        controller->reportOnce("AnimationController: unknown parameter \"" + std::string(name) + "\" in " + controller->file);
    return i;
}

// The trigger stays set until a transition that tests it is taken, resetTrigger clears it or the
// controller is bound again.
void AnimationController::setTrigger(std::string_view name) {
    if (int i = parameter(name); i >= 0) params_[size_t(i)] = 1;
}
void AnimationController::resetTrigger(std::string_view name) {
    if (int i = parameter(name); i >= 0) params_[size_t(i)] = 0;
}
void AnimationController::setBool(std::string_view name, bool value) {
    // Triggers, booleans and numbers share one list of floats, with 0.5 as the border between
    // false and true.
    if (int i = parameter(name); i >= 0) params_[size_t(i)] = value ? 1.0f : 0.0f;
}
void AnimationController::setFloat(std::string_view name, float value) {
    // Infinity and NaN are dropped and the old value stays.
    if (int i = parameter(name); i >= 0 && std::isfinite(value)) params_[size_t(i)] = value;
}
bool AnimationController::getBool(std::string_view name) {
    const int i = parameter(name);
    return i >= 0 && params_[size_t(i)] > 0.5f;
}
float AnimationController::getFloat(std::string_view name) {
    const int i = parameter(name);
    return i >= 0 ? params_[size_t(i)] : 0.0f;
}

// Binds even when the asset is the one already in use, so this also restarts the default states
// and resets the parameters, which ensureBound would not do.
void AnimationController::setController(std::shared_ptr<AnimationControllerAsset> asset) {
    controller = std::move(asset);
    bind();
    for (size_t i = 0; i < layers_.size(); ++i) applyPose(int(i));
}

void AnimationController::setControllerAndAvatar(std::shared_ptr<AnimationControllerAsset> asset,
                                                 std::shared_ptr<Avatar> a) {
    // The avatar goes first so that the single bind in setController finds the targets for the new
    // pair.
    avatar = std::move(a);
    setController(std::move(asset));
}

void AnimationController::setAvatar(std::shared_ptr<Avatar> a) {
    avatar = std::move(a);
    if (controller != boundController_) bind();
    else bindTracks();
    for (size_t i = 0; i < layers_.size(); ++i) applyPose(int(i));
}

// --- the frame ------------------------------------------------------------------------------

bool AnimationController::checkTransition(int layer) {
    const AnimationLayer& al = controller->layers[size_t(layer)];
    Layer& L = layers_[size_t(layer)];
    auto allowed = [&](const AnimationTransition& t) {
        // A negative exit time means there is none. On a 2 s clip 0.75 opens the transition at 1.5
        // s, and since a looping clock keeps growing, it stays open in later passes.
        if (t.exitTime >= 0) {
            const double len = clipLength(al.states[size_t(L.state)]);
            const double n = len > 0 ? L.time / len : 1.0;
            if (n < double(t.exitTime)) return false;
        }
        for (const auto& c : t.conditions) {
            const float v = params_[size_t(c.parameter)];
            switch (c.mode) {
            case AnimationCondition::Mode::IfTrue: if (!(v > 0.5f)) return false; break;
            case AnimationCondition::Mode::IfFalse: if (v > 0.5f) return false; break;
            case AnimationCondition::Mode::Greater: if (!(v > c.threshold)) return false; break;
            case AnimationCondition::Mode::Less: if (!(v < c.threshold)) return false; break;
            }
        }
        return true;
    };
    // Transitions from any state are looked at first, then those of the current state.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& t : al.transitions) {
            // A from of -1 marks a transition from any state. Such a transition into the current
            // state is passed over, or a condition that stays true would restart the state in each
            // frame.
            if (pass == 0 ? (t.from != -1 || t.to == L.state) : t.from != L.state) continue;
            if (!allowed(t)) continue;
            // Triggers are used up only by the transition taken; one tested by a refused
            // transition stays set.
            for (const auto& c : t.conditions)
                if (controller->parameters[size_t(c.parameter)].type == ParameterType::Trigger) params_[size_t(c.parameter)] = 0;
            // The new state starts at 0 and its events wait for the next step.
            enterState(layer, t.to, 0);
            return true;
        }
    return false;
}

bool AnimationController::answers(const AnimationEvent& e) const {
    for (auto& c : object().allComponents())
        if (c && c->classInfo() && c->classInfo()->op(e.operation)) return true;
    return false;
}

void AnimationController::reportUnanswered(const AnimationControllerAsset& asset, const AnimationClip& clip,
                                           const AnimationEvent& e) {
    asset.reportOnce("AnimationController: event \"" + e.operation + "\" of clip \"" + clip.name +
                     "\" matches no operation (" + asset.file + ")");
}

// from and to are unwrapped clock times. The span leaves out from and includes to, so an event at
// 1.0 s is called in the step from 0.9 to 1.0 and not again in the next; includeFrom adds the
// start for a state just entered.
void AnimationController::fireEvents(const AnimationClip& clip, bool loop, double from, double to, bool includeFrom,
                                     int layer, uint32_t epoch) {
    const double len = clip.length;
    if (clip.events.empty()) return;
    const uint32_t layerEpoch = layers_[size_t(layer)].epoch;
    // An operation may play another state or switch the controller. Once it has, the remaining
    // components and events of the old clip are not called.
    auto still = [&] { return epoch_ == epoch && size_t(layer) < layers_.size() && layers_[size_t(layer)].epoch == layerEpoch; };
    auto call = [&](const AnimationEvent& e) {
        bool handled = false;
        auto& comps = object().allComponents();
        // The size is read again each round, since an operation may add or remove components.
        for (size_t i = 0; i < comps.size() && still(); ++i) {
            GameComponent* c = comps[i].get();
            if (!c || !c->classInfo() || !c->classInfo()->op(e.operation)) continue;
            handled = true;
            callOperation(*c, e.operation, e.argument.empty() ? OpArg() : OpArg(e.argument));
        }
        if (!handled && controller && controller->firstReportOf(&e)) reportUnanswered(*controller, clip, e);
    };
    if (!loop || len <= 0) {
        for (const auto& e : clip.events) {
            // An event placed beyond the clip's length is called at its end. A clip of no length
            // calls its events once, in the first step after the state is entered.
            const double t = std::clamp(double(e.time), 0.0, len);
            if ((t > from || (includeFrom && t == from)) && t <= to) call(e);
            if (!still() || object().destroyed()) return;
        }
        return;
    }
    // Once per pass of the clip: pass k covers [k*len, (k+1)*len).
    const double k0 = std::floor(from / len), k1 = std::floor(to / len);
    // With a 2 s clip, a step from 1.5 to 4.5 looks at passes 0, 1 and 2, and an event at 0.25 s
    // is called at 2.25 and 4.25. The cap of 8 limits a huge step to nine passes.
    const int passes = int(std::min(k1 - k0, 8.0));
    for (int p = 0; p <= passes; ++p) {
        const double base = (k0 + p) * len;
        for (const auto& e : clip.events) {
            const double t = base + std::clamp(double(e.time), 0.0, len);
            if ((t > from || (includeFrom && t == from)) && t <= to) call(e);
            if (!still() || object().destroyed()) return;
        }
    }
}

void AnimationController::applyPose(int layer) {
    if (!controller || size_t(layer) >= layers_.size()) return;
    const Layer& L = layers_[size_t(layer)];
    if (L.state < 0) return;
    const AnimationState& st = controller->layers[size_t(layer)].states[size_t(L.state)];
    // A state without a clip leaves the objects as they were last written.
    if (!st.clip) return;
    const BoundClip* bc = boundClip(st.clip.get());
    if (!bc) return;
    const double len = st.clip->length;
    double t = L.time;
    // The growing clock is wrapped only here: 3.5 s in a 2 s loop shows the pose at 1.5 s. Without
    // a loop the last pose is held.
    if (st.loop && len > 0) t = std::fmod(t, len);
    else t = std::clamp(t, 0.0, len);
    for (const BoundTrack& b : bc->tracks) {
        SceneObject* o = b.target.get();
        if (!o) continue;
        if (b.track->property == TrackProperty::Quaternion) {
            const Quat q = b.track->sampleRotation(float(t));
            if (o->localRotation() != q) o->setLocalRotation(q);
            continue;
        }
        const Vec3 v = b.track->sample(float(t));
        // Unchanged values are not written: a held pose costs no transform updates.
        switch (b.track->property) {
        case TrackProperty::Position:
            if (o->localPosition() != v) o->setLocalPosition(v);
            break;
        case TrackProperty::Rotation: {
            // The angles are blended one by one in sample and turned into a quaternion only
            // afterwards, so a track from 0 to 360 degrees makes a full turn.
            const Quat q = glm::normalize(math::fromEuler(v));
            if (o->localRotation() != q) o->setLocalRotation(q);
            break;
        }
        case TrackProperty::Scale:
            if (o->localScale() != v) o->setLocalScale(v);
            break;
        case TrackProperty::Active: {
            const bool on = v.x >= 0.5f;
            if (o->activeSelf() != on) o->setActive(on);
            break;
        }
        case TrackProperty::Quaternion:
            break; // written above
        }
    }
}

void AnimationController::advance(float dt) {
    ensureBound();
    if (!controller) return;
    // Hold the asset: an event may replace it while its clips are being read.
    const std::shared_ptr<AnimationControllerAsset> asset = controller;
    const uint32_t epoch = epoch_;
    // A speed that is not finite holds the clocks still.
    const double k = std::isfinite(speed) ? double(speed) : 0.0;
    for (size_t li = 0; li < layers_.size() && epoch_ == epoch; ++li) {
        Layer& L = layers_[li];
        if (L.state < 0) continue;
        const AnimationState& st = asset->layers[li].states[size_t(L.state)];
        const double step = double(dt) * k * double(st.speed);
        // A zero or negative step moves no clock and calls no events, but transitions are still
        // tested and the pose is still written.
        if (step > 0) {
            const double from = L.time;
            double to = from + step;
            const double len = clipLength(st);
            // Without a loop the clock stops at the clip's end: 1.9 plus 0.3 on a 2 s clip gives
            // 2. The inner max keeps a clock already beyond the end from moving back.
            if (!st.loop) to = std::min(to, std::max(len, from));
            // The clock and the fresh mark must be settled before the events run, because an
            // operation may call play on this layer and what it sets must not be overwritten.
            L.time = to;
            const bool includeFrom = L.fresh;
            L.fresh = false;
            if (st.clip) fireEvents(*st.clip, st.loop, from, to, includeFrom, int(li), epoch);
            // After a new binding the layers belong to another asset, and the index and state read
            // above no longer apply.
            if (epoch_ != epoch || object().destroyed()) return;
        }
        // If an event started another state, that state's transitions are the ones tested.
        if (L.state >= 0) checkTransition(int(li));
        // Layers are written in order, so where two drive the same property of an object the later
        // one wins.
        applyPose(int(li));
    }
}

// Finds the targets ahead of the first frame; the pose itself is first written by play, a setter
// or the first advance.
void AnimationController::onCreate() { ensureBound(); }

void AnimationController::onFrame() { advance(GameTime::frameTime()); }

} // namespace engine

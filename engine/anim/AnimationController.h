#pragma once
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationControllerAsset.h"
#include "engine/anim/Avatar.h"
#include "engine/core/GameComponent.h"

namespace engine {

/// Runs a controller asset on its object: each layer has a current state whose clip poses
/// the object's descendants every frame, fires the clip's events and follows transitions on
/// the parameters. Runs on game time, scaled by `speed`; disabled, it holds its pose.
class AnimationController : public GameComponent {
public:
    std::shared_ptr<AnimationControllerAsset> controller;
    std::shared_ptr<Avatar> avatar;
    float speed = 1.0f;

    static void describe(ClassBuilder<AnimationController>& c);

    /// Plays a state by name: on `layer`, or (-1) on the first layer that has it. Without a
    /// normalised time, a state that is already current goes on where it is and another one
    /// starts from its beginning; with one, the state jumps there (values above 1 wrap for
    /// looping clips and clamp to the end otherwise).
    void play(std::string_view state, int layer = -1, float normalizedTime = std::numeric_limits<float>::quiet_NaN());
    /// True when the current state of `layer` is named `name`.
    bool isInState(int layer, std::string_view name) const;
    /// The current state's name on a layer ("" when none).
    std::string_view currentState(int layer) const;
    /// Seconds into the current state / normalised time (1 = one pass of its clip).
    float stateTime(int layer) const;
    float normalizedTime(int layer) const;

    /// A trigger stays set until a transition consumes it.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setBool(std::string_view name, bool value);
    void setFloat(std::string_view name, float value);
    bool getBool(std::string_view name);
    float getFloat(std::string_view name);
    /// Playback speed for every layer; 0 freezes the pose.
    void setSpeed(float s) { speed = s; }
    /// Replaces the controller asset: every layer restarts in its default state.
    void setController(std::shared_ptr<AnimationControllerAsset> asset);
    /// Replaces the avatar: tracks are bound again through the new bone mapping.
    void setAvatar(std::shared_ptr<Avatar> a);
    /// Both at once: one binding, for the new pair only.
    void setControllerAndAvatar(std::shared_ptr<AnimationControllerAsset> asset, std::shared_ptr<Avatar> a);
    /// Binds a controller with an avatar now (at load) without playing it, so that switching
    /// to that pair later takes no memory. The last kKeptBindings pairs bound are kept (the
    /// tracks of each pair, found once); a form that cycles through its looks binds each once.
    void prepare(const std::shared_ptr<AnimationControllerAsset>& asset, const std::shared_ptr<Avatar>& a);
    static constexpr size_t kKeptBindings = 16;
    /// Binds its own controller and avatar now (its creation does otherwise), playing
    /// nothing: an object made at load and first shown in play binds nothing then.
    void bindNow() { ensureBound(); }

    /// Advances by `dt` seconds of game time (the frame does this; tests and tools may too).
    void advance(float dt);

    void onCreate() override;
    void onFrame() override;

private:
    struct Layer {
        int state = -1;
        uint32_t epoch = 0;  ///< bumped on every state change
        double time = 0;     ///< seconds into the state (not wrapped)
        bool fresh = true;   ///< the state just began: an event at its start time fires
    };
    struct BoundTrack {
        const AnimationTrack* track = nullptr;
        Ref<SceneObject> target;
    };
    struct BoundClip {
        const AnimationClip* clip = nullptr;
        std::vector<BoundTrack> tracks;
    };
    /// The tracks of a pair bound before (the assets held, so that the tracks stay valid).
    struct KeptTracks {
        std::shared_ptr<AnimationControllerAsset> controller;
        std::shared_ptr<Avatar> avatar;
        std::vector<BoundClip> bound;
    };

    void playState(std::string_view state); ///< the operation "playState" (console, events)
    void bind();
    void bindTracks();
    /// Finds every clip's tracks of `asset` under this object through `a`.
    void findTracks(const AnimationControllerAsset& asset, const Avatar* a, std::vector<BoundClip>& out) const;
    KeptTracks* keptFor(const AnimationControllerAsset* asset, const Avatar* a);
    /// A slot for a new pair: a free one, a new one, or the oldest.
    KeptTracks& freeKeptSlot();
    void ensureBound();
    void enterState(int layer, int state, double time);
    bool checkTransition(int layer);
    /// A component of this object has the event's operation.
    bool answers(const AnimationEvent& e) const;
    static void reportUnanswered(const AnimationControllerAsset& asset, const AnimationClip& clip,
                                 const AnimationEvent& e);
    void fireEvents(const AnimationClip& clip, bool loop, double from, double to, bool includeFrom, int layer,
                    uint32_t epoch);
    void applyPose(int layer);
    const BoundClip* boundClip(const AnimationClip* clip) const;
    int parameter(std::string_view name);
    int findLayerWithState(std::string_view state, int& stateIndex) const;

    std::vector<Layer> layers_;
    std::vector<float> params_;
    std::vector<BoundClip> bound_;
    std::shared_ptr<AnimationControllerAsset> tracksController_; ///< the pair bound_ was found for
    std::shared_ptr<Avatar> tracksAvatar_;
    std::vector<KeptTracks> kept_;
    size_t nextEvicted_ = 0;
    std::shared_ptr<AnimationControllerAsset> boundController_;
    std::shared_ptr<Avatar> boundAvatar_;
    uint32_t epoch_ = 0; ///< bumped when the controller is bound again
};

} // namespace engine

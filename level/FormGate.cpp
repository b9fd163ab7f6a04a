/*
 * Opens and shuts a blocker as player forms enter and leave a volume. Entries by allowed forms
 * raise inside_, their leaves lower it, and the blocker returns at zero; any other form clears the
 * count and shuts the way at once. Once smashed_ is set, both zone handlers ignore further calls.
 */
#include "level/FormGate.h"
#include "engine/core/ClassBuilder.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UiText.h"

using namespace engine;

void FormGate::describe(ClassBuilder<FormGate>& c) {
    c.fields(FIELD(forms), FIELD(blocker), FIELD(smash), FIELD(effect), FIELD(sound), FIELD(hint), FIELD(hinttext))
        .ops(OP(hidehint));
}

void FormGate::onFirstFrame() {
    if (effect) effect->setActive(false);
    // A level's content is a template made before the scene's panels exist: its gates find
    // the gameplay controls' hint line by name.
    if (!hint)
        if (SceneObject* line = world().findByName(kHintObject, true)) hint = line->getComponent<UiText>();
}

SceneObject* FormGate::formOf(Collider& other) {
    // Climbs from the collider's own object, so a collider on a child part still finds its form.
    for (SceneObject* o = &other.object(); o; o = o->parent())
        if (o->compareTag("Player")) return o;
    return nullptr;
}

bool FormGate::letsThrough(const SceneObject& form) const {
    for (const std::string& name : forms)
        if (name == form.name()) return true;
    return false;
}

bool FormGate::isOpen() const { return !blocker || !blocker->activeSelf(); }

void FormGate::onZoneEntered(Collider& other) {
    SceneObject* form = formOf(other);
    if (!form || smashed_) return;
    if (!letsThrough(*form)) {
        // A wrong form (also one transformed inside the volume) finds the way shut.
        inside_ = 0;
        if (blocker) blocker->setActive(true);
        if (hint && !hinttext.empty()) {
            hint->text = hinttext;
            hint->object().setActive(true);
            invoke(&FormGate::hidehint, kHintSeconds);
        }
        return;
    }
    // Counted before the open test, so an entry through an open gate needs its own leave: after
    // two entries, one leave keeps it open.
    ++inside_;
    // A gate without a blocker counts as open, so effect and sound are skipped.
    if (isOpen()) return;
    if (blocker) blocker->setActive(false);
    if (effect) effect->setActive(true);
    if (sound)
        if (auto* player = object().component<AudioPlayer>()) player->playOneShot(sound);
    smashed_ = smash;
}

void FormGate::onZoneLeft(Collider& other) {
    SceneObject* form = formOf(other);
    // The zero test drops a leave whose entry was cleared by a wrong form, which keeps the count
    // from going negative.
    if (!form || smashed_ || !letsThrough(*form) || inside_ == 0) return;
    if (--inside_ == 0 && blocker) blocker->setActive(true);
}

void FormGate::hidehint() {
    if (hint) hint->object().setActive(false);
}

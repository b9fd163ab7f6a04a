/*
 * Runs the intro as a chain in which the end of one tween starts the next step, except that the
 * animals' run is followed by a timed call. Each chained callback holds a Ref to the story and
 * tests it first, so an end that arrives after the component is gone does nothing. Deactivation
 * stops the chain at whichever link it has reached.
 */
#include "level/Story.h"

#include "engine/core/ClassBuilder.h"
#include "engine/kits/tween/TweenService.h"

using namespace engine;

void Story::describe(ClassBuilder<Story>& c) {
    c.fields(FIELD(flyObject), FIELD(storyCamera), FIELD(cameraRot), FIELD(storyPanel), FIELD(skipPanel),
             FIELD(animals), FIELD(staticRobots), FIELD(players))
        .ops(OP(StoryCutscene), OP(ActivatePlayer));
}

void Story::onFirstFrame() { StoryCutscene(); }

void Story::StoryCutscene() {
    Ref<Story> self(this);
    TweenService::moveLocalX(*flyObject, -82.4f, 15.0f).onComplete([self] {
        if (self) self->descend();
    });
}

void Story::descend() {
    Ref<Story> self(this);
    TweenService::moveLocalY(*flyObject, -35.0f, 7.0f).onComplete([self] {
        if (self) self->runAnimals();
    });
}

void Story::runAnimals() {
    for (auto& animal : animals) {
        animal->setActive(true);
        ObjectRef runner = animal;
        TweenService::moveLocalX(*animal, -90.0f, 6.5f).onComplete([runner] {
            if (runner) runner->setActive(false);
        });
    }
    // Half a second after the 6.5 s runs end; being a timer, it also fires when there are no
    // animals. Counted from the first frame, the flight and descent take 22 s, so this falls at
    // about 29 s.
    invoke(&Story::ActivatePlayer, 7.0f);
}

void Story::ActivatePlayer() {
    storyPanel->setActive(false);
    skipPanel->setActive(true);
    TweenService::moveLocalY(*storyCamera, 33.0f, 0.1f);
    TweenService::moveLocalX(*storyCamera, 3.38f, 0.1f);
    Ref<Story> self(this);
    // Of the three camera tweens only this one hands over, because it lasts longest: 2 s against
    // 0.1 s for the moves.
    TweenService::rotateLocalTo(*storyCamera, cameraRot, 2.0f).onComplete([self] {
        if (self) self->handOver();
    });
}

void Story::handOver() {
    for (auto& robot : staticRobots) robot->setActive(false);
    players->setActive(true);
}

void Story::onDeactivate() {
    // Pausing holds every move and its callback, so a skipped intro stays where it was; the
    // camera swing waiting to start is dropped with it.
    cancelInvoke(&Story::ActivatePlayer);
    if (flyObject) TweenService::pause(*flyObject);
    if (storyCamera) TweenService::pause(*storyCamera);
    for (auto& animal : animals)
        if (animal) TweenService::pause(*animal);
}

#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"
#include "engine/core/CheckedArray.h"
#include "menus/services/OpponentReport.h"

/// Brings a level's opponents in one after another: the first enemy and the first "Extra"
/// when the level starts, then the next of a list each time one of that kind dies, until
/// the list is used up. Any death of the kind advances its list. It is the level's
/// OpponentReport: deaths report to it from wherever they happen.
class enemycounter : public engine::GameComponent, public OpponentReport {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    /// The level's counter, set at its first frame.
    static engine::GameStatic<engine::Ref<enemycounter>> instance;

    int counter = 0;      ///< index of the last enemy brought in
    int extracounter = 0; ///< index of the last "Extra" brought in
    engine::CheckedArray<ObjectRef> enemies;
    engine::CheckedArray<ObjectRef> extras;

    static void describe(engine::ClassBuilder<enemycounter>& c);
    void onFirstFrame() override;
    void onDestroy() override;

    void deadcounter() override;
    void deadcounterextra() override;
};

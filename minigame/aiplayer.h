#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class PlayerController1;
class enemCtr;

/// A computer contestant of the bonus race: runs forward while the doll sings, freezes when
/// it looks, is now and then caught anyway (one red phase in three) and shot, is shot when
/// the time runs out before it finished, and celebrates at the finish.
class aiplayer : public engine::GameComponent {
public:
    engine::Ref<PlayerController1> pc;
    engine::Ref<enemCtr> ec;
    float speed = 3.0f;      ///< m/s forward in green phases
    bool firsttime = false;  ///< the first green frame has started the run animation
    float a = 1.0f;          ///< animation speed in green phases
    bool die = false;        ///< caught: it will be shot
    bool onetime = false;    ///< stayordie already started in this red phase
    bool win = false;        ///< reached the finish
    bool femal = false;      ///< cries "hit1" when shot, else "hit2"

    static constexpr float kRemoveAfter = 7.0f; ///< s a shot contestant lies before it goes

    static void describe(engine::ClassBuilder<aiplayer>& c);

    void onFirstFrame() override;
    void onFrame() override;
    void onContact(const engine::Contact& contact) override;

    engine::Routine stayordie();
};

#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class PlayerController1;

/// The watcher doll at the far end of the track. Once the race runs it repeats a cycle:
/// green (faces away and sings "enem"), then red (turns toward the runners, searches, turns
/// back). `animcor` is set through the whole red phase; whoever moves then is shot. Over the
/// first five cycles the song rises in pitch, the green phase shortens and the turns speed
/// up; from the sixth cycle on they stay as they are. The cycle stops when the race is over
/// for the runner.
class enemCtr : public engine::GameComponent {
public:
    engine::Ref<PlayerController1> pc;
    float mytimer = 0.0f;    ///< s left of the green phase; the data value is the first one's length
    bool firsttime = false;  ///< the current green phase has begun (lights set, song started)
    bool endcount = false;   ///< the green countdown ran out in this cycle
    bool startturn = false;  ///< the search is over; turning back
    bool animcor = false;    ///< red phase: from the turn toward the runners until back
    int i = 0;               ///< cycle number, up to 5
    float a = 1.0f;          ///< pitch of the next song; the green phase is 4.7 / a s

    static constexpr float kTurnRate = 75.0f;        ///< degrees per second per cycle number
    static constexpr float kFacingRunners = 181.0f;  ///< the turn toward the runners stops here
    static constexpr float kFacingAway = 349.0f;     ///< the turn back ends the cycle here
    static constexpr float kGreenLength = 4.7f;      ///< s, divided by the song pitch

    static void describe(engine::ClassBuilder<enemCtr>& c);

    void onFirstFrame() override;
    void onFrame() override;
    engine::Routine singagain();

    /// The doll's heading: its yaw in degrees, 0..360.
    float heading() const;

private:
    void setHeading(float deg);
    void setLights(bool green, bool red);
};

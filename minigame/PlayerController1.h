#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class RigidBody;
class VirtualJoystick;
} // namespace engine

/// The bonus race's runner. It steers by the stick while the race runs, freezes in
/// mid-stride whenever the stick is centred, is shot when the stick moves while the doll is
/// looking (or when the time is up), and at the finish celebrates and is paid 5000 "Cash".
class PlayerController1 : public engine::GameComponent {
public:
    engine::Ref<engine::RigidBody> thisRigidbody;
    engine::Ref<engine::VirtualJoystick> joystick;
    float moveSpeed = 250.0f;  ///< velocity = stick × moveSpeed × physics step (m/s)
    float RotSpeed = 0.0f;     ///< kept for the data; turning is immediate
    float maxX = 10.0f;        ///< world x stays in [-maxX, maxX] (m)
    float maxZ = 50.0f;        ///< world z stays in [-maxZ, maxZ] (m)

private:
    bool move = false;  ///< the stick was off centre in the last frame

public:
    /// Gates the velocity update; set at the first frame.
    static engine::GameStatic<bool> canMove;
    bool GmRun = false;  ///< the race is running (the HUD's start button sets it)
    bool die = false;    ///< caught or out of time; never cleared
    bool chwya = false;  ///< frozen for the death sequence; never cleared
    bool win = false;    ///< reached the finish; never cleared

    static constexpr int kPrize = 5000; ///< "Cash" paid at the finish

    static void describe(engine::ClassBuilder<PlayerController1>& c);

    void onFirstFrame() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onContact(const engine::Contact& contact) override;

    engine::Routine dieplayer();
    engine::Routine winplayer();

    bool moving() const { return move; }
    /// The race is over for the runner: it reached the finish, or it was caught.
    bool finished() const { return win || die; }

private:
    void handleStick();
    float h() const;
    float v() const;
};

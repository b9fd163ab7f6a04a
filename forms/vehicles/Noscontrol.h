#pragma once
#include "engine/core/GameComponent.h"

/// The boost buttons' bindings. Most do nothing; `brake` is kept but nothing reads it.
class Noscontrol : public engine::GameComponent {
public:
    static void describe(engine::ClassBuilder<Noscontrol>& c);
    void Spdup() {}
    void Spdup1() {}
    void SpeedUpp(float) {}
    /// Schedules Spdup1 after 0.5 s.
    void Spdup2() { invoke("Spdup1", 0.5f); }
    void Spddown() { brake = true; }
    void Spddown1() { brake = false; }
    bool braking() const { return brake; }

private:
    bool brake = false;
};

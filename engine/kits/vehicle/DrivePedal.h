#pragma once
#include <string>

#include "engine/core/GameComponent.h"
#include "engine/ui/UiPointer.h"

namespace engine {

/// One on-screen driving button. While a finger holds it, the named input `axis` reads
/// `value` (an override that wins over keys and sticks); lifting the finger, or the button
/// going away, lets go. `action` "fire" instead holds the fire of the MobileDriveControls
/// above it (its wstart on press, wexit on release).
///
/// Typical buttons: gas ("Vertical", 1), brake ("Vertical", -1), left / right ("Horizontal",
/// -1 / 1), up / down ("Lift", 1 / -1), look back ("LookBack", 1).
class DrivePedal : public GameComponent, public UiPointerReceiver {
public:
    std::string action = "axis"; ///< "axis" or "fire"
    std::string axis = "Vertical";
    float value = 1.0f;

    static void describe(ClassBuilder<DrivePedal>& c);

    void press();
    void release();
    bool held() const { return held_; }

    void onPointerDown(const UiPointerEvent& e) override { press(); }
    void onPointerUp(const UiPointerEvent& e, bool inside) override { release(); }
    void onDeactivate() override { release(); }

private:
    bool held_ = false;
};

} // namespace engine

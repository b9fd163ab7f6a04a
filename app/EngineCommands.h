#pragma once
#include <memory>

namespace engine {
class World;
}
class AutomationConsole;
class Platform;

/// The console commands of the input backend: `axis NAME VALUE` (VALUE `clear` gives the
/// axis back to the devices) and `key NAME down|up`. Safe to call more than once.
void registerEngineConsoleCommands();

/// While it lives, lines typed into the debug overlay's prompt run on a console of this
/// world (and the overlay shows their output).
class OverlayConsoleLink {
public:
    OverlayConsoleLink(engine::World& world, Platform* platform);
    ~OverlayConsoleLink();
    OverlayConsoleLink(const OverlayConsoleLink&) = delete;
    OverlayConsoleLink& operator=(const OverlayConsoleLink&) = delete;

private:
    std::unique_ptr<AutomationConsole> console_;
};

#pragma once
#include <SDL.h>

namespace testsupport {

/// The events a keyboard, a gamepad and the window send, built as SDL builds them, so that a
/// test reaches the game the way a player does.

/// A key by its place on the keyboard: no character, so a layout cannot move it.
inline SDL_Event keyEvent(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDLK_UNKNOWN;
    return e;
}

inline SDL_Event padEvent(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = Uint8(button);
    return e;
}

inline SDL_Event windowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = Uint8(what);
    return e;
}

} // namespace testsupport

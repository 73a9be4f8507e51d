#pragma once
// Host events put into SDL's queue, as the window system would deliver them, for the tests
// of the window backends.
#include <SDL2/SDL.h>

namespace zota::test {

inline void push_key(SDL_Keycode key, Uint16 modifiers) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = modifiers;
    SDL_PushEvent(&e);
}

// Typed text in UTF-8, as the host's text input gives it.
inline void push_text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
}

// SDL_MOUSEMOTION to window pixel (x, y), or a button going down or up there.
inline void push_mouse(Uint32 type, int x, int y, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
    }
    SDL_PushEvent(&e);
}

}  // namespace zota::test

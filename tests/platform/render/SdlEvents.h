// SDL events built by hand, as the window's queue would deliver them to the desktop back end.
#pragma once

#include <SDL2/SDL.h>

namespace sdltest {

inline SDL_Event WindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

}  // namespace sdltest

/*
 * Empties SDL's queue, running every handler on one event before fetching the next.
 */
#include "platform/sdl/sdl_events.h"

#include <SDL2/SDL.h>

namespace redline {

void SdlEventPump::PollInput() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        for (auto& handler : handlers_) handler(event);
}

}  // namespace redline

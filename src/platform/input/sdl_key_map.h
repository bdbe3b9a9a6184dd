#pragma once
// From SDL's key symbols and buttons to the input layer's codes.

#include <SDL2/SDL.h>

#include "platform/input/key_code.h"

namespace redline {

/// The key code of an SDL key symbol (the key as labelled in the current layout); None for keys
/// the game has no name for.
KeyCode KeyCodeFromSdl(SDL_Keycode sym);
/// The mouse button number (0 left, 1 right, 2 middle, 3.. side buttons), or -1.
int MouseButtonFromSdl(Uint8 button);
/// The raw pad button number 0..19 of an SDL game-controller button (see game_pad.h), or -1.
int PadButtonFromSdl(int button);

}  // namespace redline

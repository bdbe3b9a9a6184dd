// Typing into text fields from SDL: text input events carry what the keyboard (or an input
// method) produced, key presses give the editing keys with key repeat.

#include <SDL2/SDL.h>

#include "platform/sdl/sdl_events.h"
#include "platform/ui/ui_system.h"

namespace redline {
namespace {

bool EditingKey(SDL_Keycode key, UiKey& out) {
    switch (key) {
        case SDLK_BACKSPACE: out = UiKey::Backspace; return true;
        case SDLK_DELETE: out = UiKey::Delete; return true;
        case SDLK_LEFT: out = UiKey::Left; return true;
        case SDLK_RIGHT: out = UiKey::Right; return true;
        case SDLK_HOME: out = UiKey::Home; return true;
        case SDLK_END: out = UiKey::End; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = UiKey::Return; return true;
        case SDLK_ESCAPE: out = UiKey::Escape; return true;
        default: return false;
    }
}

}  // namespace

void UiSystem::OpenTextInput(SdlEventPump& pump) {
    // SDL starts with text input on; it is on only while a field is edited.
    SDL_StopTextInput();
    SetTextInputHook([](bool on) {
        if (on) SDL_StartTextInput();
        else SDL_StopTextInput();
    });
    pump.AddHandler([this](const SDL_Event& e) {
        if (!TextInputRequested()) return;
        if (e.type == SDL_TEXTINPUT) {
            TypeText(e.text.text);
        } else if (e.type == SDL_KEYDOWN) {
            UiKey key;
            if (EditingKey(e.key.keysym.sym, key)) PressKey(key);
        }
    });
}

}  // namespace redline

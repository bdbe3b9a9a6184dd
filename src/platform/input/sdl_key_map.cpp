/*
 * Turns the numbers SDL puts in its events into the numbers the input layer uses, with no state,
 * so equal input gives equal output. Keyboard symbols go through range checks first, for runs that
 * are consecutive in both numberings, and what is left falls to a switch. Mouse buttons use a
 * switch and pad buttons a table, because their orders differ between the two sides. Input without
 * a counterpart comes back as KeyCode::None or -1, which callers have to check before using the
 * result as an index.
 */
#include "platform/input/sdl_key_map.h"

#include <array>

namespace redline {
namespace {

KeyCode Offset(KeyCode first, int n) {
    return static_cast<KeyCode>(static_cast<int>(first) + n);
}

// Handles the keys that do not form a matching run in both enums, one case each. It is the last
// step of KeyCodeFromSdl, so its default decides the result for unknown keys.
KeyCode SpecialKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_CLEAR:
            return KeyCode::Clear;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_PAUSE:
            return KeyCode::Pause;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        // Kept apart from Return, so code that accepts either Enter key has to test both codes.
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS:
            return KeyCode::KeypadEquals;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        // SDL has one symbol for the key that is Num Lock on PC keyboards and Clear on Mac ones;
        // it is reported as Numlock, while SDLK_CLEAR above is a different symbol.
        case SDLK_NUMLOCKCLEAR:
            return KeyCode::Numlock;
        case SDLK_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDLK_SCROLLLOCK:
            return KeyCode::ScrollLock;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        // SDL's GUI keys are the Windows keys on a PC keyboard and the Command keys on a Mac.
        case SDLK_RGUI:
            return KeyCode::RightCommand;
        case SDLK_LGUI:
            return KeyCode::LeftCommand;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_PRINTSCREEN:
            return KeyCode::Print;
        default:
            return KeyCode::None;
    }
}

}  // namespace

// Tests the runs first and leaves single keys to SpecialKey. For example SDLK_c is 'c', 99 - 97 =
// 2 places after SDLK_a, and becomes the code two places after KeyCode::A.
KeyCode KeyCodeFromSdl(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return Offset(KeyCode::A, sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return Offset(KeyCode::Alpha0, sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return Offset(KeyCode::F1, sym - SDLK_F1);
    // F13 needs its own run because SDL's symbols for F1 to F12 and for F13 onwards are two
    // separate blocks. F16 and above match no case and end as None.
    if (sym >= SDLK_F13 && sym <= SDLK_F15) return Offset(KeyCode::F13, sym - SDLK_F13);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return Offset(KeyCode::Keypad1, sym - SDLK_KP_1);
    // SDL numbers keypad 0 after keypad 9, not before 1, so it cannot be part of the run above.
    if (sym == SDLK_KP_0) return KeyCode::Keypad0;
    return SpecialKey(sym);
}

// SDL counts left, middle, right as 1, 2, 3, so the last two swap places here as well as moving
// down to a base of 0.
int MouseButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            // Further side buttons just shift down by one: 6 gives 5 and 7 gives 6. Button 0 and
            // those from 8 up give -1.
            return button >= 6 && button <= 7 ? button - 1 : -1;
    }
}

// The table's order must follow SDL's enum exactly. An std::array initialiser with too few values
// still compiles and fills the rest with 0, the number of A, so each button SDL defines needs its
// own entry.
int PadButtonFromSdl(int button) {
    // Indexed by SDL_GameControllerButton; the numbers are the layout in game_pad.h.
    static constexpr std::array<int, SDL_CONTROLLER_BUTTON_MAX> table = {
        0,               // A
        1,               // B
        2,               // X
        3,               // Y
        6,               // back
        10,              // guide
        7,               // start
        8,               // left stick
        9,               // right stick
        4,               // left shoulder
        5,               // right shoulder
        11,              // d-pad up
        12,              // d-pad down
        13,              // d-pad left
        14,              // d-pad right
        15,              // misc
        16, 17, 18, 19,  // paddles
        -1,              // touchpad click
    };
    // Rejects SDL's invalid button, which is -1, before the cast to size_t would turn it into a
    // huge index.
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return -1;
    return table[static_cast<size_t>(button)];
}

}  // namespace redline

#pragma once
// Key codes: keyboard keys, mouse buttons and game-pad buttons, named the way scene files and
// resources/input.json name them ("LeftShift", "Return", "Mouse0", "JoystickButton7").
//
// Mouse0..Mouse6 are the mouse buttons (0 left, 1 right, 2 middle, then the side buttons).
// JoystickButton0..19 are the raw buttons of any connected game pad, Joystick1Button0..19 those
// of pad 1 only; game_pad.h lists which control each number is.

#include <string_view>

#include "platform/core/enum_names.h"

namespace redline {

// clang-format off
REDLINE_ENUM(KeyCode,
    None, Backspace, Delete, Tab, Clear, Return, Pause, Escape, Space, Keypad0, Keypad1, Keypad2,
    Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9, KeypadPeriod, KeypadDivide,
    KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter, KeypadEquals, UpArrow, DownArrow,
    RightArrow, LeftArrow, Insert, Home, End, PageUp, PageDown, F1, F2, F3, F4, F5, F6, F7, F8,
    F9, F10, F11, F12, F13, F14, F15, Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6,
    Alpha7, Alpha8, Alpha9, Quote, Comma, Minus, Period, Slash, Semicolon, Equals, LeftBracket,
    Backslash, RightBracket, BackQuote, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S,
    T, U, V, W, X, Y, Z, Numlock, CapsLock, ScrollLock, RightShift, LeftShift, RightControl,
    LeftControl, RightAlt, LeftAlt, RightCommand, LeftCommand, Menu, Print, Mouse0, Mouse1,
    Mouse2, Mouse3, Mouse4, Mouse5, Mouse6, JoystickButton0, JoystickButton1, JoystickButton2,
    JoystickButton3, JoystickButton4, JoystickButton5, JoystickButton6, JoystickButton7,
    JoystickButton8, JoystickButton9, JoystickButton10, JoystickButton11, JoystickButton12,
    JoystickButton13, JoystickButton14, JoystickButton15, JoystickButton16, JoystickButton17,
    JoystickButton18, JoystickButton19, Joystick1Button0, Joystick1Button1, Joystick1Button2,
    Joystick1Button3, Joystick1Button4, Joystick1Button5, Joystick1Button6, Joystick1Button7,
    Joystick1Button8, Joystick1Button9, Joystick1Button10, Joystick1Button11, Joystick1Button12,
    Joystick1Button13, Joystick1Button14, Joystick1Button15, Joystick1Button16, Joystick1Button17,
    Joystick1Button18, Joystick1Button19)
// clang-format on

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Joystick1Button19) + 1;
inline constexpr int kMouseButtonCount = 7;
inline constexpr int kPadButtonCount = 20;

/// The key code of mouse button `button` (0..6).
constexpr KeyCode MouseButtonKey(int button) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}
/// The key code of raw button `button` (0..19) of any pad, or of pad 1 when `padOne`.
constexpr KeyCode PadButtonKey(int button, bool padOne = false) {
    const KeyCode first = padOne ? KeyCode::Joystick1Button0 : KeyCode::JoystickButton0;
    return static_cast<KeyCode>(static_cast<int>(first) + button);
}

}  // namespace redline

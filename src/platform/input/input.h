#pragma once
// Input: what the player is doing, read by the game through static functions on the running
// engine's InputSystem. Everything is as of the start of the current frame; "Down" and "Up" are
// true on exactly the one frame a key or button went down or came up.
//
// Screen positions are in pixels with the origin at the bottom left and y up.

#include <span>
#include <string_view>

#include "platform/input/key_code.h"
#include "platform/input/touch.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace redline {

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// Keeps a handled press from everyone who reads the key later in this frame (see
    /// InputState::UseKey). UseButton does it for every key of a named button.
    static void UseKey(KeyCode key);
    static void UseButton(std::string_view name);
    /// Any key, mouse button or pad button held.
    static bool AnyKey();
    /// Any key, mouse button or pad button went down this frame.
    static bool AnyKeyDown();

    /// A named axis of the input settings, -1..1 (mouse axes: movement times sensitivity).
    /// An unknown name logs one message and reads 0.
    static float GetAxis(std::string_view name);
    /// The same without keyboard smoothing.
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    /// Mouse button 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();
    /// Wheel notches this frame; y positive away from the user.
    static Vector2 MouseScrollDelta();

    static int TouchCount();
    /// Touch `index` (0 .. TouchCount()-1) in the order the fingers came down.
    static Touch GetTouch(int index);
    static std::span<const Touch> Touches();
    /// Whether the left mouse button acts as one touch while no finger is down (on by default).
    static bool SimulateTouchWithMouse();
    static void SetSimulateTouchWithMouse(bool on);

    /// Device acceleration in g, in the device's axes: lying flat face up (0, 0, -1); right edge
    /// down gives positive x. Emulated on desktops (see input_system.h).
    static Vector3 Acceleration();

    /// Connected game pads.
    static int PadCount();
};

}  // namespace redline

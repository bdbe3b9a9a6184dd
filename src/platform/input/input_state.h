#pragma once
// InputState: what the input devices say this frame, whoever feeds it (SDL, a scripted timeline,
// a test). Changes arrive as transitions; BeginFrame() starts a new frame by clearing the
// "went down / went up this frame" flags, the mouse movement and the ended touches.

#include <array>
#include <span>
#include <vector>

#include "platform/input/game_pad.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace redline {

class InputState {
public:
    void BeginFrame();

    // ---- changes ----
    void SetKey(KeyCode key, bool down);
    /// Mouse button 0..6. `emulateTouch`: button 0 may stand in for a touch (see MouseAsTouch);
    /// false for mouse events the system made from a real touch.
    void SetMouseButton(int button, bool down, bool emulateTouch = true);
    /// Moves the pointer to `position` (pixels, origin bottom left) and adds the movement.
    void MoveMouse(Vector2 position);
    /// Moves the pointer to `position` with a movement the device measured itself.
    void MoveMouse(Vector2 position, Vector2 delta);
    /// Adds relative pointer movement without a known position (pixels, y up).
    void AddMouseMovement(Vector2 delta);
    /// Scroll wheel notches: y positive away from the user, x positive to the right.
    void Scroll(Vector2 notches);

    void SetPadConnected(int pad, bool connected);
    /// Raw pad button 0..19 of pad slot `pad` (0 = pad 1); drives both key codes of it.
    void SetPadButton(int pad, int button, bool down);
    /// Stick -1..1 (right and up positive), trigger 0..1; `Triggers` cannot be set.
    void SetPadAxis(int pad, PadAxis axis, float value);

    /// A finger touched at `position`; returns its finger id.
    int BeginTouch(Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void EndTouch(int fingerId, bool canceled = false);

    /// Device acceleration in units of g (lying flat, face up: (0, 0, -1)).
    void SetAcceleration(const Vector3& g) { acceleration_ = g; }

    /// Whether mouse button 0 acts as one touch while no finger is down. On by default.
    void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    bool MouseAsTouch() const { return mouseAsTouch_; }
    /// The finger id of the touch mouse button 0 stands in for right now, or -1.
    int MouseTouchFingerId() const { return mouseFinger_; }

    /// Marks `key` as handled for the rest of this frame: until the next BeginFrame it reads as
    /// neither held nor gone down, so an interface that acted on a press keeps it from the game.
    void UseKey(KeyCode key) { keys_[Index(key)].used = true; }

    // ---- queries ----
    bool Key(KeyCode key) const { return keys_[Index(key)].held && !keys_[Index(key)].used; }
    bool KeyDown(KeyCode key) const { return keys_[Index(key)].down && !keys_[Index(key)].used; }
    bool KeyUp(KeyCode key) const { return keys_[Index(key)].up; }
    /// Any key, mouse button or pad button held / went down this frame.
    bool AnyKey() const { return heldCount_ > 0; }
    bool AnyKeyDown() const { return anyDown_; }

    Vector2 MousePosition() const { return mousePosition_; }
    Vector2 MouseDelta() const { return mouseDelta_; }
    Vector2 ScrollDelta() const { return scroll_; }

    bool PadConnected(int pad) const { return pads_[pad].connected; }
    int PadCount() const;
    /// The control's value on pad slot `pad`, 0 for a pad that is not connected.
    float PadAxisValue(int pad, PadAxis axis) const;
    /// Of all connected pads, the value of largest magnitude.
    float AnyPadAxisValue(PadAxis axis) const;

    std::span<const Touch> Touches() const { return touches_; }
    Vector3 Acceleration() const { return acceleration_; }

private:
    struct KeyFlags {
        bool held = false;
        bool down = false;
        bool up = false;
        bool used = false;
    };
    struct Pad {
        bool connected = false;
        std::array<bool, kPadButtonCount> buttons{};
        std::array<float, kPadAxisCount> axes{};
    };

    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    Touch* FindTouch(int fingerId);
    void RefreshAnyPadButton(int button);
    bool MouseTouchActive() const;

    std::array<KeyFlags, kKeyCodeCount> keys_{};
    int heldCount_ = 0;
    bool anyDown_ = false;
    Vector2 mousePosition_;
    Vector2 mouseDelta_;
    Vector2 scroll_;
    std::array<Pad, kMaxPads> pads_{};
    std::vector<Touch> touches_;
    /// The touch that mouse button 0 stands in for, or -1.
    int mouseFinger_ = -1;
    bool mouseAsTouch_ = true;
    Vector3 acceleration_{0, 0, -1};
};

}  // namespace redline

/*
 * Turns device transitions into per-frame input state. Setters may run several times between two
 * BeginFrame calls: key edges are latched and movement is summed, so nothing depends on how many
 * events a frame brings. Mouse and pad buttons all end in SetKey, which keeps the edge flags and
 * the held count in one place. Mouse button 0 can also own an entry in the touch list, tracked by
 * mouseFinger_, until it is released or a real finger arrives.
 */
#include "platform/input/input_state.h"

#include <algorithm>
#include <cmath>

#include "platform/base/assert.h"

namespace redline {

void InputState::BeginFrame() {
    for (KeyFlags& k : keys_) k.down = k.up = false;
    anyDown_ = false;
    mouseDelta_ = Vector2::Zero();
    scroll_ = Vector2::Zero();
    // Ended and canceled touches are dropped here rather than in EndTouch, so the game gets one
    // frame in which to see the final phase.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::Zero();
    }
}

void InputState::SetKey(KeyCode key, bool down) {
    KeyFlags& k = keys_[Index(key)];
    // Repeats are ignored, which keeps heldCount_ balanced and stops an auto-repeated press from
    // raising a second down edge. A press and release within one frame leave both down and up set,
    // with held false.
    if (down == k.held || key == KeyCode::None) return;
    k.held = down;
    if (down) {
        k.down = true;
        anyDown_ = true;
        ++heldCount_;
    } else {
        k.up = true;
        --heldCount_;
    }
}

bool InputState::MouseTouchActive() const {
    return mouseFinger_ >= 0;
}

void InputState::SetMouseButton(int button, bool down, bool emulateTouch) {
    REDLINE_ASSERT(button >= 0 && button < kMouseButtonCount, "mouse button out of range");
    SetKey(MouseButtonKey(button), down);
    if (button != 0 || !emulateTouch) return;
    if (down && mouseAsTouch_ && !MouseTouchActive() && touches_.empty()) {
        // BeginTouch sees mouseFinger_ still at -1 here, so it does not cancel the touch being
        // made.
        mouseFinger_ = BeginTouch(mousePosition_);
    } else if (!down && MouseTouchActive()) {
        EndTouch(mouseFinger_);
        mouseFinger_ = -1;
    }
}

void InputState::MoveMouse(Vector2 position) {
    // The difference must be taken before the overload below overwrites mousePosition_. Moves from
    // (10, 10) to (15, 10) to (15, 14) in one frame sum to (5, 4).
    MoveMouse(position, position - mousePosition_);
}

void InputState::MoveMouse(Vector2 position, Vector2 delta) {
    mouseDelta_ += delta;
    mousePosition_ = position;
    if (MouseTouchActive()) MoveTouch(mouseFinger_, position);
}

void InputState::AddMouseMovement(Vector2 delta) {
    mouseDelta_ += delta;
}

void InputState::Scroll(Vector2 notches) {
    scroll_ += notches;
}

void InputState::SetPadConnected(int pad, bool connected) {
    REDLINE_ASSERT(pad >= 0 && pad < kMaxPads, "pad slot out of range");
    if (!connected) {
        // A pad pulled out lets go of everything it held.
        for (int b = 0; b < kPadButtonCount; ++b) SetPadButton(pad, b, false);
        pads_[pad].axes.fill(0);
    }
    pads_[pad].connected = connected;
}

void InputState::SetPadButton(int pad, int button, bool down) {
    REDLINE_ASSERT(pad >= 0 && pad < kMaxPads, "pad slot out of range");
    REDLINE_ASSERT(button >= 0 && button < kPadButtonCount, "pad button out of range");
    // Input from a slot marks its pad connected, even without a SetPadConnected call; a release
    // does not, so the disconnect loop can use this method.
    if (down) pads_[pad].connected = true;
    pads_[pad].buttons[button] = down;
    if (pad == 0) SetKey(PadButtonKey(button, true), down);
    RefreshAnyPadButton(button);
}

// The shared key code is held while at least one pad holds the button. A second pad pressing it
// gives no new down edge, and the up edge comes when the last one lets go.
void InputState::RefreshAnyPadButton(int button) {
    bool held = false;
    for (const Pad& p : pads_) held = held || p.buttons[button];
    SetKey(PadButtonKey(button), held);
}

void InputState::SetPadAxis(int pad, PadAxis axis, float value) {
    REDLINE_ASSERT(pad >= 0 && pad < kMaxPads, "pad slot out of range");
    REDLINE_ASSERT(axis != PadAxis::Triggers, "the Triggers axis is derived, not set");
    pads_[pad].connected = true;
    pads_[pad].axes[static_cast<size_t>(axis)] = value;
}

int InputState::PadCount() const {
    return static_cast<int>(
        std::count_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.connected; }));
}

float InputState::PadAxisValue(int pad, PadAxis axis) const {
    const Pad& p = pads_[pad];
    if (!p.connected) return 0;
    // With the right trigger at 1 and the left at 0.25 this reads 0.75.
    if (axis == PadAxis::Triggers)
        return p.axes[static_cast<size_t>(PadAxis::RightTrigger)] -
               p.axes[static_cast<size_t>(PadAxis::LeftTrigger)];
    return p.axes[static_cast<size_t>(axis)];
}

float InputState::AnyPadAxisValue(PadAxis axis) const {
    float best = 0;
    for (int pad = 0; pad < kMaxPads; ++pad) {
        const float v = PadAxisValue(pad, axis);
        // Compares magnitudes but keeps the sign: -0.8 beats 0.5. On a tie the lower slot wins.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

// Skips finished touches, so late moves or ends for them do nothing. The pointer is valid only
// until touches_ next changes size.
Touch* InputState::FindTouch(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended &&
            t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

int InputState::BeginTouch(Vector2 position) {
    // A real finger takes over from the mouse's stand-in touch.
    if (MouseTouchActive()) {
        EndTouch(mouseFinger_, true);
        mouseFinger_ = -1;
    }
    // Takes the lowest id not in the list: with 0 and 2 present, 1. A touch that finished this
    // frame still occupies its id.
    int id = 0;
    while (std::any_of(touches_.begin(), touches_.end(),
                       [id](const Touch& t) { return t.fingerId == id; }))
        ++id;
    touches_.push_back({id, position, Vector2::Zero(), TouchPhase::Began});
    return id;
}

void InputState::MoveTouch(int fingerId, Vector2 position) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    // A touch that moves in its first frame stays Began, so the game cannot miss its start.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void InputState::EndTouch(int fingerId, bool canceled) {
    if (Touch* t = FindTouch(fingerId))
        t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

}  // namespace redline

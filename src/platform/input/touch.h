#pragma once
// One finger on the screen, as Input::GetTouch reports it.

#include "platform/core/enum_names.h"
#include "platform/math/vector2.h"

namespace redline {

/// Began: first frame of the touch. Moved: it moved this frame. Stationary: down, not moving.
/// Ended: lifted this frame (its last frame in the list). Canceled: the system took it away.
REDLINE_ENUM(TouchPhase, Began, Moved, Stationary, Ended, Canceled)

struct Touch {
    /// Stable for the life of the touch; the lowest number not in use when it began (from 0).
    int fingerId = 0;
    /// Screen pixels, origin at the bottom left, y up (as Input::MousePosition).
    Vector2 position;
    /// Movement since the last frame, in pixels.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace redline

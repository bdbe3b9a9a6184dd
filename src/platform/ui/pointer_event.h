#pragma once
// Pointer events of the user interface and the handler interfaces that receive them.
//
// A component receives an event by deriving from the matching handler (a behaviour usually does:
// `class UIButton : public Behaviour, public PointerDownHandler, public PointerUpHandler`).
// Each event goes to the top-most object under the pointer whose graphic takes hits, or, when
// that object has no handler of the kind, to its nearest ancestor that has one; every active and
// enabled handler on that object gets it.
//   down   the pointer went down (the mouse's left button, or a finger touched)
//   up     the pointer that went down on this object came up, wherever it is now
//   click  up over the same object that got the down, without a drag in between to another one
//   enter / exit  the pointer came over or left this object or one of its children (a touch
//          enters when it touches and exits when it lifts)
//   begin drag / drag / end drag  the pressed pointer moved more than a few pixels

#include <string_view>

#include "platform/math/vector2.h"

namespace redline {

class GameObject;

/// The id of the mouse pointer; touches use their finger ids, 0 and up.
inline constexpr int kMousePointerId = -1;

struct PointerEventData {
    int pointerId = kMousePointerId;
    /// Screen pixels, origin at the lower-left corner, y up.
    Vector2 position;
    /// Movement since the previous event of this pointer, in pixels.
    Vector2 delta;
    /// Where the pointer went down.
    Vector2 pressPosition;
    /// The object the hit landed on (it may be a child of the handler's object). Valid during the
    /// call only.
    GameObject* hitObject = nullptr;
    /// The object that got the down event, if any (valid during the call only).
    GameObject* pressObject = nullptr;
    /// True while the pointer drags (also during the up and click that end a drag).
    bool dragging = false;

    bool IsTouch() const { return pointerId >= 0; }
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& event) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& event) = 0;
};

/// Drags: OnBeginDrag once the pressed pointer moved past the drag threshold, OnDrag for every
/// move after that, OnEndDrag when it comes up.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData& event) = 0;
    virtual void OnEndDrag(const PointerEventData&) {}
};

/// Keys an editing control reacts to.
enum class UiKey { Backspace, Delete, Left, Right, Home, End, Return, Escape };

/// The selected object (the one with keyboard focus) gets OnSelect when it becomes selected and
/// OnDeselect when it stops being so; a press anywhere else deselects it.
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

/// Typed text and editing keys, delivered to the selected object.
class TextInputHandler {
public:
    virtual ~TextInputHandler() = default;
    /// UTF-8 text the player typed (one or more characters).
    virtual void OnTextInput(std::string_view utf8) = 0;
    virtual void OnKey(UiKey key) = 0;
};

}  // namespace redline

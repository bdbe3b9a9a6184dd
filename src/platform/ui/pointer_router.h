#pragma once
// PointerRouter: turns raw pointer downs, moves and ups into the interface's pointer events
// (see pointer_event.h) for each pointer on its own, so two fingers can hold two buttons.

#include <deque>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/math/vector2.h"
#include "platform/ui/pointer_event.h"

namespace redline {

class UiSystem;

class PointerRouter {
public:
    /// Pixels a pressed pointer must travel before a drag begins.
    static constexpr float kDragThreshold = 10.0f;

    explicit PointerRouter(UiSystem& ui) : ui_(ui) {}

    void Down(int id, Vector2 position);
    void Move(int id, Vector2 position);
    void Up(int id, Vector2 position, bool cancelled = false);
    /// True while the pointer's last known position was over a graphic that takes hits.
    bool IsOverUi(int id) const;
    bool IsDown(int id) const;
    /// Forgets every pointer (after a scene change nothing they pointed at is left).
    void Clear() { pointers_.clear(); }

private:
    struct Pointer {
        int id = 0;
        Vector2 position;
        Vector2 pressPosition;
        Vector2 lastDelta;
        bool pressed = false;
        bool dragging = false;
        bool eligibleForClick = false;
        Ref<GameObject> hit;
        Ref<GameObject> press;
        Ref<GameObject> drag;
        /// Objects the pointer is over, the hit first and then its ancestors.
        std::vector<Ref<GameObject>> hovered;
    };

    Pointer* Existing(int id);
    Pointer& Find(int id);
    PointerEventData EventFor(const Pointer& p) const;
    void Track(Pointer& p, Vector2 position);
    void UpdateHover(Pointer& p, GameObject* hit);
    void ExitAll(Pointer& p);
    void StepDrag(Pointer& p);

    UiSystem& ui_;
    // A deque keeps a pointer's entry in place while handlers run (they may press others).
    std::deque<Pointer> pointers_;
};

}  // namespace redline

/*
 * Turns raw pointer positions into hover, press, click, drag and focus events for interface
 * objects. Down, Move and Up record the position and the object hit through Track, then work out
 * hover and drag from them; a cancelled Up skips Track. A press picks the press and drag targets,
 * and later press and drag events go to these rather than to whatever lies under the pointer.
 * Targets are kept as Ref and read through Get when needed, because handlers can remove objects
 * between events.
 */
#include "platform/ui/pointer_router.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/ui/ui_system.h"

namespace redline {
namespace {

template <class Handler>
std::vector<Ref<Component>> HandlersOn(const GameObject& object) {
    std::vector<Ref<Component>> out;
    for (const auto& c : object.Components())
        if (dynamic_cast<Handler*>(c.get()) && c->IsAlive() && c->IsActiveAndEnabled())
            out.emplace_back(c.get());
    return out;
}

/// The object itself or its nearest ancestor that carries a handler of this kind.
template <class Handler>
GameObject* HandlerObject(GameObject* start) {
    for (GameObject* o = start; o; o = o->Parent())
        if (!HandlersOn<Handler>(*o).empty()) return o;
    return nullptr;
}

// The list is taken before the first call and each entry is checked again, so a component that an
// earlier handler disabled or destroyed is skipped.
template <class Handler, class Call>
void Send(GameObject* target, Call call) {
    if (!target) return;
    for (const Ref<Component>& ref : HandlersOn<Handler>(*target))
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<Handler*>(c));
}

}  // namespace

PointerRouter::Pointer* PointerRouter::Existing(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

PointerRouter::Pointer& PointerRouter::Find(int id) {
    if (Pointer* p = Existing(id)) return *p;
    Pointer& p = pointers_.emplace_back();
    p.id = id;
    return p;
}

bool PointerRouter::IsOverUi(int id) const {
    for (const Pointer& p : pointers_)
        if (p.id == id) return static_cast<bool>(p.hit);
    return false;
}

bool PointerRouter::IsDown(int id) const {
    for (const Pointer& p : pointers_)
        if (p.id == id) return p.pressed;
    return false;
}

PointerEventData PointerRouter::EventFor(const Pointer& p) const {
    PointerEventData e;
    e.pointerId = p.id;
    e.position = p.position;
    e.delta = p.lastDelta;
    e.pressPosition = p.pressPosition;
    e.hitObject = p.hit.Get();
    e.pressObject = p.press.Get();
    e.dragging = p.dragging;
    return e;
}

// The delta needs the old position, so it is taken before that is overwritten.
void PointerRouter::Track(Pointer& p, Vector2 position) {
    p.lastDelta = position - p.position;
    p.position = position;
    p.hit = ui_.Raycast(position);
}

// Moving from button A to button B inside one panel, A gets the exit, B gets the enter, and the
// panel, found in both chains, gets neither.
void PointerRouter::UpdateHover(Pointer& p, GameObject* hit) {
    std::vector<GameObject*> chain;
    for (GameObject* o = hit; o; o = o->Parent()) chain.push_back(o);
    auto inChain = [&](GameObject* o) { return std::find(chain.begin(), chain.end(), o) != chain.end(); };

    const PointerEventData e = EventFor(p);
    // Leave what is no longer under the pointer, deepest first; objects shared with the new
    // chain (the panel around two buttons) stay entered.
    std::vector<Ref<GameObject>> kept;
    for (const Ref<GameObject>& ref : p.hovered) {
        GameObject* o = ref.Get();
        if (!o) continue;
        if (inChain(o)) {
            kept.push_back(ref);
            continue;
        }
        Send<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(e); });
    }
    auto wasHovered = [&](GameObject* o) {
        return std::any_of(kept.begin(), kept.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; });
    };
    p.hovered.clear();
    for (GameObject* o : chain) {
        if (!wasHovered(o))
            Send<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(e); });
        p.hovered.emplace_back(o);
    }
}

void PointerRouter::ExitAll(Pointer& p) {
    const PointerEventData e = EventFor(p);
    for (const Ref<GameObject>& ref : p.hovered)
        Send<PointerExitHandler>(ref.Get(), [&](PointerExitHandler& h) { h.OnPointerExit(e); });
    p.hovered.clear();
}

void PointerRouter::Down(int id, Vector2 position) {
    Pointer& p = Find(id);
    if (p.pressed) return;
    Track(p, position);
    // The jump to the place of the press is not movement; a new finger would otherwise report its
    // distance from the default position.
    p.lastDelta = {};
    GameObject* hit = p.hit.Get();
    UpdateHover(p, hit);

    p.pressed = true;
    p.dragging = false;
    p.eligibleForClick = true;
    p.pressPosition = position;

    // A press anywhere but on the focused control takes the focus away from it.
    GameObject* selectable = HandlerObject<SelectHandler>(hit);
    // The focus is settled before the down event goes out, and pressing where nothing can be
    // selected clears it.
    if (selectable != ui_.Selected()) ui_.SetSelected(selectable);

    GameObject* press = HandlerObject<PointerDownHandler>(hit);
    // An object that takes clicks but not downs still becomes the press target; press is null
    // then, so the Send below reaches nobody.
    p.press = press ? press : HandlerObject<PointerClickHandler>(hit);
    p.drag = HandlerObject<DragHandler>(hit);
    const PointerEventData e = EventFor(p);
    Send<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
}

void PointerRouter::StepDrag(Pointer& p) {
    GameObject* drag = p.drag.Get();
    if (!p.pressed || !drag) return;
    if (!p.dragging) {
        // Measured from the press, not from the last move, so a slow drag adds up. Reaching the
        // threshold sends OnBeginDrag and the first OnDrag in the same step.
        if (Vector2::Distance(p.position, p.pressPosition) < kDragThreshold) return;
        p.dragging = true;
        const PointerEventData e = EventFor(p);
        Send<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(e); });
    }
    // A drag taken over by another object (a list under a button) releases the button unclicked.
    if (GameObject* press = p.press.Get(); press && press != drag) {
        const PointerEventData e = EventFor(p);
        Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
        p.press.Reset();
        p.eligibleForClick = false;
    }
    const PointerEventData e = EventFor(p);
    Send<DragHandler>(p.drag.Get(), [&](DragHandler& h) { h.OnDrag(e); });
}

void PointerRouter::Move(int id, Vector2 position) {
    // A finger that is not down is nowhere; only the mouse hovers.
    if (id != kMousePointerId && !Existing(id)) return;
    Pointer& p = Find(id);
    // While nothing is hovered, even a still pointer is tracked again, so an object that appears
    // under it can be entered.
    if (p.position == position && !p.hovered.empty()) return;
    Track(p, position);
    UpdateHover(p, p.hit.Get());
    StepDrag(p);
}

void PointerRouter::Up(int id, Vector2 position, bool cancelled) {
    Pointer* found = Existing(id);
    if (!found || !found->pressed) return;
    Pointer& p = *found;
    // A release away from the last move still counts as movement: a fast swipe can begin its drag
    // here and cost the button its click. A cancelled pointer keeps its last position.
    if (!cancelled) {
        Track(p, position);
        StepDrag(p);
    }
    // Up, click and end of drag share this event, so dragging stays true in all three when a drag
    // took place.
    const PointerEventData e = EventFor(p);
    GameObject* press = p.press.Get();
    Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickUnder = HandlerObject<PointerClickHandler>(p.hit.Get());
    if (!cancelled && press && p.eligibleForClick && clickUnder == press)
        Send<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    if (p.dragging)
        Send<DragHandler>(p.drag.Get(), [&](DragHandler& h) { h.OnEndDrag(e); });

    p.pressed = false;
    p.dragging = false;
    p.press.Reset();
    p.drag.Reset();
    // The mouse stays known and goes on hovering; a lifted finger or a cancelled pointer leaves
    // everything it hovered and is forgotten until Find adds it again.
    if (id == kMousePointerId && !cancelled) {
        UpdateHover(p, p.hit.Get());
    } else {
        ExitAll(p);
        std::erase_if(pointers_, [id](const Pointer& q) { return q.id == id; });
    }
}

}  // namespace redline

/*
 * Turns each frame's mouse and touch state into pointer events and draws the canvases through an
 * overlay registered with the renderer. PollInput passes the events to pointers_, then lets the
 * newest active focus group handle its keys. Drawing and hit testing share one list,
 * CollectGraphics, rebuilt on each call: DrawTo walks it forwards and Raycast backwards, so the
 * graphic drawn last is hit first. Canvases, focus groups, the selected object and the owners of
 * deferred calls are held as Ref and checked before use, because they can be destroyed in between.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/input/input_system.h"
#include "platform/render/overlay_canvas.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/focus_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace redline {

// The input service is made first, so its frame has begun when the interface reads it.
UiSystem::UiSystem(Engine& engine)
    : pointers_(*this), engine_(engine), render_(engine.Service<RenderSystem>()) {
    const InputState& in = engine.Service<InputSystem>().State();
    lastMouse_ = in.MousePosition();
    overlayId_ = render_.AddOverlay([this](OverlayCanvas& canvas) { DrawTo(canvas); });
}

// The renderer was made before this service, so it is torn down after it.
UiSystem::~UiSystem() { render_.RemoveOverlay(overlayId_); }

void UiSystem::PollInput() {
    const InputState& in = engine_.Service<InputSystem>().State();
    const int mouseFinger = in.MouseTouchFingerId();
    bool realTouch = false;
    for (const Touch& t : in.Touches()) {
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A finger id once matched to mouseFinger stays ignored until its Ended or Canceled phase,
        // even when mouseFinger changes in between. Otherwise its last events would arrive as a
        // real touch and press the interface a second time.
        auto ignored = std::find(ignoredFingers_.begin(), ignoredFingers_.end(), t.fingerId);
        if (t.fingerId == mouseFinger || ignored != ignoredFingers_.end()) {
            // The mouse's stand-in: the mouse itself is the pointer.
            if (ignored == ignoredFingers_.end()) ignoredFingers_.push_back(t.fingerId);
            else if (ended) ignoredFingers_.erase(ignored);
            continue;
        }
        realTouch = true;
        switch (t.phase) {
            case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
            case TouchPhase::Moved: PointerMove(t.fingerId, t.position); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended:
                // A tap that began and ended within one frame.
                if (!pointers_.IsDown(t.fingerId)) PointerDown(t.fingerId, t.position);
                PointerUp(t.fingerId, t.position);
                break;
            case TouchPhase::Canceled: PointerCancel(t.fingerId); break;
        }
    }

    const Vector2 mouse = in.MousePosition();
    // This is the state at the end of the frame, and it settles the order of the two edges: held
    // with both edges means up then down, not held with both means down then up.
    const bool held = in.Key(KeyCode::Mouse0);
    // The system turns a finger into mouse presses too; the finger is the pointer then.
    if (!realTouch) {
        const bool wentDown = in.KeyDown(KeyCode::Mouse0);
        const bool wentUp = in.KeyUp(KeyCode::Mouse0);
        // The move goes before the buttons, so a press or release that follows finds the pointer
        // at its new place.
        if (mouse != lastMouse_) PointerMove(kMousePointerId, mouse);
        if (held) {
            // Down, or up and down again within the frame.
            if (wentUp && pointers_.IsDown(kMousePointerId)) PointerUp(kMousePointerId, mouse);
            if (wentDown) PointerDown(kMousePointerId, mouse);
        } else {
            // Up, or a click within the frame.
            if (wentDown) PointerDown(kMousePointerId, mouse);
            // IsDown keeps out a release whose press was never routed, such as one made while a
            // real touch was the pointer.
            if (wentUp && pointers_.IsDown(kMousePointerId)) PointerUp(kMousePointerId, mouse);
        }
    }
    // Updated during touches too, so movement made by a finger is not sent as a mouse move once
    // the touch ends.
    lastMouse_ = mouse;
    if (FocusGroup* group = ActiveFocusGroup()) group->HandleKeys();
}

FocusGroup* UiSystem::ActiveFocusGroup() const {
    // The newest group is last in the list. A disabled one is passed over, so the group below
    // takes the keys until it is enabled again.
    for (auto it = focusGroups_.rbegin(); it != focusGroups_.rend(); ++it)
        if (FocusGroup* g = it->Get(); g && g->IsActiveAndEnabled()) return g;
    return nullptr;
}

void UiSystem::AddFocusGroup(FocusGroup* group) {
    // Removing first keeps one entry per group and moves a group added again to the newest place.
    RemoveFocusGroup(group);
    focusGroups_.emplace_back(group);
}

void UiSystem::RemoveFocusGroup(FocusGroup* group) {
    std::erase_if(focusGroups_, [group](const Ref<FocusGroup>& g) { return !g || g.Get() == group; });
}

UiSystem& UiSystem::Current() { return Engine::Current().Service<UiSystem>(); }

Vector2 UiSystem::ScreenSize() const {
    return {static_cast<float>(std::max(1, render_.ScreenWidth())),
            static_cast<float>(std::max(1, render_.ScreenHeight()))};
}

void UiSystem::SetScreenSize(Vector2 pixels) {
    render_.SetLogicalScreenSize(static_cast<int>(std::max(1.0f, pixels.x)),
                                 static_cast<int>(std::max(1.0f, pixels.y)));
}

void UiSystem::AddCanvas(Canvas* canvas) {
    RemoveCanvas(canvas);
    canvases_.push_back({canvas, nextCanvasOrder_++});
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const CanvasEntry& e) { return !e.canvas || e.canvas == canvas; });
}

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<const CanvasEntry*> live;
    for (const CanvasEntry& e : canvases_)
        if (Canvas* c = e.canvas.Get(); c && c->IsActiveAndEnabled() && c->IsRootCanvas())
            live.push_back(&e);
    // Canvases added in the order A, B, C with sorting orders 5, 0, 0 come out as B, C, A.
    std::stable_sort(live.begin(), live.end(), [](const CanvasEntry* a, const CanvasEntry* b) {
        const int32_t sa = a->canvas->sortingOrder;
        const int32_t sb = b->canvas->sortingOrder;
        return sa != sb ? sa < sb : a->order < b->order;
    });
    std::vector<Canvas*> out;
    for (const CanvasEntry* e : live) out.push_back(e->canvas.Get());
    return out;
}

namespace {

/// Depth first, parents before children, siblings in order: the order things are drawn in.
/// Each object's layout is resolved once from its parent's.
void CollectTree(const GameObject& object, const RectTransform::Resolved& parentLayout,
                 bool isRoot, CanvasGroup::Effect above, std::vector<UiSystem::GraphicEntry>& out) {
    if (!object.ActiveInHierarchy() || !object.IsAlive()) return;
    const CanvasGroup::Effect effect = CanvasGroup::Combine(above, object);
    // Without a RectTransform the layout stays default-constructed, and the children resolve
    // against that, not against the grandparent's layout.
    RectTransform::Resolved layout;
    if (const RectTransform* rt = object.GetComponent<RectTransform>())
        layout = isRoot ? rt->Resolve() : rt->ResolveChild(parentLayout);
    for (Graphic* g : object.GetComponents<Graphic>())
        if (g->IsActiveAndEnabled()) out.push_back({g, layout, effect.alpha, effect.blocksRaycasts});
    for (const auto& child : object.Children()) CollectTree(*child, layout, false, effect, out);
}

}  // namespace

std::vector<UiSystem::GraphicEntry> UiSystem::CollectGraphics() const {
    std::vector<GraphicEntry> out;
    for (Canvas* canvas : Canvases()) {
        // The groups above the canvas; the canvas object's own groups join in CollectTree.
        const GameObject* parent = canvas->GetGameObject().Parent();
        CollectTree(canvas->GetGameObject(), {}, true,
                    parent ? CanvasGroup::EffectOn(*parent) : CanvasGroup::Effect{}, out);
    }
    return out;
}

GameObject* UiSystem::Raycast(Vector2 screen) const {
    const std::vector<GraphicEntry> graphics = CollectGraphics();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        if (!it->blocksRaycasts || !it->graphic->raycastTarget) continue;
        // The hit test works in the graphic's own space, hence the inverse. A transform without
        // one, such as a scale of zero, cannot be hit.
        const auto inverse = it->layout.toScreen.Inverse();
        if (inverse && it->graphic->HitTest(inverse->Apply(screen), it->layout.rect))
            return &it->graphic->GetGameObject();
    }
    return nullptr;
}

bool UiSystem::IsPointerOverUi(int pointerId) const { return pointers_.IsOverUi(pointerId); }

void UiSystem::PointerDown(int id, Vector2 p) { pointers_.Down(id, p); }
void UiSystem::PointerMove(int id, Vector2 p) { pointers_.Move(id, p); }
void UiSystem::PointerUp(int id, Vector2 p) { pointers_.Up(id, p); }
void UiSystem::PointerCancel(int id) { pointers_.Up(id, {}, true); }

// The selection changes before any handler runs, so handlers that ask Selected() see the new
// object. If A's OnDeselect selects C while the focus moves from A to B, B gets OnDeselect without
// having had OnSelect, C gets OnSelect, and the second check stops the outer call.
void UiSystem::SetSelected(GameObject* object) {
    GameObject* old = selected_.Get();
    if (old == object) return;
    selected_ = object;
    if (old)
        for (SelectHandler* h : old->GetComponents<SelectHandler>()) h->OnDeselect();
    // A deselect handler may have moved the focus on already.
    if (object && selected_ == object)
        for (SelectHandler* h : object->GetComponents<SelectHandler>()) h->OnSelect();
}

void UiSystem::TypeText(std::string_view utf8) {
    if (utf8.empty()) return;
    if (GameObject* o = selected_.Get())
        for (TextInputHandler* h : o->GetComponents<TextInputHandler>()) h->OnTextInput(utf8);
}

void UiSystem::PressKey(UiKey key) {
    if (GameObject* o = selected_.Get())
        for (TextInputHandler* h : o->GetComponents<TextInputHandler>()) h->OnKey(key);
}

void UiSystem::RequestTextInput(bool on) {
    if (textInput_ == on) return;
    textInput_ = on;
    if (textInputHook_) textInputHook_(on);
}

void UiSystem::DrawTo(OverlayCanvas& canvas) const {
    for (const GraphicEntry& e : CollectGraphics())
        e.graphic->Draw(canvas, {e.layout.rect, e.layout.toScreen, e.alpha});
}

void UiSystem::Defer(Ref<Component> owner, std::function<void()> call) {
    deferred_.push_back({std::move(owner), std::move(call)});
}

void UiSystem::EndFrame() {
    // Calls deferred now may defer more; those run at the end of the next frame.
    std::vector<Deferred> due;
    // Swapping empties deferred_ before the calls run, so a call that defers another does not grow
    // the vector being walked.
    due.swap(deferred_);
    for (Deferred& d : due)
        if (d.owner) d.call();
}

// Only pointer state is dropped. Canvases, focus groups, the selection and deferred calls stay,
// and those whose object is gone are filtered by their Ref.
void UiSystem::SceneChanged(Scene&) { pointers_.Clear(); }

}  // namespace redline

#pragma once
// UiSystem: the engine service behind the interface. It knows the screen size and the live
// canvases, routes pointers (mouse and touches) to the widgets under them, keeps the keyboard
// focus for text fields, and hands the frame's draw list to the renderer.
//
// Pointer events come in through PointerDown/PointerMove/PointerUp. Every frame the service
// feeds them from the input service's mouse and touches (only what changed, so tests may call
// them directly as well). Positions are screen pixels with the origin at the lower-left corner
// and y up. A real touch is one pointer: the mouse presses that the system makes up from it, and
// the touch the input service makes up from the mouse, are left out.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/math/vector2.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/rect_transform.h"

namespace redline {

class Canvas;
class FocusGroup;
class Graphic;
class OverlayCanvas;
class RenderSystem;
class SdlEventPump;

class UiSystem final : public EngineService {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    /// The running engine's interface service (made on first use).
    static UiSystem& Current();

    /// The screen the canvases cover, pixels: the window's, or the renderer's logical screen
    /// (1280 x 720 unless set) without one.
    Vector2 ScreenSize() const;
    /// Sets the logical screen of a run without a window (tests, headless runs).
    void SetScreenSize(Vector2 pixels);

    /// Root canvases in drawing order: by sorting order, then in the order they were enabled.
    std::vector<Canvas*> Canvases() const;

    // ---- pointers ----
    void PointerDown(int pointerId, Vector2 screenPosition);
    void PointerMove(int pointerId, Vector2 screenPosition);
    void PointerUp(int pointerId, Vector2 screenPosition);
    /// The system took the pointer away (a cancelled touch): up without a click.
    void PointerCancel(int pointerId);
    /// The top-most object under the point whose graphic takes hits, or null.
    GameObject* Raycast(Vector2 screenPosition) const;
    /// True while the pointer is over a graphic that takes hits (so the game can ignore
    /// presses meant for the interface).
    bool IsPointerOverUi(int pointerId = kMousePointerId) const;

    // ---- keyboard focus and typing ----
    GameObject* Selected() const { return selected_.Get(); }
    /// Gives `object` the focus (null clears it); the old one gets OnDeselect, the new OnSelect.
    void SetSelected(GameObject* object);
    /// Typed text for the focused object (from the platform's text input).
    void TypeText(std::string_view utf8);
    void PressKey(UiKey key);
    /// Called with true when a text field takes the focus and false when it lets go, so the
    /// platform can start or stop its text input (and on-screen keyboard).
    void SetTextInputHook(std::function<void(bool)> hook) { textInputHook_ = std::move(hook); }
    void RequestTextInput(bool on);
    bool TextInputRequested() const { return textInput_; }
    /// Windowed runs: typing comes from SDL's text input events (and editing keys, with key
    /// repeat), and SDL's text input is started while a field is being edited.
    void OpenTextInput(SdlEventPump& pump);

    /// Routes the frame's pointers, then lets the newest shown focus group act on its keys.
    void PollInput() override;
    /// The focus group that takes the keys: the newest one shown, or null.
    FocusGroup* ActiveFocusGroup() const;

    // ---- drawing ----
    /// Draws every canvas, back to front. The renderer's overlay calls it each frame after the
    /// cameras; tests may call it with a canvas of their own.
    void DrawTo(OverlayCanvas& canvas) const;
    void EndFrame() override;
    void SceneChanged(Scene& scene) override;

    /// Runs `call` at the end of this frame, unless `owner` is destroyed by then (callbacks
    /// that cannot run inside the hook that produced them).
    void Defer(Ref<Component> owner, std::function<void()> call);

    /// One graphic in drawing order with what the canvas groups above it add up to.
    struct GraphicEntry {
        Graphic* graphic;
        RectTransform::Resolved layout;
        float alpha;
        bool blocksRaycasts;
    };
    /// Every drawn graphic of the live canvases, back to front.
    std::vector<GraphicEntry> CollectGraphics() const;

private:
    friend class Canvas;
    friend class FocusGroup;
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void AddFocusGroup(FocusGroup* group);
    void RemoveFocusGroup(FocusGroup* group);

    struct CanvasEntry {
        Ref<Canvas> canvas;
        uint64_t order;
    };
    std::vector<CanvasEntry> canvases_;
    uint64_t nextCanvasOrder_ = 0;
    std::vector<Ref<FocusGroup>> focusGroups_;
    PointerRouter pointers_;
    Ref<GameObject> selected_;
    std::function<void(bool)> textInputHook_;
    bool textInput_ = false;
    struct Deferred {
        Ref<Component> owner;
        std::function<void()> call;
    };
    std::vector<Deferred> deferred_;

    // What the input service said last frame, to feed only the changes.
    Vector2 lastMouse_;
    std::vector<int> ignoredFingers_;
    Engine& engine_;
    RenderSystem& render_;
    int overlayId_ = 0;
};

}  // namespace redline

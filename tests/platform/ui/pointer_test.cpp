// Pointer events: down, up, enter, exit and click reach the top-most widget under the pointer
// and the behaviours on its object, from direct calls and from the input service's mouse and
// touches.

#include <gmock/gmock.h>

#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace redline::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Writes every pointer event it gets into a shared journal, as "<object>.<event>".
class PointerRecorder : public Behaviour,
                        public PointerDownHandler,
                        public PointerUpHandler,
                        public PointerEnterHandler,
                        public PointerExitHandler {
    REDLINE_COMPONENT(PointerRecorder)
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    void OnPointerDown(const PointerEventData&) override { Log().push_back(Name() + ".down"); }
    void OnPointerUp(const PointerEventData&) override { Log().push_back(Name() + ".up"); }
    void OnPointerEnter(const PointerEventData&) override { Log().push_back(Name() + ".enter"); }
    void OnPointerExit(const PointerEventData&) override { Log().push_back(Name() + ".exit"); }
};

class PointerTest : public UiTest {
protected:
    PointerTest() { PointerRecorder::Log().clear(); }

    /// A button with a picture, counting its clicks.
    Button* MakeButton(const std::string& name, Vector2 position, Vector2 size, int* clicks,
                       GameObject* parent = nullptr) {
        RectTransform* rt = Rect(name, {0.5f, 0.5f}, position, size, parent);
        rt->GetGameObject().AddComponent<UiImage>();
        auto* b = rt->GetGameObject().AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    std::vector<std::string>& Journal() { return PointerRecorder::Log(); }
};

TEST_F(PointerTest, AClickReachesOnlyTheTopMostButton) {
    int below = 0, above = 0;
    MakeButton("Below", {0, 0}, {300, 300}, &below);
    MakeButton("Above", {0, 0}, {100, 100}, &above);  // later sibling: drawn on top
    Click({960, 540});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    // Outside the upper button but inside the lower one.
    Click({960 + 120, 540});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(PointerTest, ALabelOverAButtonLetsTheClickThroughButAPanelAboveBlocksIt) {
    int clicks = 0;
    Button* b = MakeButton("Button", {0, 0}, {200, 80}, &clicks);
    RectTransform* label = Rect("Label", {0.5f, 0.5f}, {}, {200, 80}, &b->GetGameObject());
    label->GetGameObject().AddComponent<Text>()->text = "Play";  // labels take no hits
    Click({960, 540});
    EXPECT_EQ(clicks, 1);

    // A panel drawn over it (a later canvas child) blocks the pointer...
    RectTransform* cover = Rect("Cover", {0.5f, 0.5f}, {}, {1000, 1000});
    auto* group = cover->GetGameObject().AddComponent<CanvasGroup>();
    cover->GetGameObject().AddComponent<UiImage>()->color = Color::Clear();
    Click({960, 540});
    EXPECT_EQ(clicks, 1);
    // ...until its group stops blocking, or it is hidden.
    group->blocksRaycasts = false;
    Click({960, 540});
    EXPECT_EQ(clicks, 2);
    group->blocksRaycasts = true;
    cover->GetGameObject().SetActive(false);
    Click({960, 540});
    EXPECT_EQ(clicks, 3);
}

TEST_F(PointerTest, AHigherSortingOrderCanvasTakesHitsFirst) {
    int low = 0, high = 0;
    MakeButton("Low", {0, 0}, {200, 200}, &low);
    GameObject* top = CreateGameObject("TopCanvas");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    MakeButton("High", {0, 0}, {200, 200}, &high, top);
    // The first canvas, made earlier, would otherwise be the lower one anyway: raise it.
    canvas->sortingOrder = 10;
    Click({960, 540});
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 0);
}

TEST_F(PointerTest, DownUpEnterAndExitReachBehavioursOnTheHitObject) {
    RectTransform* pad = Rect("Pad", {0.5f, 0.5f}, {}, {100, 100});
    pad->GetGameObject().AddComponent<UiImage>();
    pad->GetGameObject().AddComponent<PointerRecorder>();
    ui().PointerMove(kMousePointerId, {10, 10});
    ui().PointerMove(kMousePointerId, {960, 540});
    ui().PointerDown(kMousePointerId, {960, 540});
    // Up goes to the object that got the down, even off it.
    ui().PointerMove(kMousePointerId, {10, 10});
    ui().PointerUp(kMousePointerId, {10, 10});
    EXPECT_THAT(Journal(), ElementsAre("Pad.enter", "Pad.down", "Pad.exit", "Pad.up"));
}

TEST_F(PointerTest, EventsOnAChildGoToTheNearestAncestorWithAHandler) {
    RectTransform* pad = Rect("Pad", {0.5f, 0.5f}, {}, {100, 100});
    pad->GetGameObject().AddComponent<PointerRecorder>();
    RectTransform* face = Rect("Face", {0.5f, 0.5f}, {}, {100, 100}, &pad->GetGameObject());
    face->GetGameObject().AddComponent<UiImage>();
    ui().PointerDown(0, {960, 540});
    ui().PointerUp(0, {960, 540});
    // A touch enters when it touches and exits when it lifts.
    EXPECT_THAT(Journal(), ElementsAre("Pad.enter", "Pad.down", "Pad.up", "Pad.exit"));
}

TEST_F(PointerTest, TwoFingersHoldTwoButtonsAtOnce) {
    RectTransform* left = Rect("Left", {0, 0}, {100, 100}, {150, 150});
    left->GetGameObject().AddComponent<UiImage>();
    left->GetGameObject().AddComponent<PointerRecorder>();
    RectTransform* right = Rect("Right", {1, 0}, {-100, 100}, {150, 150});
    right->GetGameObject().AddComponent<UiImage>();
    right->GetGameObject().AddComponent<PointerRecorder>();
    ui().PointerDown(0, CentreOf(*left));
    ui().PointerDown(1, CentreOf(*right));
    ui().PointerUp(0, CentreOf(*left));
    ui().PointerUp(1, CentreOf(*right));
    EXPECT_THAT(Journal(), ElementsAre("Left.enter", "Left.down", "Right.enter", "Right.down",
                                       "Left.up", "Left.exit", "Right.up", "Right.exit"));
}

TEST_F(PointerTest, NoClickWhenReleasedElsewhereOrWhenNotInteractable) {
    int clicks = 0;
    Button* b = MakeButton("Button", {0, 0}, {200, 80}, &clicks);
    ui().PointerDown(kMousePointerId, {960, 540});
    ui().PointerMove(kMousePointerId, {100, 100});
    ui().PointerUp(kMousePointerId, {100, 100});
    EXPECT_EQ(clicks, 0);

    b->interactable = false;
    Click({960, 540});
    EXPECT_EQ(clicks, 0);
    b->interactable = true;
    b->GetGameObject().AddComponent<CanvasGroup>()->interactable = false;
    Click({960, 540});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(ui().IsPointerOverUi());
}

TEST_F(PointerTest, TheMouseAndTouchesOfTheInputServiceDriveThePointers) {
    int clicks = 0;
    MakeButton("Button", {0, 0}, {200, 80}, &clicks);
    RectTransform* pad = Rect("Pad", {0, 0}, {100, 100}, {150, 150});
    pad->GetGameObject().AddComponent<UiImage>();
    pad->GetGameObject().AddComponent<PointerRecorder>();
    using At = InputTimeline::At;
    InputTimeline t;
    // A mouse click (the input service's stand-in touch for the mouse is not a second pointer),
    // then a press and release within one frame, then a finger on the pad.
    t.MoveMouse({960, 540}, At::Frame(2))
        .Press(KeyCode::Mouse0, At::Frame(3))
        .Release(KeyCode::Mouse0, At::Frame(4))
        .Press(KeyCode::Mouse0, At::Frame(5))
        .Release(KeyCode::Mouse0, At::Frame(5))
        .BeginTouch(CentreOf(*pad), At::Frame(6))
        .EndTouch(0, At::Frame(8));
    engine->Service<InputSystem>().SetTimeline(std::move(t));
    Tick(4);
    EXPECT_EQ(clicks, 1);
    Tick();
    EXPECT_EQ(clicks, 2);
    Tick(2);
    EXPECT_THAT(Journal(), ElementsAre("Pad.enter", "Pad.down"));
    Tick();
    EXPECT_THAT(Journal(), ElementsAre("Pad.enter", "Pad.down", "Pad.up", "Pad.exit"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, ACancelledTouchReleasesWithoutAClick) {
    int clicks = 0;
    MakeButton("Button", {0, 0}, {200, 80}, &clicks);
    ui().PointerDown(3, {960, 540});
    ui().PointerCancel(3);
    ui().PointerUp(3, {960, 540});
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace redline::test

// The panel animator: intro, loop and outro as fade, slide and zoom, in game or real time, and
// the one completion callback.

#include <gmock/gmock.h>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/panel_animator.h"
#include "ui_fixture.h"

namespace redline::test {
namespace {

// Plays intros, outros and loops on one panel and steps time by hand, either in exact frames with
// Tick or for a span of seconds with Simulate. What the animation did is read from the panel's
// alpha, position and scale, and a counter or a list records when completion callbacks ran. Intro
// and outro last half a second unless a test adds a delay. Some tests change the global time
// scale, so the destructor sets it back to 1 for whatever runs next.
class PanelAnimatorTest : public UiTest {
protected:
    PanelAnimatorTest() {
        panel = Rect("Panel", {0.5f, 0.5f}, {50, 0}, {600, 400});
        anim = panel->GetGameObject().AddComponent<PanelAnimator>();
        anim->intro.duration = 0.5f;
        anim->outro.duration = 0.5f;
    }
    ~PanelAnimatorTest() override { Time::SetScale(1); }
    float Alpha() const { return panel->GetGameObject().GetComponent<CanvasGroup>()->alpha; }

    RectTransform* panel;
    PanelAnimator* anim;
    int calls = 0;
    std::function<void()> Count() {
        return [this] { ++calls; };
    }
};

TEST_F(PanelAnimatorTest, IntroFadesInOverItsDurationAndCallsBackOnce) {
    anim->intro.ease = UiEase::Linear;
    anim->PlayAnimation(AnimSetupType::Intro, Count());
    // No frame has run yet: PlayAnimation itself applies the start look, so the panel does not
    // show at full alpha first.
    EXPECT_FLOAT_EQ(Alpha(), 0);
    // Three steps of 0.1 s out of 0.5 s are 0.6 of the way, which linear easing passes on
    // unchanged; two more steps reach the end.
    Tick(3, 0.1f);
    EXPECT_NEAR(Alpha(), 0.6f, 1e-4f);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_EQ(calls, 0);
    Tick(2, 0.1f);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_EQ(calls, 1);
    Tick(10, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(PanelAnimatorTest, OutroCallsBackOnceInRealTimeWhileTheTimeScaleIsZero) {
    Time::SetScale(0);
    anim->PlayAnimation(AnimSetupType::Outro, Count());
    // 0.4 s is short of the 0.5 s outro and the next 0.2 s passes it, although game time stands
    // still throughout.
    Simulate(0.4);
    EXPECT_EQ(calls, 0);
    EXPECT_GT(Alpha(), 0);
    Simulate(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(Alpha(), 0);
    Simulate(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(PanelAnimatorTest, AGameTimeAnimatorFreezesWhilePausedAndGoesOnAfter) {
    anim->useRealTime = false;
    anim->PlayAnimation(AnimSetupType::Outro, Count());
    Simulate(0.25);
    Time::SetScale(0);
    const float frozen = Alpha();
    // Two seconds would finish the outro several times over if paused time counted. Afterwards
    // 0.25 + 0.35 = 0.6 s of game time completes it.
    Simulate(2);
    EXPECT_FLOAT_EQ(Alpha(), frozen);
    EXPECT_EQ(calls, 0);
    Time::SetScale(1);
    Simulate(0.35);
    EXPECT_EQ(calls, 1);
}

TEST_F(PanelAnimatorTest, SlideAndZoomMoveFromThePanelsOwnPlaceAndReturnToIt) {
    anim->intro.fade = false;
    anim->intro.slide = true;
    anim->intro.startOffset = {0, -300};
    anim->intro.zoom = true;
    anim->intro.startScale = 0.5f;
    anim->PlayAnimation(AnimSetupType::Intro);
    // The offset is added to the panel's own y of 0. The x of 50 set by the fixture must still be
    // there at the end, so the intro returns to that place and not to the origin.
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, -300);
    EXPECT_FLOAT_EQ(panel->GetTransform().LocalScale().x, 0.5f);
    Simulate(0.6);
    EXPECT_FLOAT_EQ(panel->anchoredPosition.x, 50);
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(panel->GetTransform().LocalScale().x, 1);
}

TEST_F(PanelAnimatorTest, ADelayHoldsTheStartLook) {
    anim->intro.delay = 0.3f;
    anim->PlayAnimation(AnimSetupType::Intro, Count());
    // Still inside the 0.3 s delay. The total of 0.85 s then passes delay plus duration, 0.8 s.
    Simulate(0.25);
    EXPECT_FLOAT_EQ(Alpha(), 0);
    Simulate(0.6);
    EXPECT_EQ(calls, 1);
}

TEST_F(PanelAnimatorTest, ANewAnimationFinishesTheRunningOneSoItsCallbackStillRuns) {
    std::vector<std::string> order;
    anim->PlayAnimation(AnimSetupType::Intro, [&] { order.push_back("intro"); });
    Simulate(0.1);
    // Replacing the intro after 0.1 s finishes it early, yet its callback does not run inside this
    // call, so the caller is not re-entered.
    anim->PlayAnimation(AnimSetupType::Outro, [&] { order.push_back("outro"); });
    EXPECT_TRUE(order.empty());  // the replaced one's callback waits for the end of the frame
    Tick();
    EXPECT_THAT(order, ::testing::ElementsAre("intro"));
    Simulate(0.6);
    EXPECT_THAT(order, ::testing::ElementsAre("intro", "outro"));
}

TEST_F(PanelAnimatorTest, AnInactivePanelTakesTheEndLookAndCallsBackAtTheEndOfTheFrame) {
    panel->GetGameObject().SetActive(false);
    anim->PlayAnimation(AnimSetupType::Outro, Count());
    EXPECT_EQ(calls, 0);
    Tick();
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(Alpha(), 0);

    // Hidden half-way through an intro: the continuation is not lost either.
    panel->GetGameObject().SetActive(true);
    anim->PlayAnimation(AnimSetupType::Intro, Count());
    // Only 0.2 s of 0.5 s has played when the panel is hidden; the intro must then jump to its end
    // look, alpha 1, and still call back.
    Simulate(0.2);
    panel->GetGameObject().SetActive(false);
    Tick();
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(Alpha(), 1);
}

TEST_F(PanelAnimatorTest, ADestroyedPanelDropsItsPendingCallback) {
    panel->GetGameObject().SetActive(false);
    anim->PlayAnimation(AnimSetupType::Outro, Count());
    // Destroyed before the frame ends, while the callback is still waiting, so the Tick must not
    // run it.
    Destroy(&panel->GetGameObject());
    Tick();
    EXPECT_EQ(calls, 0);
}

TEST_F(PanelAnimatorTest, TheLoopSwingsUntilReplacedAndCallsBackAfterItsFirstSwing) {
    anim->loop.fade = true;
    anim->loop.startAlpha = 1;
    anim->loop.endAlpha = 0.5f;
    anim->loop.duration = 0.5f;
    anim->loop.ease = UiEase::Linear;
    anim->PlayAnimation(AnimSetupType::Loop, Count());
    // Five steps of 0.05 s are half a swing, so alpha is half-way from 1 to 0.5. Five more
    // complete the first swing and trigger the only callback; the 20 after that cover two more
    // swings without another.
    Tick(5, 0.05f);
    EXPECT_NEAR(Alpha(), 0.75f, 1e-4f);
    Tick(5, 0.05f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(anim->IsPlaying());
    Tick(20, 0.05f);
    EXPECT_EQ(calls, 1);
    anim->PlayAnimation(AnimSetupType::Outro);
    Simulate(0.6);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(PanelAnimatorTest, EasingsRunFromZeroToOne) {
    for (UiEase e : {UiEase::Linear, UiEase::EaseIn, UiEase::EaseOut, UiEase::EaseInOut}) {
        EXPECT_FLOAT_EQ(ApplyEase(e, 0), 0);
        EXPECT_FLOAT_EQ(ApplyEase(e, 1), 1);
        // Progress past the end is held at 1, so a long frame cannot overshoot the end look.
        EXPECT_FLOAT_EQ(ApplyEase(e, 2), 1);
    }
    // Strict comparisons at the midpoint tell these curves from the linear one, which the end
    // points alone cannot do.
    EXPECT_LT(ApplyEase(UiEase::EaseIn, 0.5f), 0.5f);
    EXPECT_GT(ApplyEase(UiEase::EaseOut, 0.5f), 0.5f);
}

}  // namespace
}  // namespace redline::test

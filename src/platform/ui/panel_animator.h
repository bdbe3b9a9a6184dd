#pragma once
// PanelAnimator: plays a panel's intro, loop or outro (fade, slide and zoom) and calls back once
// when it ends. Panels fade in and out through it, and a flow that continues "when the panel is
// gone" continues in the outro's callback.
//
// Each of the three animations is a record of the panel's looks at its start and at its end:
// the intro and the outro run once from start to end, the loop swings between them until
// another animation is played. The fade goes through a CanvasGroup on the panel (added when
// missing), so everything below it fades; the slide offsets the panel's rect from where the
// scene placed it; the zoom scales its transform from the scale the scene gave it.
//
// An animator counts real time by default: the pause panel, the loading overlay and the
// promotion panel animate while the game's time scale is 0. Set `useRealTime` off for a panel
// that should freeze with the game.

#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/enum_names.h"
#include "platform/math/vector2.h"

namespace redline {

REDLINE_ENUM(AnimSetupType, Intro = 0, Loop = 1, Outro = 2)
REDLINE_ENUM(UiEase, Linear, EaseIn, EaseOut, EaseInOut)

/// The eased progress of `t` (0..1).
float ApplyEase(UiEase ease, float t);

class CanvasGroup;
class RectTransform;

class PanelAnimator final : public Behaviour {
    REDLINE_COMPONENT(PanelAnimator)

    /// One animation: when it starts, how long it runs, and which looks it moves between.
    struct AnimSetup {
        float delay = 0;
        float duration = 0.35f;
        UiEase ease = UiEase::EaseOut;
        bool fade = true;
        float startAlpha = 0;
        float endAlpha = 1;
        bool slide = false;
        /// Offsets from the panel's place in the scene, canvas units.
        Vector2 startOffset;
        Vector2 endOffset;
        bool zoom = false;
        float startScale = 1;
        float endScale = 1;

        void Fields(FieldVisitor& v);
    };

    AnimSetup intro;
    AnimSetup loop{0, 1.0f, UiEase::EaseInOut, false, 1, 1, false, {}, {}, false, 1, 1};
    AnimSetup outro{0, 0.3f, UiEase::EaseIn, true, 1, 0, false, {}, {}, false, 1, 1};
    /// Counts unscaled time (runs while the game is paused); off: game time.
    bool useRealTime = true;
    /// Plays the intro when the panel comes to life.
    bool playIntroOnStart = false;

    /// Starts `type`. A running animation is finished first (it jumps to its end look and its
    /// callback runs at the end of the frame), so no continuation is ever lost. `onComplete` runs once: when the intro
    /// or outro ends, or when the loop's first swing ends (the loop goes on until replaced).
    /// An animator whose panel is inactive cannot animate: it takes the end look at once and
    /// the callback runs at the end of the frame.
    void PlayAnimation(AnimSetupType type, std::function<void()> onComplete = {});
    /// Ends the running animation at its end look, running its callback.
    void Finish();
    /// Stops without the end look and without the callback.
    void Stop();

    bool IsPlaying() const { return playing_; }
    AnimSetupType Playing() const { return type_; }
    /// Seconds the running animation has counted (its delay included).
    float Elapsed() const { return elapsed_; }
    /// The panel's alpha as the animator set it last (1 before it ever ran).
    float Alpha() const;

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    const AnimSetup& Setup(AnimSetupType type) const;
    /// Shows the look at progress `t` (0..1, eased) of animation `type`.
    void Apply(AnimSetupType type, float t);
    void Complete(bool deferred);
    CanvasGroup& Group();
    void CaptureRest();

    bool playing_ = false;
    AnimSetupType type_ = AnimSetupType::Intro;
    float elapsed_ = 0;
    uint64_t startFrame_ = 0;
    bool loopCalled_ = false;
    std::function<void()> onComplete_;
    bool restCaptured_ = false;
    Vector2 restPosition_;
    Vector2 restScale_{1, 1};
};

}  // namespace redline

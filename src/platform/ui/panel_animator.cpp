/*
 * Drives fade, slide and zoom from one progress value: PlayAnimation shows the start look, OnFrame
 * counts time and hands eased progress to Apply, and Complete releases the callback. The rest
 * position and scale are captured once, and Apply works from them, so repeated plays do not drift.
 * Replacing an animation, hiding the panel or playing on an inactive one defers the callback
 * through UiSystem, while a normal end and Finish call it directly.
 */
#include "platform/ui/panel_animator.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace redline {

// The curves keep 0 at 0 and 1 at 1; in between, t = 0.25 gives 0.0625 with EaseIn, 0.4375 with
// EaseOut and 0.15625 with EaseInOut.
float ApplyEase(UiEase ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case UiEase::EaseIn: return t * t;
        case UiEase::EaseOut: return 1 - (1 - t) * (1 - t);
        case UiEase::EaseInOut: return t * t * (3 - 2 * t);
        default: return t;
    }
}

void PanelAnimator::AnimSetup::Fields(FieldVisitor& v) {
    v("delay", delay);
    v("duration", duration);
    v("ease", ease);
    v("fade", fade);
    v("startAlpha", startAlpha);
    v("endAlpha", endAlpha);
    v("slide", slide);
    v("startOffset", startOffset);
    v("endOffset", endOffset);
    v("zoom", zoom);
    v("startScale", startScale);
    v("endScale", endScale);
}

void PanelAnimator::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("intro", intro);
    v("loop", loop);
    v("outro", outro);
    v("useRealTime", useRealTime);
    v("playIntroOnStart", playIntroOnStart);
}

const PanelAnimator::AnimSetup& PanelAnimator::Setup(AnimSetupType type) const {
    switch (type) {
        case AnimSetupType::Loop: return loop;
        case AnimSetupType::Outro: return outro;
        default: return intro;
    }
}

void PanelAnimator::OnCreate() {
    CaptureRest();
    if (playIntroOnStart) PlayAnimation(AnimSetupType::Intro);
}

// PlayAnimation calls this too, so an animation asked for before OnCreate still has its rest
// values.
void PanelAnimator::CaptureRest() {
    if (restCaptured_) return;
    restCaptured_ = true;
    if (const RectTransform* rt = GetComponent<RectTransform>()) restPosition_ = rt->anchoredPosition;
    const Vector3 s = GetTransform().LocalScale();
    restScale_ = {s.x, s.y};
}

CanvasGroup& PanelAnimator::Group() {
    if (CanvasGroup* g = GetComponent<CanvasGroup>()) return *g;
    return *GetGameObject().AddComponent<CanvasGroup>();
}

float PanelAnimator::Alpha() const {
    const CanvasGroup* g = GetComponent<CanvasGroup>();
    return g ? g->alpha : 1.0f;
}

void PanelAnimator::Apply(AnimSetupType type, float t) {
    const AnimSetup& s = Setup(type);
    if (s.fade) Group().alpha = Clamp01(LerpUnclamped(s.startAlpha, s.endAlpha, t));
    if (s.slide)
        if (RectTransform* rt = GetComponent<RectTransform>())
            rt->anchoredPosition = restPosition_ + s.startOffset + (s.endOffset - s.startOffset) * t;
    if (s.zoom) {
        // The factor multiplies the rest scale, so a rest scale of 2 with k = 0.5 gives 1; z keeps
        // its current value.
        const float k = LerpUnclamped(s.startScale, s.endScale, t);
        const float z = GetTransform().LocalScale().z;
        GetTransform().SetLocalScale({restScale_.x * k, restScale_.y * k, z});
    }
}

void PanelAnimator::PlayAnimation(AnimSetupType type, std::function<void()> onComplete) {
    CaptureRest();
    if (playing_) {
        // Replaced: the old animation ends at its end look; its continuation runs at the end of
        // the frame, after this one has started (so it may play yet another).
        Apply(type_, type_ == AnimSetupType::Loop ? 0.0f : 1.0f);
        // Must come before the new callback is stored below, which would overwrite the old one.
        Complete(true);
    }
    type_ = type;
    elapsed_ = 0;
    loopCalled_ = false;
    onComplete_ = std::move(onComplete);
    startFrame_ = Time::FrameCount();
    if (!IsActiveAndEnabled()) {
        // Nothing on screen to animate: take the end look and let the flow go on.
        Apply(type, 1);
        Complete(true);
        return;
    }
    playing_ = true;
    // Shown at once, so the start look also holds throughout the delay.
    Apply(type, 0);
}

void PanelAnimator::Complete(bool deferred) {
    playing_ = false;
    // Taken out before the call, so a callback that calls PlayAnimation can store its own and not
    // have it cleared here.
    std::function<void()> call = std::move(onComplete_);
    onComplete_ = nullptr;
    if (!call) return;
    if (deferred) UiSystem::Current().Defer(Ref<Component>(this), std::move(call));
    else call();
}

void PanelAnimator::Finish() {
    if (!playing_) return;
    // A loop finishes on its start look, progress 0, and the intro and outro on progress 1.
    Apply(type_, type_ == AnimSetupType::Loop ? 0.0f : 1.0f);
    Complete(false);
}

void PanelAnimator::Stop() {
    playing_ = false;
    onComplete_ = nullptr;
}

void PanelAnimator::OnDisable() {
    if (!playing_) return;
    // A panel hidden half-way through still gets its end look, and its continuation runs once
    // the hiding is over.
    Apply(type_, type_ == AnimSetupType::Loop ? 0.0f : 1.0f);
    Complete(true);
}

void PanelAnimator::OnFrame() {
    if (!playing_) return;
    // The frame the animation was started in does not count: it shows the start look.
    if (Time::FrameCount() == startFrame_) return;
    elapsed_ += useRealTime ? Time::UnscaledDelta() : Time::Delta();
    const AnimSetup& s = Setup(type_);
    const float running = elapsed_ - std::max(0.0f, s.delay);
    if (running < 0) return;
    const float duration = std::max(0.0f, s.duration);

    if (type_ == AnimSetupType::Loop) {
        if (duration <= 0) {
            Apply(type_, 1);
        } else {
            // PingPong turns growing time into a swing: with a duration of 1 s, 0.25 s gives 0.25
            // and 1.5 s gives 0.5 on the way back, before easing.
            Apply(type_, ApplyEase(s.ease, PingPong(running / duration, 1.0f)));
        }
        if (!loopCalled_ && running >= duration) {
            loopCalled_ = true;
            // The loop keeps playing; only its callback is spent.
            if (auto call = std::move(onComplete_)) {
                // A moved-from std::function has an unspecified value, so it is emptied here, and
                // before the call, which may store a new callback through PlayAnimation.
                onComplete_ = nullptr;
                call();
            }
        }
        return;
    }
    if (duration <= 0 || running >= duration) {
        Apply(type_, 1);
        Complete(false);
        return;
    }
    // The default intro, 0.175 s into its 0.35 s, is halfway; EaseOut makes that 0.75, and so the
    // alpha is 0.75.
    Apply(type_, ApplyEase(s.ease, running / duration));
}

}  // namespace redline

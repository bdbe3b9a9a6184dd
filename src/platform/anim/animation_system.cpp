/*
 * Keeps the enabled animators in a list without duplicates and evaluates them once per pass, in
 * the order they were added. An entry whose animator is gone reads as null and is dropped at the
 * next removal or posing pass.
 */
#include "platform/anim/animation_system.h"

#include <vector>

#include "platform/anim/animator.h"

namespace redline {

void AnimationSystem::Add(Animator& animator) {
    for (const Ref<Animator>& a : animators_)
        if (a.Get() == &animator) return;
    animators_.emplace_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    std::erase_if(animators_, [&](const Ref<Animator>& a) { return !a || a.Get() == &animator; });
}

void AnimationSystem::Animate() {
    if (!posing_) return;
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    // A pass may enable or disable animators; those wait for the next frame.
    const std::vector<Ref<Animator>> now = animators_;
    // Checked again at each turn, because an animator evaluated earlier in the pass may have
    // disabled or destroyed this one.
    for (const Ref<Animator>& a : now)
        if (Animator* animator = a.Get(); animator && animator->IsActiveAndEnabled()) animator->Evaluate();
}

}  // namespace redline

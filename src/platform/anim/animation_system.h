#pragma once
// AnimationSystem: the engine service that poses every enabled Animator once a frame, after the
// frame updates and routines and before the late frame (cameras and anything that reads the
// finished pose run then). A headless run of the game, which nobody watches, switches posing
// off; tests keep it.

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace redline {

class Animator;

class AnimationSystem final : public EngineService {
public:
    explicit AnimationSystem(Engine&) {}

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Animate() override;

    /// Whether skeletons are posed at all (on by default).
    void SetPosing(bool on) { posing_ = on; }
    bool Posing() const { return posing_; }

private:
    bool posing_ = true;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace redline

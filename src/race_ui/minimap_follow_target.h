#pragma once
// MinimapFollowTarget: keeps the minimap camera over the player (the object tagged "Player"),
// at a fixed height, optionally turning with it.

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"

namespace redline {

class MinimapFollowTarget : public Behaviour {
    REDLINE_COMPONENT(MinimapFollowTarget)

    Ref<Transform> target;
    /// Metres above the ground plane.
    float height = 100;
    bool followPosition = false;
    bool followRotation = false;

    void Fields(FieldVisitor& v) override;

protected:
    void OnFrame() override;
    void OnLateFrame() override;
};

}  // namespace redline

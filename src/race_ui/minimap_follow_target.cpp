/*
 * Looks up the tagged player in OnFrame until a target is held, then copies its heading and ground
 * position onto this object in OnLateFrame, each behind its own flag.
 */
#include "race_ui/minimap_follow_target.h"

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace redline {

void MinimapFollowTarget::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("target", target);
    v("height", height);
    v("followPosition", followPosition);
    v("followRotation", followRotation);
}

void MinimapFollowTarget::OnFrame() {
    if (target) return;
    if (GameObject* player = Engine::Current().FindWithTag("Player"))
        target = &player->GetTransform();
}

void MinimapFollowTarget::OnLateFrame() {
    const Transform* t = target.Get();
    if (!t || !RenderSystem::FramesDrawn()) return;
    Transform& self = GetTransform();
    if (followRotation) {
        const Vector3 own = self.EulerAngles();
        // Only the yaw comes from the target; own pitch and roll stay, so a downward tilt
        // survives.
        self.SetEulerAngles({own.x, t->EulerAngles().y, own.z});
    }
    if (followPosition) {
        const Vector3 p = t->Position();
        self.SetPosition({p.x, height, p.z});
    }
}

}  // namespace redline

/*
 * Finds the tagged player in the frame update, then places the camera in the late update from an
 * angle that grows with real time. The angle stands still on frames that are not drawn.
 */
#include "camera_audio/orbit_around_camera.h"

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/math/quaternion.h"
#include "platform/render/render_system.h"

namespace redline {

void OrbitAroundCamera::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("target", target);
    v("distance", distance);
    v("height", height);
    v("rotateSpeed", rotateSpeed);
    v("x", x);
}

void OrbitAroundCamera::OnFrame() {
    if (target) return;
    if (GameObject* player = FindWithTag("Player")) target = &player->GetTransform();
}

void OrbitAroundCamera::OnLateFrame() {
    Transform* watched = target.Get();
    if (!watched || !RenderSystem::FramesDrawn()) return;
    x += Time::UnscaledDelta() * rotateSpeed;
    const Quaternion r = Quaternion::Euler(0, x, 0);
    Transform& self = GetTransform();
    self.SetRotation(r);
    // With `x` 0, distance 7 and height 1, the camera stands at the target plus (0, 1, -7).
    self.SetPosition(watched->Position() + r * Vector3(0, height, -distance));
    self.LookAt(watched->Position());
}

}  // namespace redline

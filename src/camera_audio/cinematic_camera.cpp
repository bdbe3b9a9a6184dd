#include "camera_audio/cinematic_camera.h"

#include <limits>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"

namespace redline {
namespace {

constexpr float kWideFov = 60;
constexpr float kNarrowFov = 30;
/// Metres within which the camera stays fully zoomed in.
constexpr float kZoomDistance = 30;

}  // namespace

void CinematicCamera::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("target", target);
    v("CameraPositionsParent", CameraPositionsParent);
    v("cameraPositions", cameraPositions);
    v("closestPosition", closestPosition);
}

float CinematicCamera::WantedFieldOfView(float distance) {
    const float factor = distance > 0 ? kZoomDistance / distance : 1.0f;
    return Lerp(kWideFov, kNarrowFov, factor);
}

void CinematicCamera::OnStart() {
    if (!CameraPositionsParent) return;
    for (Transform* t : CameraPositionsParent->GetGameObject().GetComponentsInChildren<Transform>(true))
        if (t != CameraPositionsParent.Get()) cameraPositions.emplace_back(t);
}

void CinematicCamera::OnFrame() {
    if (target) return;
    if (GameObject* player = FindWithTag("Player")) target = &player->GetTransform();
}

void CinematicCamera::OnLateFrame() {
    Transform* watched = target.Get();
    if (!watched || cameraPositions.empty() || !RenderSystem::FramesDrawn()) return;
    const Vector3 at = watched->Position();
    float best = std::numeric_limits<float>::infinity();
    for (const Ref<Transform>& spot : cameraPositions) {
        if (!spot) continue;
        // Strictly nearer only: on equal distances the earlier spot keeps the camera.
        if (const float d = (spot->Position() - at).SqrMagnitude(); d < best) {
            best = d;
            closestPosition = spot;
        }
    }
    if (!closestPosition) return;
    Transform& self = GetTransform();
    self.SetPosition(closestPosition->Position());
    self.LookAt(at);
    if (Camera* camera = GetComponent<Camera>()) {
        const float wanted = WantedFieldOfView((at - self.Position()).Magnitude());
        // Real time: the zoom eases in over about a second even while the replay runs fast,
        // slow or paused.
        camera->fieldOfView = Lerp(camera->fieldOfView, wanted, Time::UnscaledDelta());
    }
}

}  // namespace redline

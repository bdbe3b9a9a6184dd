/*
 * Places the camera once per drawn frame, in the late update, by one of three routines chosen by
 * `cameraMode`. OnFrame keeps looking for the player until there is a target, and FindTarget also
 * gathers the viewpoint markers. SwitchCameras and CycleCameraPositions move `index` through those
 * markers and set the mode to match. Chase works out a smoothed pose and passes it through
 * KeepClearLine, while the other two views copy the pose of the marker at `index`.
 */
#include "camera_audio/player_camera.h"

#include "camera_audio/camera_manager.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/layers.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "replay/replay_manager.h"

namespace redline {

void PlayerCamera::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("cameraMode", cameraMode);
    v("rigid", rigid);
    v("target", target);
    v("distance", distance);
    v("height", height);
    v("lookAtHeight", lookAtHeight);
    v("heightDamping", heightDamping);
    v("rotationDamping", rotationDamping);
    v("distanceZoomSpeed", distanceZoomSpeed);
    v("distanceMultiplier", distanceMultiplier);
    v("distanceBasedOnVelocity", distanceBasedOnVelocity);
    v("currentDistance", currentDistance);
    v("wantedRotationAngle", wantedRotationAngle);
    v("wantedHeight", wantedHeight);
    v("currentRotationAngle", currentRotationAngle);
    v("currentHeight", currentHeight);
    v("currentRotation", currentRotation);
    v("wantedPosition", wantedPosition);
    v("velocityDir", velocityDir);
    v("lookLeft", lookLeft);
    v("lookRight", lookRight);
    v("lookBack", lookBack);
    v("xSpeed", xSpeed);
    v("ySpeed", ySpeed);
    v("yMinLimit", yMinLimit);
    v("yMaxLimit", yMaxLimit);
    v("xMinLimit", xMinLimit);
    v("xMaxLimit", xMaxLimit);
    v("x", x);
    v("y", y);
    v("allowOrbit", allowOrbit);
    v("autoSnapRotation", autoSnapRotation);
    v("orbitX", orbitX);
    v("orbitY", orbitY);
    v("autoSnapTimer", autoSnapTimer);
    v("fixedCamPosition", fixedCamPosition);
    v("index", index);
}

void PlayerCamera::OnStart() {
    // Overrides a value brought in through Fields, so the first SwitchCameras selects viewpoint 0.
    index = -1;
    if (auto* camera = GetGameObject().GetComponent<Camera>()) camera->depth = -1;
}

void PlayerCamera::OnFrame() {
    if (!target) FindTarget();
}

void PlayerCamera::FindTarget() {
    GameObject* player = Engine::Current().FindWithTag("Player");
    if (!player) return;
    target = &player->GetTransform();
    // May be empty; Chase then takes the velocity as zero.
    rigid = player->GetComponent<Rigidbody>();
    // The vehicle's object first, then its hierarchy in order.
    for (ChildCameraPosition* marker : player->GetComponentsInChildren<ChildCameraPosition>())
        fixedCamPosition.push_back(&marker->GetGameObject().GetTransform());
}

void PlayerCamera::OnLateFrame() {
    // Frames that nobody draws need no camera placed (its sweeps cost as much as a racer's).
    if (!target || !RenderSystem::FramesDrawn()) return;
    // Game time: while the game is paused the easing steps get 0 and hold their values.
    const float dt = Time::Delta();
    switch (cameraMode) {
        case CameraMode::Chase:
            Chase(dt);
            break;
        case CameraMode::Fixed:
            FixedView();
            break;
        case CameraMode::FirstPerson:
            FirstPersonView(dt);
            break;
    }
}

void PlayerCamera::SwitchCameras() {
    index += 1;
    CycleCameraPositions();
}

// With two markers, repeated switching takes `index` through 0, 1 and 2; 2 is past the end, so it
// becomes -1 and the chase view returns. Without markers each switch ends in the chase view at
// once.
void PlayerCamera::CycleCameraPositions() {
    const int n = static_cast<int>(fixedCamPosition.size());
    if (index >= n) {
        cameraMode = CameraMode::Chase;
        if (target) currentRotationAngle = target->EulerAngles().y;
        index = -1;
        if (ReplayManager* replay = ReplayManager::instance.Get();
            replay && replay->replayState == ReplayState::Playing) {
            if (CameraManager* cameras = CameraManager::instance.Get())
                cameras->ActivateCinematicCamera();
        }
    } else if (n > 0 && index >= 0) {
        Transform* marker = fixedCamPosition[static_cast<size_t>(index)].Get();
        auto* position =
            marker ? marker->GetGameObject().GetComponent<ChildCameraPosition>() : nullptr;
        // A marker that is gone or carries no mode counts as Fixed; FixedView then leaves the
        // camera where it is if the marker itself is gone.
        cameraMode = position && position->mode == CameraMode::FirstPerson ? CameraMode::FirstPerson
                                                                           : CameraMode::Fixed;
    }
}

// The single wrap comes before the clamp: with limits -60..60, 370 becomes 10, but 300 is not
// wrapped and ends at 60.
float PlayerCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return Clamp(angle, min, max);
}

// Height and yaw are read back from the camera's own transform each frame, so the smoothing
// continues from where the camera really is, even after another view has moved it.
void PlayerCamera::Chase(float dt) {
    Transform& self = GetTransform();
    const float targetYaw = target->EulerAngles().y;
    wantedHeight = target->Position().y + height;
    currentHeight = self.Position().y;
    currentRotationAngle = self.EulerAngles().y;
    if (!lookLeft && !lookRight && !lookBack) wantedRotationAngle = targetYaw;

    // Each step closes a share of the remaining gap: at dt 0.02 and damping 2.5 the share is 0.05,
    // so a gap of 90 degrees shrinks by 4.5.
    currentRotationAngle =
        LerpAngle(currentRotationAngle, wantedRotationAngle, dt * rotationDamping);
    currentHeight = Lerp(currentHeight, wantedHeight, heightDamping * dt);
    Rigidbody* body = rigid.Get();
    const Vector3 velocity = body ? body->Velocity() : Vector3::Zero();
    float wantedDistance = distance;
    // At 40 m/s the default multiplier adds 2 m, so the wanted distance goes from 5 to 7.
    if (distanceBasedOnVelocity) wantedDistance += velocity.Magnitude() * distanceMultiplier;
    currentDistance = Lerp(currentDistance, wantedDistance, distanceZoomSpeed * dt);
    currentRotation = Quaternion::Euler(0, currentRotationAngle, 0);
    velocityDir = target->InverseTransformDirection(velocity);

    // Look requests take effect from the next frame; the last one set wins.
    if (lookLeft) wantedRotationAngle = targetYaw - 90;
    if (lookRight) wantedRotationAngle = targetYaw + 90;
    if (lookBack) wantedRotationAngle = targetYaw + 180;

    const Vector3 targetPosition = target->Position();
    // Only the height lags behind; x and z are the target's own, and the distance is then taken
    // off backwards along the smoothed yaw.
    wantedPosition = {targetPosition.x, currentHeight, targetPosition.z};
    const Vector3 lookPoint = targetPosition + Vector3{0, lookAtHeight, 0};
    self.SetPosition(KeepClearLine(
        lookPoint, wantedPosition - currentRotation * Vector3::Forward() * currentDistance, dt));
    self.LookAt(lookPoint);
}

Vector3 PlayerCamera::KeepClearLine(const Vector3& from, const Vector3& wanted, float dt) {
    const Vector3 line = wanted - from;
    const float full = line.Magnitude();
    // Too short a line has no usable direction, and dividing by its length could give invalid
    // numbers.
    if (full < 1e-3f) return wanted;
    const Vector3 direction = line / full;
    // The track (barriers, ground) stands in the way; racers passing by do not.
    const int track = LayerTable::NameToLayer("Track");
    // A project without a layer named "Track" gives a negative number, which must not be used as a
    // shift; the default layers are swept instead.
    const uint32_t mask = track >= 0 ? 1u << track : Physics::kDefaultRaycastLayers;
    float clear = full;
    RaycastHit hit;
    if (Physics::SphereCast(from, kClearRadius, direction, hit, full, mask)) clear = hit.distance;
    // Never farther out than the chase steps put the camera.
    clearDistance_ = std::min(clearDistance_, full);
    // Moving in is immediate, moving out is eased. On a 5 m line with an obstacle at 2 m the
    // camera goes straight to 2; once clear, a dt of 0.02 gives a share of 0.04 and the next
    // distance is 2.12. The same easing applies when the line itself grows.
    clearDistance_ = clear < clearDistance_
                         ? clear
                         : Lerp(clearDistance_, clear, Clamp01(dt * kClearEaseOut));
    return from + direction * clearDistance_;
}

void PlayerCamera::FixedView() {
    if (index < 0 || index >= static_cast<int>(fixedCamPosition.size())) return;
    if (Transform* marker = fixedCamPosition[static_cast<size_t>(index)].Get())
        GetTransform().SetPositionAndRotation(marker->Position(), marker->Rotation());
}

void PlayerCamera::FirstPersonView(float dt) {
    if (index < 0 || index >= static_cast<int>(fixedCamPosition.size())) return;
    if (allowOrbit) {
        x += orbitX * xSpeed * dt;
        y -= orbitY * ySpeed * dt;
    }
    // The look angles ease home only after a full second without input, and any input restarts
    // that second. At dt 0.02 the share is 0.05, so a yaw of 40 goes to 38.
    if (orbitX == 0 && orbitY == 0) {
        autoSnapTimer += dt;
        if (autoSnapTimer >= 1 && autoSnapRotation) {
            x = Lerp(x, 0, dt * 2.5f);
            y = Lerp(y, 0, dt * 2.5f);
        }
    } else {
        autoSnapTimer = 0;
    }
    // Clamped after both the input and the easing, so the stored angles stay within the limits and
    // do not build up beyond them.
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    x = ClampAngle(x, xMinLimit, xMaxLimit);
    // The look offset is multiplied on the right, so it turns about the marker's axes and follows
    // the vehicle's tilt.
    if (Transform* marker = fixedCamPosition[static_cast<size_t>(index)].Get())
        GetTransform().SetPositionAndRotation(marker->Position(),
                                              marker->Rotation() * Quaternion::Euler(y, x, 0));
}

}  // namespace redline

#pragma once
// PlayerCamera: the camera that follows the player's vehicle (the object tagged "Player") in
// the chase, fixed or first-person view. The player's input writes the look requests and the
// look axes; the camera moves after every frame update, so it sees the vehicle's final pose.

#include <vector>

#include "camera_audio/camera_mode.h"
#include "platform/core/behaviour.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace redline {

class Rigidbody;

class PlayerCamera : public Behaviour {
    REDLINE_COMPONENT(PlayerCamera)

    CameraMode cameraMode = CameraMode::Chase;
    Ref<Rigidbody> rigid;
    Ref<Transform> target;

    // Chase: distances and heights in metres, damping rates per second.
    float distance = 5;
    float height = 1.5f;
    float lookAtHeight = 0.5f;
    float heightDamping = 5;
    float rotationDamping = 2.5f;
    float distanceZoomSpeed = 5;
    /// Extra distance per metre per second of speed, when distanceBasedOnVelocity.
    float distanceMultiplier = 0.05f;
    bool distanceBasedOnVelocity = true;
    float currentDistance = 0;
    float wantedRotationAngle = 0;
    float wantedHeight = 0;
    float currentRotationAngle = 45;
    float currentHeight = 0;
    Quaternion currentRotation;
    Vector3 wantedPosition;
    /// The vehicle's velocity in its own axes (z forward), m/s; the player's input reads it.
    Vector3 velocityDir;
    bool lookLeft = false;
    bool lookRight = false;
    bool lookBack = false;

    // First person: look speeds in degrees per second per unit of input, limits in degrees.
    float xSpeed = 100;
    float ySpeed = 100;
    float yMinLimit = -20;
    float yMaxLimit = 30;
    float xMinLimit = -60;
    float xMaxLimit = 60;
    /// Yaw and pitch away from straight ahead.
    float x = 0;
    float y = 0;
    bool allowOrbit = true;
    /// Ease back to straight ahead after a second without look input.
    bool autoSnapRotation = true;
    /// Look input, -1..1, written by the player's input.
    float orbitX = 0;
    float orbitY = 0;
    float autoSnapTimer = 0;
    /// The vehicle's viewpoint markers, in hierarchy order.
    std::vector<Ref<Transform>> fixedCamPosition;
    /// The selected viewpoint; -1 is the chase view.
    int index = -1;

    /// Steps to the next viewpoint (after the last one, back to the chase view).
    void SwitchCameras();
    /// Applies `index`: past the last viewpoint it returns to the chase view (handing over to
    /// the cinematic camera during a replay); otherwise the viewpoint's mode.
    void CycleCameraPositions();
    /// Wraps an angle once into -360..360 and clamps it to min..max.
    static float ClampAngle(float angle, float min, float max);

    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    void FindTarget();
    void Chase(float dt);
    /// The chase position on the line from `from` (the point looked at) to `wanted` that keeps
    /// the line clear: in front of whatever stands in between at once, easing back out once the
    /// view is clear again.
    Vector3 KeepClearLine(const Vector3& from, const Vector3& wanted, float dt);

    /// Radius of the ball swept along the line, metres: the camera's clearance.
    static constexpr float kClearRadius = 0.3f;
    /// How fast the camera eases back out to its distance, per second.
    static constexpr float kClearEaseOut = 2.0f;
    /// How far from the point looked at the clear line lets the camera be (metres).
    float clearDistance_ = kInfinity;
    void FixedView();
    void FirstPersonView(float dt);
};

}  // namespace redline

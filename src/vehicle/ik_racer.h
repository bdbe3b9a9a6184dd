#pragma once
// IKRacer: seats the rider on the vehicle. Every frame it pins the rider to `seatPosition` and
// slides the head's look target sideways with the steering; in the animator's IK pass it puts the
// hands on the grips, the feet on the pegs and the gaze on the look target; after all frame
// updates it copies the reference hands' finger pose onto the rider's fingers.
//
// IKBoneViewer and PutarRoda, its two small companions: an editing aid that only names a
// skeleton's bones, and a spinner.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace redline {

class Animator;
class Car_Controller;
class Motorbike_Controller;
class Transform;

class IKRacer : public Behaviour {
    REDLINE_COMPONENT(IKRacer)

    Ref<Animator> animator;
    bool enableIK = true;
    Ref<Car_Controller> car_controller;
    Ref<Motorbike_Controller> bike_controller;
    /// Grip points on the vehicle.
    Ref<Transform> rightHandTarget, leftHandTarget;
    /// Footrest points.
    Ref<Transform> leftFootTarget, rightFootTarget;
    /// The point the head looks at; the steering slides it sideways.
    Ref<Transform> driverLookTarget;
    /// The rider's local position on the vehicle.
    Vector3 seatPosition;
    /// Reference hands whose finger rotations the rider's fingers copy; their hierarchies match
    /// the rider's hands one to one.
    Ref<Transform> leftHandRef, rightHandRef;
    /// The look target's resting local x.
    float initialDriverLookX = 0;
    /// The vehicle's steer input of this frame.
    float steer = 0;

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;
    void OnFrame() override;
    void OnIKPass() override;
    void OnLateFrame() override;
};

class IKBoneViewer : public Behaviour {
    REDLINE_COMPONENT(IKBoneViewer)

    Ref<Transform> rootNode;
    Color gizmoColor = Color::Red();
    std::vector<Ref<Transform>> childBones;

    void Fields(FieldVisitor& v) override;
};

class PutarRoda : public Behaviour {
    REDLINE_COMPONENT(PutarRoda)

    /// Degrees per frame.
    float speed = 0;
    /// Local rotation axis.
    Vector3 axis;

    void Fields(FieldVisitor& v) override;
    void OnFrame() override;
};

}  // namespace redline

/*
 * Places a rider on a vehicle and poses the body in stages that depend on each other. OnCreate
 * looks up the animator and the vehicle controllers on the hierarchy's root; OnFrame then reads
 * the steer input from them and moves the look target, which the IK pass hands to the animator
 * with the hand and foot goals. OnLateFrame works last because it overwrites finger rotations on
 * the posed skeleton. Two small components at the end have little or no behaviour of their own.
 */
#include "vehicle/ik_racer.h"

#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/field.h"
#include "platform/math/mathf.h"
#include "vehicle/car_controller.h"
#include "vehicle/motorbike_controller.h"

namespace redline {

namespace {

/// The transform first, then its descendants, depth first in child order.
void Flatten(Transform& t, std::vector<Transform*>& out) {
    out.push_back(&t);
    // Parents come before children and siblings keep their order, so equal indices in two lists
    // mean the same bone only if both hierarchies are built alike.
    for (int i = 0; i < t.ChildCount(); ++i) Flatten(*t.GetChild(i), out);
}

}  // namespace

void IKRacer::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("animator", animator);
    v("enableIK", enableIK);
    v("car_controller", car_controller);
    v("bike_controller", bike_controller);
    v("rightHandTarget", rightHandTarget);
    v("leftHandTarget", leftHandTarget);
    v("leftFootTarget", leftFootTarget);
    v("rightFootTarget", rightFootTarget);
    v("driverLookTarget", driverLookTarget);
    v("seatPosition", seatPosition);
    v("leftHandRef", leftHandRef);
    v("rightHandRef", rightHandRef);
    v("initialDriverLookX", initialDriverLookX);
    v("steer", steer);
}

void IKRacer::OnCreate() {
    animator = GetComponent<Animator>();
    GameObject& root = GetTransform().Root().GetGameObject();
    car_controller = root.GetComponent<Car_Controller>();
    bike_controller = root.GetComponent<Motorbike_Controller>();
    if (driverLookTarget) initialDriverLookX = driverLookTarget->LocalPosition().x;
}

void IKRacer::OnFrame() {
    GetTransform().SetLocalPosition(seatPosition);
    if (car_controller) steer = car_controller->steerInput;
    // Read second, so the bike's input wins if the root carries both controllers.
    if (bike_controller) steer = bike_controller->steerInput;
    if (Transform* look = driverLookTarget.Get()) {
        const Vector3 at = look->LocalPosition();
        // Closes a share of the gap each frame: at 0.02 s the share is 0.06, so full right steer
        // moves x from rest by 0.06, then to about 0.116. The clamp keeps a long frame from
        // overshooting, as 0.5 s would give 1.5.
        look->SetLocalPosition(Vector3::Lerp(at, {steer + initialDriverLookX, at.y, at.z},
                                             Clamp01(3 * Time::Delta())));
    }
}

void IKRacer::OnIKPass() {
    Animator* rig = animator.Get();
    if (!rig) return;
    if (!enableIK) {
        rig->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
        rig->SetIKRotationWeight(AvatarIKGoal::RightHand, 0);
        rig->SetLookAtWeight(0);
        return;
    }
    if (Transform* look = driverLookTarget.Get()) {
        rig->SetLookAtWeight(1);
        rig->SetLookAtPosition(look->Position());
    }
    auto drive = [rig](AvatarIKGoal goal, const Transform& target) {
        rig->SetIKPositionWeight(goal, 1);
        rig->SetIKRotationWeight(goal, 1);
        rig->SetIKPosition(goal, target.Position());
        rig->SetIKRotation(goal, target.Rotation());
    };
    // Hands are driven as a pair: with one grip unset, neither goal is written. The feet below
    // follow the same rule.
    if (rightHandTarget && leftHandTarget) {
        drive(AvatarIKGoal::RightHand, *rightHandTarget);
        drive(AvatarIKGoal::LeftHand, *leftHandTarget);
    }
    if (leftFootTarget && rightFootTarget) {
        drive(AvatarIKGoal::LeftFoot, *leftFootTarget);
        drive(AvatarIKGoal::RightFoot, *rightFootTarget);
    }
}

void IKRacer::OnLateFrame() {
    Animator* rig = animator.Get();
    if (!rig || !rig->Posing() || !leftHandRef || !rightHandRef) return;
    Transform* leftHand = rig->GetBoneTransform(HumanBodyBones::LeftHand);
    Transform* rightHand = rig->GetBoneTransform(HumanBodyBones::RightHand);
    if (!leftHand || !rightHand) return;
    std::vector<Transform*> left, right, leftRef, rightRef;
    Flatten(*leftHand, left);
    Flatten(*rightHand, right);
    Flatten(*leftHandRef, leftRef);
    Flatten(*rightHandRef, rightRef);
    // The hands themselves (index 0) keep what the IK gave them. Lists of other lengths than the
    // rider's left hand are not a matching pair: only what both sides have is copied.
    for (size_t k = 1; k < left.size(); ++k) {
        if (k < leftRef.size()) left[k]->SetLocalRotation(leftRef[k]->LocalRotation());
        if (k < right.size() && k < rightRef.size())
            right[k]->SetLocalRotation(rightRef[k]->LocalRotation());
    }
}

void IKBoneViewer::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("rootNode", rootNode);
    v("gizmoColor", gizmoColor);
    v("childBones", childBones);
}

void PutarRoda::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("speed", speed);
    v("axis", axis);
}

// The turn is not scaled by frame time: a speed of 6 gives 360 degrees a second at 60 frames per
// second and 180 at 30.
void PutarRoda::OnFrame() { GetTransform().Rotate(axis, speed); }

}  // namespace redline

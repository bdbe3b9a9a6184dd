/*
 * Poses a skeleton from a stored base pose. Enabling an animator registers it with
 * AnimationSystem, whose pass calls Evaluate: the bones go back to the base pose, the object's
 * behaviours set their goals in OnIKPass, and then the look-at and the four limbs are solved.
 * Starting from the base pose each time keeps the turns of one frame from piling up on those of
 * the last.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/animation_system.h"
#include "platform/anim/two_bone_ik.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/field.h"
#include "platform/math/mathf.h"

namespace redline {

namespace {

/// The bones of each limb goal: upper, lower, end.
constexpr HumanBodyBones kLimbs[4][3] = {
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand},
};

// The result indexes both goals_ and kLimbs, so the enum's values must follow the order of that
// table: left foot, right foot, left hand, right hand.
size_t Index(AvatarIKGoal goal) { return static_cast<size_t>(goal); }
size_t Index(HumanBodyBones bone) { return static_cast<size_t>(bone); }

void CollectNamed(Transform& t, std::vector<Transform*>& out) {
    // A parent comes before its children, so when two objects share a bone's name, the search in
    // FindBones takes the first in this order.
    out.push_back(&t);
    for (int i = 0; i < t.ChildCount(); ++i) CollectNamed(*t.GetChild(i), out);
}

/// Turns `bone` about its position by `rotation`, given in world axes.
void TurnWorld(Transform& bone, const Quaternion& rotation) {
    // Multiplying on the left applies the turn in world axes; on the right it would be in the
    // bone's own axes.
    bone.SetRotation(rotation * bone.Rotation());
}

/// The turn from `from` to `to`, at most `maxDegrees`.
Quaternion LimitedTurn(const Vector3& from, const Vector3& to, float maxDegrees) {
    const Quaternion full = Quaternion::FromToRotation(from, to);
    const float angle = Vector3::Angle(from, to);
    if (angle <= maxDegrees || angle < 1e-4f) return full;
    // Takes the allowed fraction of the turn: for directions 120 degrees apart and a limit of 90,
    // that is 0.75 of it.
    return Quaternion::Slerp(Quaternion::Identity(), full, maxDegrees / angle);
}

}  // namespace

void Animator::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("ikPass", ikPass);
    v("elbowHint", elbowHint);
    v("kneeHint", kneeHint);
}

void Animator::OnEnable() { Engine::Current().Service<AnimationSystem>().Add(*this); }

void Animator::OnDisable() {
    // Looks the service up without requiring it, since with no service there is nothing to leave.
    if (auto* system = Engine::Current().FindService<AnimationSystem>()) system->Remove(*this);
}

void Animator::OnStart() { FindBones(); }

// Finds each bone by exact object name and stores its local pose of this moment as the base pose,
// so it has to run before anything has bent the skeleton. A bone that is not found stays null and
// is skipped later.
void Animator::FindBones() {
    std::vector<Transform*> all;
    CollectNamed(GetTransform(), all);
    for (int b = 0; b < kHumanBoneCount; ++b) {
        const std::string_view name = EnumName(static_cast<HumanBodyBones>(b));
        auto found = std::find_if(all.begin(), all.end(),
                                  [&](Transform* t) { return t->GetGameObject().Name() == name; });
        bones_[b] = found == all.end() ? nullptr : *found;
        if (Transform* bone = bones_[b].Get()) {
            baseRotations_[b] = bone->LocalRotation();
            basePositions_[b] = bone->LocalPosition();
        }
    }
    posed_ = true;
}

bool Animator::Posing() const {
    const auto* system = Engine::Current().FindService<AnimationSystem>();
    // Also false when the service does not exist.
    return system && system->Posing();
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    return Index(bone) < bones_.size() ? bones_[Index(bone)].Get() : nullptr;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    // Weights are held within 0 to 1 because the solving steps use them directly as blend
    // fractions.
    goals_[Index(goal)].positionWeight = Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[Index(goal)].rotationWeight = Clamp01(weight);
}
void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    goals_[Index(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    goals_[Index(goal)].rotation = rotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return goals_[Index(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return goals_[Index(goal)].rotationWeight;
}
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float clampWeight) {
    lookWeight_ = Clamp01(weight);
    lookBody_ = Clamp01(bodyWeight);
    lookHead_ = Clamp01(headWeight);
    lookClamp_ = Clamp01(clampWeight);
}

void Animator::SetLookAtPosition(const Vector3& position) { lookPosition_ = position; }

void Animator::Evaluate() {
    // Covers a pass that comes before OnStart has found the bones.
    if (!posed_) FindBones();
    for (int b = 0; b < kHumanBoneCount; ++b) {
        if (Transform* bone = bones_[b].Get()) {
            bone->SetLocalPosition(basePositions_[b]);
            bone->SetLocalRotation(baseRotations_[b]);
        }
    }
    // Without the pass the skeleton is left in the base pose; goals and weights are kept for when
    // it is switched on again.
    if (!ikPass) return;
    for (const auto& component : GetGameObject().Components()) {
        auto* behaviour = component->AsBehaviour();
        if (behaviour && behaviour->IsActiveAndEnabled()) behaviour->OnIKPass();
    }
    // Comes before the limbs because turning the chest carries along arms that hang below it.
    // Solved afterwards, the hands still reach for their goals from where the shoulders ended up.
    LookAt();
    for (AvatarIKGoal goal : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot,
                              AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand})
        SolveLimb(goal);
}

void Animator::LookAt() {
    Transform* head = GetBoneTransform(HumanBodyBones::Head);
    if (lookWeight_ <= 0 || !head) return;
    // A clamp of 0 allows 180 degrees, 0.5 allows 90 and 1 allows none.
    const float maxDegrees = 180 * (1 - lookClamp_);
    if (Transform* chest = GetBoneTransform(HumanBodyBones::Chest); chest && lookBody_ > 0) {
        const Quaternion turn = LimitedTurn(head->Forward(), lookPosition_ - head->Position(), maxDegrees);
        // The chest takes a share of the turn the head would need: for a point 60 degrees off,
        // with an overall weight of 1 and a body weight of 0.5, it turns 30 degrees.
        TurnWorld(*chest, Quaternion::Slerp(Quaternion::Identity(), turn, lookWeight_ * lookBody_));
    }
    // Where the head is to face; the neck takes part of the turn and the head the rest.
    const Vector3 forward = head->Forward();
    // Measured afresh, since the chest's turn may have moved and turned the head.
    const Quaternion turn = LimitedTurn(forward, lookPosition_ - head->Position(), maxDegrees);
    const Vector3 wanted =
        Quaternion::Slerp(Quaternion::Identity(), turn, lookWeight_ * lookHead_) * forward;
    // For a wanted turn of 30 degrees the neck takes 0.4 of it, 12 degrees, and a head carried by
    // the neck has 18 left.
    if (Transform* neck = GetBoneTransform(HumanBodyBones::Neck))
        TurnWorld(*neck, Quaternion::Slerp(Quaternion::Identity(),
                                           Quaternion::FromToRotation(forward, wanted), 0.4f));
    // Starts from the head's present direction, so it makes up whatever the neck did not do;
    // without a neck bone the head makes the whole turn.
    TurnWorld(*head, Quaternion::FromToRotation(head->Forward(), wanted));
}

void Animator::SolveLimb(AvatarIKGoal goal) {
    const Goal& g = goals_[Index(goal)];
    if (g.positionWeight <= 0 && g.rotationWeight <= 0) return;
    const auto& bones = kLimbs[Index(goal)];
    TwoBoneChain chain{GetBoneTransform(bones[0]), GetBoneTransform(bones[1]),
                       GetBoneTransform(bones[2])};
    // A limb lacking one of its three bones is left alone, its rotation goal included.
    if (!chain.upper || !chain.lower || !chain.end) return;

    const bool arm = goal == AvatarIKGoal::LeftHand || goal == AvatarIKGoal::RightHand;
    const bool right = goal == AvatarIKGoal::RightHand || goal == AvatarIKGoal::RightFoot;
    Vector3 hint = arm ? elbowHint : kneeHint;
    // The hints are written for the left side. An elbow hint with x = -1 becomes +1 for the right
    // arm, so the elbows bend away from each other.
    if (right) hint.x = -hint.x;
    const Transform* hips = GetBoneTransform(HumanBodyBones::Hips);
    // Without a hips bone the hint is read in the frame of the animator's own object.
    const Vector3 worldHint = hips ? hips->TransformDirection(hint) : GetTransform().TransformDirection(hint);

    // Position goes first: bending the upper and lower bones also turns the hand or foot below
    // them. The rotation step then sets the end bone's world rotation, blended from what the
    // solver left, and turns it in place so the reached position holds.
    if (g.positionWeight > 0) SolveTwoBoneIK(chain, g.position, worldHint, g.positionWeight);
    if (g.rotationWeight > 0)
        chain.end->SetRotation(Quaternion::Slerp(chain.end->Rotation(), g.rotation, g.rotationWeight));
}

}  // namespace redline

#pragma once
// Animator: poses a humanoid skeleton every frame. The skeleton's bones are the transforms below
// the animator's object named after HumanBodyBones; the pose they have when the animator starts
// (a seated riding pose, for the riders) is the base pose. Each frame, after the frame updates
// and before the late frame, the animator puts the bones back in the base pose, calls OnIKPass
// on the behaviours of its object, and then solves what they asked for: a look-at that turns
// chest, neck and head towards a point, and the four limb goals (position and rotation, each
// with a weight) through the two-bone solver, elbows bending out and knees forward.
//
// Goals, weights and the look-at keep their values from pass to pass until set again.

#include <array>

#include "platform/anim/human_bones.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace redline {

class Transform;

class Animator : public Behaviour {
    REDLINE_COMPONENT(Animator)

    /// The inverse-kinematics pass runs (and OnIKPass is called) only while this is set.
    bool ikPass = true;
    /// Where the elbows and knees bend, in the skeleton's hips frame: elbows out and back by
    /// this much (the x part is mirrored for the right arm), knees forward and out.
    Vector3 elbowHint{-1, -0.3f, -0.6f};
    Vector3 kneeHint{-0.25f, 0, 1};

    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    /// The overall look-at weight and the shares of the chest, the neck-and-head turn;
    /// `clampWeight` limits the turn: 0 none, 0.5 a quarter turn, 1 no turn at all.
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1,
                         float clampWeight = 0.5f);
    void SetLookAtPosition(const Vector3& position);
    float LookAtWeight() const { return lookWeight_; }

    /// Whether skeletons are being posed (a headless run of the game does not pose them).
    bool Posing() const;
    /// The transform of a bone, or null when the skeleton lacks it.
    Transform* GetBoneTransform(HumanBodyBones bone) const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;

    /// One frame's pose: base pose, OnIKPass, look-at, limbs. The animation service calls it.
    void Evaluate();

private:
    struct Goal {
        float positionWeight = 0, rotationWeight = 0;
        Vector3 position;
        Quaternion rotation = Quaternion::Identity();
    };
    void FindBones();
    void LookAt();
    void SolveLimb(AvatarIKGoal goal);

    std::array<Ref<Transform>, kHumanBoneCount> bones_;
    std::array<Quaternion, kHumanBoneCount> baseRotations_{};
    std::array<Vector3, kHumanBoneCount> basePositions_{};
    std::array<Goal, 4> goals_;
    float lookWeight_ = 0, lookBody_ = 0, lookHead_ = 1, lookClamp_ = 0.5f;
    Vector3 lookPosition_;
    bool posed_ = false;
};

}  // namespace redline

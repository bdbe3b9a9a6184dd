#pragma once
// The bones of a humanoid skeleton and the four limb goals of its inverse kinematics. A
// skeleton is a tree of transforms named after the bones ("Hips", "LeftUpperArm",
// "RightIndexDistal", ...); an Animator finds them by these names below its object.

#include <string_view>

#include "platform/core/enum_names.h"

namespace redline {

REDLINE_ENUM(HumanBodyBones, Hips, Spine, Chest, Neck, Head, LeftShoulder, LeftUpperArm,
             LeftLowerArm, LeftHand, RightShoulder, RightUpperArm, RightLowerArm, RightHand,
             LeftUpperLeg, LeftLowerLeg, LeftFoot, RightUpperLeg, RightLowerLeg, RightFoot,
             LeftThumbProximal, LeftThumbDistal, LeftIndexProximal, LeftIndexDistal,
             LeftMiddleProximal, LeftMiddleDistal, LeftRingProximal, LeftRingDistal,
             LeftLittleProximal, LeftLittleDistal, RightThumbProximal, RightThumbDistal,
             RightIndexProximal, RightIndexDistal, RightMiddleProximal, RightMiddleDistal,
             RightRingProximal, RightRingDistal, RightLittleProximal, RightLittleDistal)

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::RightLittleDistal) + 1;

/// The limbs the inverse kinematics can place.
REDLINE_ENUM(AvatarIKGoal, LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3)

}  // namespace redline

// The rider on every motorbike: seated, hands on the grips and feet on the pegs while the bike
// leans and steers, the head turning with the steering, fingers round the grips.

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/math/mathf.h"
#include "vehicle/ik_racer.h"
#include "vehicle_fixture.h"

namespace redline::test {
namespace {

// Loads a bike with its rider and checks the rig's bones after the engine has run, against the
// targets, weights and reference poses that drive them. Each test first loads its own scene, then
// advances it by steps or ticks before reading the rig, since the pose is a result of running
// frames. The helpers find the rider under a named bike and measure how far a bone is from its
// target.
class IKRacerTest : public VehicleTest {
protected:
    // Needs a loaded scene holding that bike with a rider below it, because neither lookup is
    // checked for null. Fetch the rider again after loading another scene.
    IKRacer& Rider(const char* bike = "Bike") {
        return *engine->FindByName(bike)->GetComponentInChildren<IKRacer>();
    }
    static float Gap(const Transform* bone, const Transform* target) {
        return Vector3::Distance(bone->Position(), target->Position());
    }
};

// The parameter is the template path of the bike to load; WithParamInterface adds it to a fixture
// that already has its own base class.
class IKRacerOnEachBike : public IKRacerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(IKRacerOnEachBike, HandsAndFeetStayOnTheBikeWhileItLeansAndSteers) {
    ASSERT_TRUE(LoadTestTrack({Vehicle(GetParam())}));
    Steps(25);
    Motorbike_Controller& bike = *Bike();
    IKRacer& rider = Rider();
    const Animator& rig = *rider.animator;
    bike.controllable = true;
    bike.motorInput = 1;
    // Gets up to half the top speed first, so that steering makes the bike lean; the cap of 600
    // steps (12 s) keeps a bike that never gets there from hanging the test.
    for (int i = 0; i < 600 && bike.currentSpeed < 0.5f * bike.topSpeed; ++i) Steps(1);
    float strongestLean = 0, worstHand = 0, worstFoot = 0;
    for (int i = 0; i < 300; ++i) {  // 6 s of weaving, full lock each way
        // Steering flips every 50 steps, one second: steps 0 to 49 steer 1, steps 50 to 99 steer
        // -1.
        bike.steerInput = (i / 50) % 2 ? -1.0f : 1.0f;
        Steps(1);
        strongestLean = std::max(strongestLean, std::fabs(bike.lean));
        // Keeps the largest gap of either hand over the whole run, so a single bad step fails the
        // test even if the hand comes back later.
        worstHand = std::max({worstHand, Gap(rig.GetBoneTransform(HumanBodyBones::LeftHand), rider.leftHandTarget.Get()),
                              Gap(rig.GetBoneTransform(HumanBodyBones::RightHand), rider.rightHandTarget.Get())});
        worstFoot = std::max({worstFoot, Gap(rig.GetBoneTransform(HumanBodyBones::LeftFoot), rider.leftFootTarget.Get()),
                              Gap(rig.GetBoneTransform(HumanBodyBones::RightFoot), rider.rightFootTarget.Get())});
    }
    RecordProperty("worstHandGapMm", static_cast<int>(worstHand * 1000));
    // Proves the weaving really leaned the bike; without it the gap limits could pass on a bike
    // that stayed upright.
    EXPECT_GT(strongestLean, 15);
    EXPECT_LT(worstHand, 0.01f);
    EXPECT_LT(worstFoot, 0.01f);
    // The rider sits where the bike puts it and leans with the chassis.
    EXPECT_LT(Vector3::Distance(rider.GetTransform().LocalPosition(), rider.seatPosition), 1e-5f);
    EXPECT_NEAR(Vector3::Angle(rider.GetTransform().Up(), bike.chassis->GetTransform().Up()), 0, 0.01f);
}

// TemplateName supplies the test name suffixes, as GoogleTest accepts no slash in them and the
// template paths contain one.
INSTANTIATE_TEST_SUITE_P(Templates, IKRacerOnEachBike,
                         ::testing::Values("PlayerVehicles/Sprite", "PlayerVehicles/Falcon",
                                           "PlayerVehicles/Titan"),
                         TemplateName);

TEST_F(IKRacerTest, TheLookTargetSlidesWithTheSteeringAndTheHeadFollows) {
    ASSERT_TRUE(LoadTestTrack({Vehicle("PlayerVehicles/Falcon")}));
    Tick(1, 1.0f / 30);
    IKRacer& rider = Rider();
    Transform& look = *rider.driverLookTarget;
    const Transform& head = *rider.animator->GetBoneTransform(HumanBodyBones::Head);
    const Transform& bike = Bike()->GetTransform();
    for (float steer : {1.0f, -1.0f}) {
        Bike()->steerInput = steer;
        const float before = look.LocalPosition().x;
        const float goal = rider.initialDriverLookX + steer;
        // From rest with steer 1 the target moves 0.1 of the 1 unit to its goal; in the second
        // pass it starts near +1 and heads for -1, so the first frame covers about 0.2.
        Tick(1, 1.0f / 30);  // a tenth of the way per frame at 30 frames a second
        EXPECT_NEAR(look.LocalPosition().x, before + 0.1f * (goal - before), 1e-4f);
        // After 61 frames 0.9^61, about 0.0016, of the distance is left: some 0.003 of the 2 units
        // in the second pass, inside the 0.01 tolerance.
        Tick(60, 1.0f / 30);
        EXPECT_NEAR(look.LocalPosition().x, goal, 0.01f);
        const Vector3 facing = bike.InverseTransformDirection(head.Forward());
        // Multiplying by steer lets one check serve both sides: a sideways part of -0.3 at steer
        // -1 gives 0.3.
        EXPECT_GT(facing.x * steer, 0.1f) << "steer " << steer;
        // The head looks straight at the target.
        EXPECT_LT(Vector3::Angle(head.Forward(), look.Position() - head.Position()), 1);
    }
}

TEST_F(IKRacerTest, WithIKOffOnlyTheRightHandAndTheGazeLetGo) {
    ASSERT_TRUE(LoadTestTrack({Vehicle("PlayerVehicles/Falcon")}));
    Tick(2);
    IKRacer& rider = Rider();
    Animator& rig = *rider.animator;
    rider.enableIK = false;
    Tick(1);
    EXPECT_EQ(rig.GetIKPositionWeight(AvatarIKGoal::RightHand), 0);
    EXPECT_EQ(rig.GetIKRotationWeight(AvatarIKGoal::RightHand), 0);
    EXPECT_EQ(rig.LookAtWeight(), 0);
    for (AvatarIKGoal kept : {AvatarIKGoal::LeftHand, AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot})
        EXPECT_EQ(rig.GetIKPositionWeight(kept), 1);
}

TEST_F(IKRacerTest, OneHandOrFootTargetAloneDrivesNeitherOfThePair) {
    // Clears one target of each pair, on opposite sides, and leaves its partner from the template
    // in place.
    ASSERT_TRUE(LoadTestTrack({R"({"template": "PlayerVehicles/Falcon", "name": "Bike", "children": [
        {"name": "Chassis", "children": [{"name": "Rider", "components": [{"type": "IKRacer",
            "fields": {"leftHandTarget": null, "rightFootTarget": null}}]}]}]})"}));
    Tick(2);
    const Animator& rig = *Rider().animator;
    for (AvatarIKGoal goal : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand, AvatarIKGoal::LeftFoot,
                              AvatarIKGoal::RightFoot})
        EXPECT_EQ(rig.GetIKPositionWeight(goal), 0);
    // The gaze keeps its full weight, so the zeros above come from the incomplete pairs and not
    // from IK being off altogether.
    EXPECT_EQ(rig.LookAtWeight(), 1);
}

TEST_F(IKRacerTest, TheFingersTakeTheReferenceHandsGrip) {
    ASSERT_TRUE(LoadTestTrack({Vehicle("PlayerVehicles/Falcon")}));
    Tick(2);
    IKRacer& rider = Rider();
    const Animator& rig = *rider.animator;
    const struct {
        HumanBodyBones bone;
        const char* refPath;
        const Transform* ref;
    } fingers[] = {{HumanBodyBones::LeftIndexProximal, "LeftIndexProximal", rider.leftHandRef.Get()},
                   {HumanBodyBones::RightLittleDistal, "RightLittleProximal/RightLittleDistal", rider.rightHandRef.Get()}};
    for (const auto& f : fingers) {
        const Transform* ref = f.ref->Find(f.refPath);
        ASSERT_NE(ref, nullptr) << f.refPath;
        // Local rotations are compared because the reference hand and the rider's hand need not
        // share a place or heading in the world.
        EXPECT_LT(Quaternion::Angle(rig.GetBoneTransform(f.bone)->LocalRotation(), ref->LocalRotation()), 0.01f);
        // Guards the check above: with a straight reference finger, a hand that never took the
        // grip could match it too.
        EXPECT_GT(Quaternion::Angle(ref->LocalRotation(), Quaternion::Identity()), 30);  // curled
    }
    // The hand bones themselves keep the IK's rotation: the grip's.
    EXPECT_LT(Quaternion::Angle(rig.GetBoneTransform(HumanBodyBones::LeftHand)->Rotation(),
                                rider.leftHandTarget->Rotation()), 0.01f);
}

TEST_F(IKRacerTest, PutarRodaTurnsItsObjectAStepEveryFrame) {
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Wheel", "components": [
        {"type": "PutarRoda", "fields": {"speed": 5, "axis": [0, 1, 0]}}]}]})"));
    Tick(3);
    // Three frames at speed 5 about the y axis give 15 degrees; the step is per frame, not scaled
    // by the frame's duration.
    EXPECT_NEAR(engine->FindByName("Wheel")->GetTransform().EulerAngles().y, 15, 1e-3f);
}

}  // namespace
}  // namespace redline::test

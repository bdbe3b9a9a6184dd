// The two-bone solver and the animator's pass: goals met exactly or reached for in a straight
// line, joints bending the way they are told, the pass's place in the frame, look-at.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/two_bone_ik.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

/// A straight arm along +z: shoulder at the origin, elbow 0.3 m on, hand 0.3 m further.
class TwoBoneTest : public EngineTest {
protected:
    TwoBoneTest() {
        upper = CreateGameObject("Upper");
        lower = CreateGameObject("Lower", &upper->GetTransform());
        end = CreateGameObject("End", &lower->GetTransform());
        lower->GetTransform().SetLocalPosition({0, 0, 0.3f});
        end->GetTransform().SetLocalPosition({0, 0, 0.3f});
    }
    TwoBoneChain Chain() { return {&upper->GetTransform(), &lower->GetTransform(), &end->GetTransform()}; }
    Vector3 Elbow() const { return lower->GetTransform().Position(); }
    Vector3 Hand() const { return end->GetTransform().Position(); }

    GameObject *upper, *lower, *end;
};

TEST_F(TwoBoneTest, AReachableGoalIsMetExactlyAndTheElbowBendsTowardsTheHint) {
    const struct {
        Vector3 goal, hint;
    } cases[] = {{{0, -0.2f, 0.35f}, {1, 0, 0}},   {{0, -0.2f, 0.35f}, {-1, 0, 0}},
                 {{0.1f, 0.1f, 0.2f}, {0, 1, 0}},  {{0.3f, 0, 0.2f}, {0, 0, 1}},
                 {{0, 0.05f, 0.02f}, {0, -1, 0}}};  // folded nearly shut
    for (const auto& c : cases) {
        upper->GetTransform().SetRotation(Quaternion::Identity());
        lower->GetTransform().SetLocalRotation(Quaternion::Identity());
        SolveTwoBoneIK(Chain(), c.goal, c.hint, 1);
        EXPECT_LT(Vector3::Distance(Hand(), c.goal), 1e-4f) << c.goal.x << " " << c.goal.y << " " << c.goal.z;
        // The bones keep their lengths.
        EXPECT_NEAR(Vector3::Distance(Vector3::Zero(), Elbow()), 0.3f, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(Elbow(), Hand()), 0.3f, 1e-4f);
        // The elbow sits off the shoulder-hand line on the hint's side.
        const Vector3 axis = c.goal.Normalized();
        const Vector3 off = Elbow() - axis * Vector3::Dot(Elbow(), axis);
        EXPECT_GT(Vector3::Dot(off, c.hint), 0.01f) << c.hint.x << " " << c.hint.y << " " << c.hint.z;
    }
}

TEST_F(TwoBoneTest, AFarGoalGetsAStraightArmPointingAtIt) {
    for (const Vector3 goal : {Vector3{0, -2, 1}, Vector3{0.6f, 0, 0}, Vector3{0, 0, 5}}) {
        SolveTwoBoneIK(Chain(), goal, {1, 0, 0}, 1);
        const Vector3 towards = goal.Normalized();
        EXPECT_NEAR(Vector3::Angle(Hand(), towards), 0, 0.2f);
        EXPECT_NEAR(Hand().Magnitude(), 0.6f, 1e-3f);
        EXPECT_NEAR(Vector3::Angle(Elbow(), Hand() - Elbow()), 0, 0.5f);  // straight
    }
}

TEST_F(TwoBoneTest, AWeightMovesTheHandPartOfTheWay) {
    const Vector3 start = Hand(), goal{0, -0.3f, 0.4f};
    SolveTwoBoneIK(Chain(), goal, {1, 0, 0}, 0);
    EXPECT_LT(Vector3::Distance(Hand(), start), 1e-6f);
    SolveTwoBoneIK(Chain(), goal, {1, 0, 0}, 0.5f);
    EXPECT_LT(Vector3::Distance(Hand(), Vector3::Lerp(start, goal, 0.5f)), 1e-4f);
}

/// A small humanoid: hips, chest and head, and a left arm, with an Animator and a behaviour that
/// asks for goals in the IK pass and writes down when each of its hooks ran.
class PassRecorder : public Behaviour {
    REDLINE_COMPONENT(PassRecorder)
public:
    std::vector<std::string> calls;
    Vector3 handGoal{-0.2f, 1.2f, 0.35f};
    bool lookAt = false;
    Vector3 lookPosition;
    void OnFrame() override { calls.push_back("frame"); }
    void OnIKPass() override {
        calls.push_back("ik");
        auto* rig = GetComponent<Animator>();
        rig->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        rig->SetIKPosition(AvatarIKGoal::LeftHand, handGoal);
        if (lookAt) {
            rig->SetLookAtWeight(1);
            rig->SetLookAtPosition(lookPosition);
        }
    }
    void OnLateFrame() override { calls.push_back("late"); }
};

class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Rider",
            "components": [{"type": "Animator"}, {"type": "PassRecorder"}],
            "children": [{"name": "Hips", "transform": {"position": [0, 1, 0]}, "children": [
                {"name": "Chest", "transform": {"position": [0, 0.4, 0]}, "children": [
                    {"name": "Head", "transform": {"position": [0, 0.3, 0]}},
                    {"name": "LeftUpperArm", "transform": {"position": [-0.2, 0.2, 0]}, "children": [
                        {"name": "LeftLowerArm", "transform": {"position": [0, -0.3, 0]}, "children": [
                            {"name": "LeftHand", "transform": {"position": [0, -0.3, 0]}}]}]}]}]}]}]})"));
        rider = engine->FindByName("Rider");
        rig = rider->GetComponent<Animator>();
        recorder = rider->GetComponent<PassRecorder>();
    }
    Transform& Bone(HumanBodyBones b) { return *rig->GetBoneTransform(b); }

    GameObject* rider = nullptr;
    Animator* rig = nullptr;
    PassRecorder* recorder = nullptr;
};

TEST_F(AnimatorTest, ThePassRunsAfterTheFrameAndBeforeTheLateFrameAndStartsFromTheBasePose) {
    Tick(1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"frame", "ik", "late"}));
    EXPECT_LT(Vector3::Distance(Bone(HumanBodyBones::LeftHand).Position(), recorder->handGoal), 1e-4f);
    // Every frame starts from the seated pose, so a goal left alone gives the same pose.
    const Quaternion elbow = Bone(HumanBodyBones::LeftLowerArm).LocalRotation();
    Tick(3);
    EXPECT_LT(Quaternion::Angle(Bone(HumanBodyBones::LeftLowerArm).LocalRotation(), elbow), 0.01f);

    // The elbow goes out to the left (the default hint).
    EXPECT_LT(Bone(HumanBodyBones::LeftLowerArm).Position().x, -0.2f);

    // Without the pass the skeleton stays in its base pose.
    rig->ikPass = false;
    Tick(1);
    EXPECT_TRUE(Bone(HumanBodyBones::LeftLowerArm).LocalRotation() == Quaternion::Identity());
    EXPECT_NEAR(Bone(HumanBodyBones::LeftHand).Position().y, 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, TheHeadTurnsTowardsTheLookTargetWithinItsClamp) {
    recorder->lookAt = true;
    recorder->lookPosition = {2, 1.7f, 2};  // 45 degrees to the right, at eye height
    Tick(1);
    const Vector3 forward = Bone(HumanBodyBones::Head).Forward();
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), forward, Vector3::Up()), 45, 0.5f);

    recorder->lookPosition = {0, 1.7f, -3};  // right behind: no further than a quarter turn
    Tick(1);
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Bone(HumanBodyBones::Head).Forward()), 90, 0.5f);
}

}  // namespace
}  // namespace redline::test

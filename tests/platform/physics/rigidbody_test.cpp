// Rigid bodies: falling and resting, forces, moves and poses, compound bodies, refused input.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "physics_fixture.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"

namespace redline::test {
namespace {

class RigidbodyTest : public PhysicsTest {
protected:
    /// A 1 m box of `mass` kg, its bottom `height` metres above the ground.
    static std::string Crate(float height = 2.0f, float mass = 10.0f,
                             const std::string& name = "Crate") {
        // The box's origin is its centre, so half its size is added to the height: the default 2
        // puts it at y = 2.5, and 0 stands it on the ground at 0.5.
        return R"({"name": ")" + name + R"(", "transform": {"position": [0, )" +
               std::to_string(height + 0.5f) + R"(, 0]},
                  "components": [{"type": "Rigidbody", "fields": {"mass": )" +
               std::to_string(mass) + R"(}}, {"type": "BoxCollider"}]})";
    }
};

TEST_F(RigidbodyTest, BoxFallsSettlesOnTheGroundAndDoesNotCreep) {
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), Crate()})));
    Rigidbody* crate = Body("Crate");
    ASSERT_NE(crate, nullptr);
    // Free fall for 0.3 s: y drops by g t^2 / 2 (within a step's worth of integration error).
    Steps(15);
    // The drop is about 0.44 m, so the centre should be near 2.06. Reaching the ground takes about
    // 0.64 s, so the box is still in free fall here.
    EXPECT_NEAR(crate->Position().y, 2.5f - 0.5f * 9.81f * 0.09f, 0.05f);
    EXPECT_NEAR(crate->Velocity().y, -9.81f * 0.3f, 0.05f);

    Steps(100);  // landed and settled
    // Later poses are compared with this one rather than with 0.5, so a drift of a millimetre
    // shows even though the resting height itself is allowed 2 cm.
    const Vector3 settled = crate->Position();
    EXPECT_NEAR(settled.y, 0.5f, 0.02f);
    Steps(500);  // 10 s more
    EXPECT_LT(Vector3::Distance(crate->Position(), settled), 1e-3f);
    EXPECT_LT(Quaternion::Angle(crate->Rotation(), Quaternion::Identity()), 0.1f);
    EXPECT_LT(crate->Velocity().Magnitude(), 1e-3f);
}

TEST_F(RigidbodyTest, ForceModesChangeTheVelocityAsTheirUnitsSay) {
    // Force and Impulse are divided by the mass, the other two are not; Force and Acceleration act
    // over the 0.02 s step. The expected speeds are thus 0.1, 0.2, 5 and 10 m/s.
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one step of a 2 kg body pushed with 10 along +x
    } cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        // The scene is loaded anew for each mode so that each ball starts from rest, and the body
        // is looked up again after each load.
        ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Ball", "components": [
            {"type": "Rigidbody", "fields": {"mass": 2, "useGravity": false, "angularDrag": 0}},
            {"type": "SphereCollider"}]})"})));
        Rigidbody* ball = Body("Ball");
        // Gravity and angular drag are off, so the push is what sets the speed.
        ball->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(ball->Velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        Steps(1);  // forces last one step only
        EXPECT_NEAR(ball->Velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST_F(RigidbodyTest, ForceAtAPositionAlsoTurnsTheBody) {
    ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Plank", "components": [
        {"type": "Rigidbody", "fields": {"mass": 1, "useGravity": false, "angularDrag": 0,
                                         "maxAngularVelocity": 100}},
        {"type": "BoxCollider", "fields": {"size": [2, 0.2, 0.2]}}]})"})));
    Rigidbody* plank = Body("Plank");
    // An impulse up at the +x end: the centre rises and the plank turns about +z (its +x end up).
    plank->AddForceAtPosition({0, 1, 0}, {1, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(plank->Velocity().y, 1.0f, 1e-4f);
    const Vector3 w = plank->AngularVelocity();
    EXPECT_GT(w.z, 0.5f);
    EXPECT_NEAR(w.x, 0.0f, 1e-4f);
    EXPECT_NEAR(w.y, 0.0f, 1e-4f);
    // The velocity of the +x end is higher than the centre's.
    EXPECT_GT(plank->GetPointVelocity(plank->GetTransform().TransformPoint({1, 0, 0})).y, 1.5f);
}

TEST_F(RigidbodyTest, DragSlowsAndMaximumAngularVelocityCaps) {
    ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Ball", "components": [
        {"type": "Rigidbody", "fields": {"mass": 1, "useGravity": false, "drag": 1,
                                         "angularDrag": 0, "maxAngularVelocity": 2}},
        {"type": "SphereCollider"}]})"})));
    Rigidbody* ball = Body("Ball");
    ball->SetVelocity({10, 0, 0});
    ball->SetAngularVelocity({0, 50, 0});
    Steps(50);  // 1 s at drag 1: (1 - 0.02)^50
    // Drag takes a fixed share each step, which leaves about 3.64 m/s. The continuous decay 10 / e
    // would leave 3.68, outside the tolerance, so this pins the per-step formula.
    EXPECT_NEAR(ball->Velocity().x, 10.0f * std::pow(0.98f, 50.0f), 0.01f);
    // 50 rad/s was asked for and the limit is 2. With no angular drag the spin stays at the limit
    // instead of decaying below it.
    EXPECT_NEAR(ball->AngularVelocity().Magnitude(), 2.0f, 1e-3f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxes) {
    ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Ball", "components": [
        {"type": "Rigidbody", "fields": {"mass": 1, "angularDrag": 0,
                                         "constraints": "FreezePositionY"}},
        {"type": "SphereCollider"}]})",
                                     R"({"name": "Top", "transform": {"position": [5, 0, 0]}, "components": [
        {"type": "Rigidbody", "fields": {"mass": 1, "useGravity": false, "angularDrag": 0,
                                         "constraints": "FreezeRotationZ"}},
        {"type": "BoxCollider"}]})"})));
    Rigidbody* ball = Body("Ball");
    ball->SetVelocity({1, 0, 0});
    Rigidbody* top = Body("Top");
    // The turn comes before the torque, so that the frozen local axis differs from the world's z.
    // If the constraint worked on world axes, the spin about world x would survive.
    top->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));  // local z is now world x
    top->AddTorque({5, 5, 0}, ForceMode::VelocityChange);
    Steps(20);
    EXPECT_FLOAT_EQ(ball->Position().y, 0.0f);  // gravity cannot pull it down
    EXPECT_GT(ball->Position().x, 0.3f);
    // No spin is left about the body's own z axis (world x), the rest is kept.
    const Vector3 w = top->AngularVelocity();
    // The spin left about y keeps turning the body, so its own z axis is read now rather than
    // taken as world x.
    EXPECT_NEAR(Vector3::Dot(w, top->GetTransform().Forward()), 0.0f, 1e-3f);
    EXPECT_GT(w.Magnitude(), 1.0f);
}

TEST_F(RigidbodyTest, CentreOfMassFollowsTheCollidersUntilSet) {
    ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Dumbbell", "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false}}],
        "children": [
          {"name": "Left", "transform": {"position": [-1, 0, 0]}, "components": [{"type": "BoxCollider"}]},
          {"name": "Right", "transform": {"position": [3, 0, 0]}, "components": [{"type": "BoxCollider"}]}
        ]})"})));
    Rigidbody* body = Body("Dumbbell");
    Steps(1);
    // The two boxes are equal, so the centre lies midway: (-1 + 3) / 2 = 1.
    EXPECT_NEAR(body->CenterOfMass().x, 1.0f, 1e-4f);
    // A centre set by hand replaces the one worked out from the colliders, and the steps that
    // follow do not bring the old one back.
    body->SetCenterOfMass({0, -0.5f, 0});
    Steps(1);
    EXPECT_NEAR(body->WorldCenterOfMass().y, -0.5f, 1e-4f);
    // A spin about the new centre leaves that centre in place.
    body->SetAngularVelocity({0, 0, 1});
    Steps(10);
    EXPECT_NEAR(body->WorldCenterOfMass().y, -0.5f, 1e-3f);
    EXPECT_NEAR(body->WorldCenterOfMass().x, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, ChildCollidersMakeOneCompoundBodyThatRestsOnAllOfThem) {
    // A table: a top and two legs as child colliders; it stands on its legs.
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), R"({"name": "Table", "transform": {"position": [0, 2, 0]},
        "components": [{"type": "Rigidbody", "fields": {"mass": 20}}],
        "children": [
          {"name": "Top", "transform": {"position": [0, 1, 0]}, "components": [{"type": "BoxCollider", "fields": {"size": [3, 0.2, 1]}}]},
          {"name": "LegA", "transform": {"position": [-1.4, 0.5, 0]}, "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 1, 1]}}]},
          {"name": "LegB", "transform": {"position": [1.4, 0.5, 0]}, "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 1, 1]}}]}
        ]})"})));
    // The table drops 2 m in about 0.64 s, which leaves more than 2 s of these 3 s to settle.
    Steps(150);
    Rigidbody* table = Body("Table");
    EXPECT_NEAR(table->Position().y, 0.0f, 0.02f);  // the legs' bottoms are at the origin
    EXPECT_LT(Quaternion::Angle(table->Rotation(), Quaternion::Identity()), 0.5f);
    // The legs have no body of their own; their colliders report the one on the parent.
    EXPECT_EQ(Object("LegA")->GetComponent<BoxCollider>()->AttachedRigidbody(), table);
    // The children follow the body.
    EXPECT_NEAR(Object("Top")->GetTransform().Position().y, 1.0f, 0.02f);
}

TEST_F(RigidbodyTest, KinematicMovePositionTravelsThereInTheNextStepAndPushesBodies) {
    ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Pusher", "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "BoxCollider"}]})",
                                     R"({"name": "Ball", "transform": {"position": [1.6, 0, 0]}, "components": [
        {"type": "Rigidbody", "fields": {"mass": 1, "useGravity": false}}, {"type": "SphereCollider"}]})"})));
    Rigidbody* pusher = Body("Pusher");
    Steps(1);
    // MovePosition only stores a target for the next step. The pusher's face is at 0.5 and the
    // ball's near side at 1.1, so this first move touches nothing and the speed can be checked
    // alone.
    pusher->MovePosition({0.2f, 0, 0});
    EXPECT_FLOAT_EQ(pusher->Position().x, 0.0f);  // not before the step
    Steps(1);
    EXPECT_NEAR(pusher->Position().x, 0.2f, 1e-5f);
    EXPECT_NEAR(pusher->Velocity().x, 0.2f / 0.02f, 1e-3f);  // it travelled, it did not jump
    // Each target is 0.2 m and 3 degrees further on, which is 10 m/s. The first move is already
    // done, so i starts at 2; contact comes at about i = 3, and i = 10 ends at 2 m and 30 degrees.
    for (int i = 2; i <= 10; ++i) {
        pusher->MovePosition({0.2f * i, 0, 0});
        pusher->MoveRotation(Quaternion::Euler(0, 3.0f * i, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher->Position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(pusher->Rotation().EulerAngles().y, 30.0f, 1e-2f);
    EXPECT_GT(Body("Ball")->Velocity().x, 5.0f);  // knocked away
}

TEST_F(RigidbodyTest, SettingThePoseTeleportsAndKeepsTheVelocity) {
    ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Ball", "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"}]})"})));
    Rigidbody* ball = Body("Ball");
    ball->SetVelocity({0, 0, 5});
    Steps(1);
    // Unlike MovePosition, setting the transform gives no speed from the jump: 100 m in one step
    // would be 5000 m/s. The velocity along z stays at 5, so the next step adds 5 * 0.02 = 0.1 m.
    ball->GetTransform().SetPosition({100, 0, 0});
    Steps(1);
    EXPECT_NEAR(ball->Position().x, 100.0f, 1e-4f);
    EXPECT_NEAR(ball->Position().z, 0.1f, 1e-4f);  // one step on from the new place
    EXPECT_NEAR(ball->Velocity().z, 5.0f, 1e-4f);
    // The body's own setters show in its position right away, without a step.
    ball->SetPosition({0, 0, 0});
    ball->SetRotation(Quaternion::Euler(0, 45, 0));
    EXPECT_NEAR(ball->Position().x, 0.0f, 1e-5f);  // at once
    Steps(1);
    EXPECT_NEAR(ball->Rotation().EulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(RigidbodyTest, BadBodiesAreRefusedByNameAndTheWorldGoesOn) {
    // The capture is set up before the scene loads, so that no message is missed.
    LogCapture log;
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), Crate(2, 10, "Good"),
        R"({"name": "Empty", "components": [{"type": "Rigidbody"}]})",
        R"({"name": "Weightless", "transform": {"position": [4, 2, 0]}, "components": [
            {"type": "Rigidbody", "fields": {"mass": 0}}, {"type": "BoxCollider"}]})",
        R"({"name": "Negative", "transform": {"position": [8, 2, 0]}, "components": [
            {"type": "Rigidbody", "fields": {"mass": -3}}, {"type": "BoxCollider"}]})",
        R"({"name": "Flat", "transform": {"position": [12, 2, 0]}, "components": [
            {"type": "Rigidbody"}, {"type": "MeshCollider", "fields": {"convex": true}}]})"})));
    Steps(10);
    EXPECT_TRUE(log.ContainsPart("Rigidbody on Empty: it has no colliders"));
    EXPECT_TRUE(log.ContainsPart("Rigidbody on Weightless: the mass must be above zero"));
    EXPECT_TRUE(log.ContainsPart("Rigidbody on Negative: the mass must be above zero"));
    EXPECT_TRUE(log.ContainsPart("MeshCollider on Flat: no mesh"));
    EXPECT_FALSE(Body("Weightless")->IsSimulated());
    // A refused body is not moved at all: it still hangs at its starting height while Good has
    // fallen for 0.2 s.
    EXPECT_FLOAT_EQ(Body("Weightless")->Position().y, 2.0f);
    // Said once, not every step.
    int lines = 0;
    // The comparison adds 1 for each line that names the object, over ten steps in which the mass
    // stayed wrong.
    for (const auto& l : log.Lines()) lines += l.text.find("Weightless") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(Body("Good")->IsSimulated());
    // Good starts at 2.5 and falls about 0.2 m in ten steps, so the refused bodies beside it have
    // not held up the simulation.
    EXPECT_LT(Body("Good")->Position().y, 2.35f);
    // A fixed mass brings it in.
    Body("Weightless")->mass = 5;
    Steps(5);
    EXPECT_TRUE(Body("Weightless")->IsSimulated());
    EXPECT_LT(Body("Weightless")->Position().y, 2.0f);
}

TEST_F(RigidbodyTest, NotANumberNeverReachesTheWorld) {
    LogCapture log;
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), Crate(0.0f, 10, "A"), R"({"name": "B", "transform": {"position": [3, 0.5, 0]},
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})"})));
    // The boxes start at rest on the ground; they settle before the resting place is noted.
    Steps(20);
    Rigidbody* a = Body("A");
    Rigidbody* b = Body("B");
    const Vector3 rest = a->Position();
    const float nan = std::nanf("");
    // Each call takes a different way into the body: force, velocity, torque and a move target.
    // One bad value let through would spread to the whole pose.
    a->AddForce({nan, 0, 0});
    a->SetVelocity({0, nan, 0});
    a->AddTorque({0, 0, nan}, ForceMode::Impulse);
    a->MovePosition({nan, 0, 0});
    // This goes through the transform and not the body, so it is the pose that gets refused. The
    // checks below expect B back at its last good place, x = 3, and not at the new height of 1.
    b->GetTransform().SetPosition({nan, 1, 0});
    Steps(20);
    EXPECT_TRUE(log.ContainsPart("Rigidbody on A: the force is not a number"));
    EXPECT_TRUE(log.ContainsPart("Rigidbody on B: the pose is not a number"));
    // A comparison with a NaN is false, so this also fails if A's position has stopped being a
    // number.
    EXPECT_LT(Vector3::Distance(a->Position(), rest), 1e-3f);
    EXPECT_TRUE(std::isfinite(b->Position().x));
    EXPECT_NEAR(b->Position().x, 3.0f, 1e-3f);
}

// The islands' bookkeeping walks the bodies and triggers only: after each step every collision
// object carries the island and solver marks Bullet's walk over all of them gives, while bodies
// come, turn kinematic and static colliders come and go.
TEST_F(RigidbodyTest, IslandMarksAreBulletsWhileObjectsComeGoAndChangeKind) {
    ASSERT_TRUE(LoadSceneText(Scene(
        {Ground(), Crate(0, 10, "Low"), Crate(1.05f, 10, "High"),
         R"({"name": "Apart", "transform": {"position": [4, 0.5, 0]}, "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider"}]})",
         R"({"name": "Pusher", "transform": {"position": [-4, 0.5, 0]}, "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "BoxCollider"}]})",
         R"({"name": "Gate", "transform": {"position": [0, 1, 0]}, "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [3, 3, 3]}}]})"})));
    btDiscreteDynamicsWorld& world = World().Bullet();
    auto marks = [&] {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = world.getCollisionObjectArray()[i];
            // Any negative companion means no solver body (the solver leaves -1 on the bodies
            // it used, where Bullet's walk leaves -2 on kinematic ones).
            out.emplace_back(o->getIslandTag(), std::max(o->getCompanionId(), -1));
        }
        return out;
    };
    auto bullets = [&] {
        const auto ours = marks();
        btSimulationIslandManager plain;
        plain.updateActivationState(&world, world.getDispatcher());
        plain.storeIslandActivationState(&world);
        return ours == marks();
    };
    Steps(10);
    EXPECT_TRUE(bullets()) << "after the load";
    GameObject* wall = CreateGameObject("Wall");
    wall->GetTransform().SetPosition({0, 0.5f, 3});
    wall->AddComponent<BoxCollider>();
    Body("High")->isKinematic = true;
    Steps(1);
    EXPECT_TRUE(bullets()) << "a wall came, a body turned kinematic";
    Steps(3);
    EXPECT_TRUE(bullets()) << "steps later";
    GameObject* late = CreateGameObject("Late");
    late->GetTransform().SetPosition({0, 0.5f, 6});
    late->AddComponent<Rigidbody>();
    late->AddComponent<BoxCollider>();
    Steps(2);
    EXPECT_TRUE(bullets()) << "a body came after the wall";
    // The last object in Bullet's array takes the place of one that goes.
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(2);
    EXPECT_TRUE(bullets()) << "the wall went";
    Body("High")->isKinematic = false;
    Steps(2);
    EXPECT_TRUE(bullets()) << "the body is dynamic again";
    Object("Gate")->GetComponent<BoxCollider>()->SetEnabled(false);
    Object("Low")->SetActive(false);
    Steps(2);
    EXPECT_TRUE(bullets()) << "a trigger and a body went";
}

}  // namespace
}  // namespace redline::test

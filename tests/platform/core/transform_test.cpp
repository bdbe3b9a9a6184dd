// Transforms: world and local poses through parents, axes, look-at, reparenting.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

// Checks pose arithmetic with poses simple enough to work out by hand. Each test builds a few
// objects, sets poses through one part of the transform interface and reads them back through
// another, so that world, local, matrix and direction forms have to agree. Results that went
// through rotation are compared per component with a tolerance, because they carry rounding error.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, ChildPoseComposesWithParentRotationAndScale) {
    Transform& parent = CreateGameObject("P")->GetTransform();
    Transform& child = CreateGameObject("C", &parent)->GetTransform();
    parent.SetPosition({1, 2, 3});
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});

    // A yaw of 90 degrees turns +Z into +X, so the local offset (0, 0, 1) becomes (1, 0, 0), is
    // doubled by the scale to (2, 0, 0) and added to (1, 2, 3).
    ExpectNear(child.Position(), {3, 2, 3});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 1});
    // A direction is only rotated and keeps length 1; TransformVector below also applies the scale
    // and gives length 2.
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    ExpectNear(parent.TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(parent.LocalToWorldMatrix().MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});

    // Moving the parent moves the child (the cached world pose must follow).
    parent.SetPosition({0, 0, 0});
    ExpectNear(child.Position(), {2, 0, 0});
    child.SetPosition({0, 4, 0});
    // World (0, 4, 0) is divided by the parent's scale of 2; the yaw leaves the Y axis alone.
    ExpectNear(child.LocalPosition(), {0, 2, 0});
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360AndLookAtFacesTheTarget) {
    Transform& t = CreateGameObject("T")->GetTransform();
    t.SetEulerAngles({-30, -90, 0});
    const Vector3 e = t.EulerAngles();
    // Negative angles come back with a full turn added: -30 reads as 330 and -90 as 270.
    EXPECT_NEAR(e.x, 330, 1e-3);
    EXPECT_NEAR(e.y, 270, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);

    t.SetPosition({0, 0, 0});
    t.LookAt(Vector3{0, 10, 10});
    ExpectNear(t.Forward(), Vector3{0, 1, 1}.Normalized());
    // Rules out an upside-down pose, which would face the target just as well.
    EXPECT_GT(t.Up().y, 0);
    EXPECT_NEAR(t.Right().y, 0, 1e-5f) << "look-at keeps the right axis level";
}

// The remembered heading follows every move that turns the object: its own, its parent's, a new
// parent; and it is the rotation's own yaw to the bit.
TEST_F(TransformTest, YawFollowsTheWorldRotationThroughEveryChange) {
    Transform& parent = CreateGameObject("P")->GetTransform();
    Transform& t = CreateGameObject("T")->GetTransform();
    const auto same = [&] { EXPECT_EQ(t.Yaw(), t.Rotation().Yaw()); };
    t.SetEulerAngles({10, 40, 5});
    same();
    EXPECT_NEAR(t.Yaw(), 40, 1e-3);
    t.Rotate(Vector3::Up(), 20, Space::World);
    same();
    EXPECT_NEAR(t.Yaw(), 60, 1e-3);
    t.SetParent(&parent, false);
    parent.SetEulerAngles({0, 100, 0});
    same();
    EXPECT_NEAR(t.Yaw(), 160, 1e-3);
    t.SetParent(nullptr, false);
    same();
    EXPECT_NEAR(t.Yaw(), 60, 1e-3);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseAndSiblingOrderIsStable) {
    Transform& a = CreateGameObject("A")->GetTransform();
    Transform& b = CreateGameObject("B")->GetTransform();
    a.SetPosition({5, 0, 0});
    a.SetRotation(Quaternion::Euler(0, 45, 0));
    b.SetPosition({1, 1, 1});
    b.SetParent(&a);
    // By default SetParent recomputes the local pose, so the child stays put although its new
    // parent is moved and turned.
    ExpectNear(b.Position(), {1, 1, 1});
    EXPECT_EQ(a.ChildCount(), 1);

    Transform& c = CreateGameObject("C", &a)->GetTransform();
    Transform& d = CreateGameObject("D", &a)->GetTransform();
    EXPECT_EQ(c.GetSiblingIndex(), 1);
    // The order was B, C, D; moving D to the front shifts the others back and gives D, B, C.
    d.SetSiblingIndex(0);
    EXPECT_EQ(a.GetChild(0), &d);
    EXPECT_EQ(a.GetChild(1), &b);
    EXPECT_EQ(a.Find("C"), &c);
    EXPECT_TRUE(c.IsChildOf(a));

    b.SetParent(nullptr, false);
    EXPECT_EQ(b.Parent(), nullptr);
    EXPECT_EQ(a.ChildCount(), 2);
}

struct CountingWatch final : TransformWatch {
    int told = 0;
    void TransformChanged() override { ++told; }
};

// A watch hears of every change that leaves the watched pose stale (again after the pose was
// read) and of the object's layer changing; it hears nothing of changes elsewhere.
TEST_F(TransformTest, AWatchHearsOfEachChangeThatMakesItsPoseStale) {
    struct Case {
        const char* name;
        std::function<void(Transform& parent, Transform& child, Transform& other)> change;
        int told;  // at least; none means none
    };
    const Case cases[] = {
        {"own move", [](Transform&, Transform& c, Transform&) { c.SetLocalPosition({1, 0, 0}); }, 1},
        {"parent turned",
         [](Transform& p, Transform&, Transform&) { p.SetRotation(Quaternion::Euler(0, 90, 0)); }, 1},
        {"parent scaled", [](Transform& p, Transform&, Transform&) { p.SetLocalScale({2, 2, 2}); },
         1},
        {"new parent", [](Transform&, Transform& c, Transform& o) { c.SetParent(&o); }, 1},
        {"two moves read between",
         [](Transform& p, Transform& c, Transform&) {
             c.SetLocalPosition({1, 0, 0});
             (void)c.Position();
             p.SetLocalPosition({0, 1, 0});
         },
         2},
        {"layer", [](Transform&, Transform& c, Transform&) { c.GetGameObject().SetLayer(5); }, 1},
        {"same layer", [](Transform&, Transform& c, Transform&) { c.GetGameObject().SetLayer(0); },
         0},
        {"elsewhere", [](Transform&, Transform&, Transform& o) { o.SetLocalPosition({3, 0, 0}); },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& parent = CreateGameObject("P")->GetTransform();
        Transform& child = CreateGameObject("C", &parent)->GetTransform();
        Transform& other = CreateGameObject("O")->GetTransform();
        CountingWatch watch;
        child.AddWatch(watch);
        (void)child.Position();
        c.change(parent, child, other);
        if (c.told > 0) {
            EXPECT_GE(watch.told, c.told);
        } else {
            EXPECT_EQ(watch.told, 0);
        }
        const int told = watch.told;
        child.RemoveWatch(watch);
        child.SetLocalPosition({9, 9, 9});
        EXPECT_EQ(watch.told, told);  // no longer watching
        EXPECT_EQ(watch.Watched(), nullptr);
    }
}

// A move of the root stops its walk where the children are all still stale; it must still reach
// every node whose pose was read since its last change, however deep, each time: the node's
// pose follows, its count goes up and its watch is told.
TEST_F(TransformTest, ARootMoveReachesEveryNodeReadSinceItsLastChange) {
    struct Case {
        const char* name;
        std::vector<int> reads;  // the nodes read before each of the moves, in order
    };
    const Case cases[] = {
        {"a leaf", {3}},
        {"the root's child", {1}},
        {"a leaf, then its sibling", {3, 4}},
        {"a leaf, then the other branch", {4, 2, 3}},
        {"the same leaf each time", {4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // root -> a -> {a1, a2}, root -> b; nodes numbered root 0, a 1, b 2, a1 3, a2 4.
        Transform& root = CreateGameObject("Root")->GetTransform();
        Transform& a = CreateGameObject("A", &root)->GetTransform();
        Transform& b = CreateGameObject("B", &root)->GetTransform();
        Transform& a1 = CreateGameObject("A1", &a)->GetTransform();
        Transform& a2 = CreateGameObject("A2", &a)->GetTransform();
        Transform* nodes[] = {&root, &a, &b, &a1, &a2};
        a.SetLocalPosition({0, 1, 0});
        a1.SetLocalPosition({1, 0, 0});
        CountingWatch watch;
        float x = 0;
        for (int n : c.reads) {
            Transform& read = *nodes[n];
            read.AddWatch(watch);
            (void)read.Position();
            const uint64_t count = read.ChangeCount();
            const int told = watch.told;
            x += 10;
            root.SetPositionAndRotation({x, 0, 0}, Quaternion::Identity());
            EXPECT_GT(read.ChangeCount(), count);
            EXPECT_GT(watch.told, told);
            EXPECT_EQ(read.Position().x, x + (n == 3 ? 1.0f : 0.0f));
            read.RemoveWatch(watch);
        }
    }
}

// The pose and rotation set together come out to the bit as set one after the other, under a
// turned, scaled parent too.
TEST_F(TransformTest, PositionAndRotationSetTogetherMatchSettingThemInTurn) {
    for (const bool withParent : {false, true}) {
        SCOPED_TRACE(withParent ? "under a parent" : "a root");
        Transform* parents[2] = {nullptr, nullptr};
        Transform* objects[2];
        for (int i = 0; i < 2; ++i) {
            if (withParent) {
                parents[i] = &CreateGameObject("P")->GetTransform();
                parents[i]->SetPosition({1.5f, -2.25f, 0.3f});
                parents[i]->SetRotation(Quaternion::Euler(13, 71, -29));
                parents[i]->SetLocalScale({1.1f, 0.9f, 1.3f});
            }
            objects[i] = &CreateGameObject("O", parents[i])->GetTransform();
        }
        const Vector3 position{0.7f, 4.1f, -3.3f};
        const Quaternion rotation = Quaternion::Euler(31, -47, 5) * Quaternion{0, 0, 0, 1.001f};
        objects[0]->SetPositionAndRotation(position, rotation);
        objects[1]->SetPosition(position);
        objects[1]->SetRotation(rotation);
        const Vector3 p0 = objects[0]->LocalPosition(), p1 = objects[1]->LocalPosition();
        const Quaternion r0 = objects[0]->LocalRotation(), r1 = objects[1]->LocalRotation();
        EXPECT_EQ(std::memcmp(&p0, &p1, sizeof p0), 0);
        EXPECT_EQ(std::memcmp(&r0, &r1, sizeof r0), 0);
    }
}

TEST_F(TransformTest, RotateAndTranslateInSelfAndWorldSpace) {
    Transform& t = CreateGameObject("T")->GetTransform();
    t.Rotate({0, 90, 0});
    t.Translate({0, 0, 2});  // along its own forward, now +X
    ExpectNear(t.Position(), {2, 0, 0});
    t.Translate({0, 0, 2}, Space::World);
    ExpectNear(t.Position(), {2, 0, 2});
    t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    // A quarter turn about Y maps (x, z) to (z, -x), so (2, 2) becomes (2, -2).
    ExpectNear(t.Position(), {2, 0, -2});
}

}  // namespace
}  // namespace redline::test

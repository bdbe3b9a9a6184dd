// Ray casts, meshes and physic materials.

#include <cmath>
#include <random>

#include "physics_fixture.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/ray_callbacks.h"
#include "platform/physics/sphere_collider.h"

namespace redline::test {
namespace {

class RaycastTest : public PhysicsTest {
protected:
    // Along +x from the origin: a trigger at 2, a box on "Water" at 5, a body's child box at 8,
    // a wall at 12.
    void LoadRange() {
        ASSERT_TRUE(LoadSceneText(Scene({
            R"({"name": "Mist", "transform": {"position": [2, 0, 0]}, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]})",
            R"({"name": "Pool", "layer": "Water", "transform": {"position": [5, 0, 0]}, "components": [{"type": "BoxCollider"}]})",
            R"({"name": "Cart", "transform": {"position": [8, 0, 0]}, "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}],
                "children": [{"name": "CartBox", "components": [{"type": "BoxCollider"}]}]})",
            R"({"name": "Wall", "transform": {"position": [12, 0, 0]}, "components": [{"type": "BoxCollider", "fields": {"size": [1, 10, 10]}}]})"})));
        Steps(1);
    }
    void LoadBumpyRoad(std::vector<Vector3>& vertices, std::vector<int32_t>& triangles);
};

TEST_F(RaycastTest, ClosestHitSkipsTriggersAndReportsPointNormalDistanceColliderAndBody) {
    LoadRange();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit, 100));  // direction need not be unit
    EXPECT_EQ(hit.collider->Name(), "Pool");
    // The distance is in metres, not in multiples of the direction: with a direction of length 2
    // the face at 4.5 still reads 4.5, not 2.25.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Without a body, the hit's transform is that of the collider's own object. Below, CartBox has
    // a body above it, so the transform is the Cart's while the collider stays the child's.
    EXPECT_EQ(hit.transform, &Object("Pool")->GetTransform());

    // Inverting the mask keeps every layer except Water, so the ray passes through Pool and goes
    // on to the cart.
    const uint32_t noWater = ~LayerTable::GetMask({"Water"});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, noWater));
    EXPECT_EQ(hit.collider->Name(), "CartBox");
    EXPECT_EQ(hit.rigidbody, Body("Cart"));
    EXPECT_EQ(hit.transform, &Object("Cart")->GetTransform());
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 4.4f));  // too short
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, 100));       // nothing behind
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, 0));     // empty mask
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100));        // no direction
}

TEST_F(RaycastTest, HitsOnBoxesBallsAndCapsulesAreExactHoweverLargeTheyAre) {
    ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Plain", "transform": {"position": [0, -10, 0], "rotation": [0, 30, 0]},
            "components": [{"type": "BoxCollider", "fields": {"size": [4000, 20, 4000]}}]})",
        R"({"name": "Dome", "transform": {"position": [0, 0, 3000]},
            "components": [{"type": "SphereCollider", "fields": {"radius": 500}}]})"})));
    Steps(1);
    for (const Vector3& from : {Vector3{0, 1, 0}, Vector3{1234.5f, 0.3f, -987.6f}, Vector3{-1500, 2, 1000}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(from, Vector3::Down(), hit, 10));
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << from.x;
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({700, 300, 3000}, Vector3::Left(), hit, 1000));
    EXPECT_EQ(hit.collider->Name(), "Dome");
    EXPECT_NEAR(hit.point.x, 400.0f, 1e-3f);  // 300 up on a ball of 500: 400 out
    EXPECT_NEAR(hit.normal.y, 0.6f, 1e-4f);
    // A ray that starts inside a collider does not hit it.
    EXPECT_FALSE(Physics::Raycast({0, 0, 3000}, Vector3::Left(), hit, 1000));

    // A capsule lying along x (2 m long, radius 0.5) at (0, 1, -50): its side, its round end.
    GameObject* log = CreateGameObject("Log");
    log->GetTransform().SetPosition({0, 1, -50});
    auto* capsule = log->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);
    capsule->SetHeight(2);
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0.2f, 5, -50.3f}, Vector3::Down(), hit, 10));
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_NEAR(hit.point.y, 1 + std::sqrt(0.25f - 0.09f), 1e-4f);
    ASSERT_TRUE(Physics::Raycast({5, 1, -50}, Vector3::Left(), hit, 10));
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0.4f, 1, -50}, Vector3::Up(), 10));  // from inside
}

TEST_F(RaycastTest, AllHitsComeNearestFirstAndHonourTheMask) {
    LoadRange();
    std::vector<std::string> names;
    for (const RaycastHit& h : Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100))
        names.push_back(h.collider->Name());
    // Mist is nearest but is a trigger, so it is left out here as in the single cast.
    EXPECT_EQ(names, (std::vector<std::string>{"Pool", "CartBox", "Wall"}));
    names.clear();
    for (const RaycastHit& h :
         Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100, LayerTable::GetMask({"Default"})))
        names.push_back(h.collider->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"CartBox", "Wall"}));
}

TEST_F(RaycastTest, RaysFollowBodiesThatMovedAndStaticCollidersMovedByCode) {
    LoadRange();
    Body("Cart")->SetVelocity({0, 0, 10});
    // The wall has no body, so this goes through its transform. With half its thickness of 1 m
    // taken off, its near face is then at 19.5.
    Object("Wall")->GetTransform().SetPosition({20, 0, 0});
    Steps(10);  // the cart is 2 m to the side now
    RaycastHit hit;
    // The mask leaves out Pool, which still stands at x = 5 and would be hit first. The cart's box
    // now covers z from about 1.5 to 2.5, clear of this ray at z = 0.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, LayerTable::GetMask({"Default"})));
    EXPECT_EQ(hit.collider->Name(), "Wall");
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    // The wall is 10 m wide and crosses this line as well, so CartBox is reported because it is
    // nearer.
    ASSERT_TRUE(Physics::Raycast({0, 0, 2}, {1, 0, 0}, hit, 100, LayerTable::GetMask({"Default"})));
    EXPECT_EQ(hit.collider->Name(), "CartBox");
}

TEST_F(RaycastTest, RoadMeshIsHitFromAboveAndCarriesBodiesWithoutBumpsAtItsEdges) {
    // A 40 m road strip of 1 m squares, each two triangles: many internal edges.
    auto road = std::make_shared<TriangleMesh>();
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    // Row i adds vertex 2i at x = -2 and vertex 2i + 1 at x = 2. The loop runs to 40 inclusive
    // because 40 strips need 41 rows, 82 vertices in all.
    for (int i = 0; i <= 40; ++i) {
        vertices.push_back({-2, 0, static_cast<float>(i)});
        vertices.push_back({2, 0, static_cast<float>(i)});
    }
    for (int i = 0; i < 40; ++i) {
        const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        // Both triangles are wound so that the cross product of their edges points up. For i = 10
        // they are (20, 22, 21) and (21, 22, 23), sharing the edge from 21 to 22.
        triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
    road->Set(vertices, triangles);
    ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Road", "components": [{"type": "MeshCollider"}]})",
        R"({"name": "Puck", "transform": {"position": [0, 0.3, 1]}, "components": [
            {"type": "Rigidbody", "fields": {"mass": 10, "angularDrag": 0}},
            {"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 0.6]}}]})"})));
    // The scene gives the collider no mesh, so the mesh has to be set before the first step.
    Object("Road")->GetComponent<MeshCollider>()->sharedMesh = road;
    // Friction is taken off both sides because the two are averaged. Any loss of speed below can
    // then be put down to the edges.
    Object("Road")->GetComponent<MeshCollider>()->Material()->friction = 0;
    Object("Puck")->GetComponent<BoxCollider>()->Material()->friction = 0;
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 10.5f}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->Name(), "Road");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    // A box sliding over the internal edges keeps to the surface: no hops, no turning over.
    Body("Puck")->SetVelocity({0, 0, 15});
    float highest = 0;
    // At 15 m/s the box covers 0.3 m a step, so 100 steps take it from z = 1 to about 31. The
    // break at 38 keeps the height readings on the road, which ends at 40.
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        if (Body("Puck")->Position().z > 38) break;
        highest = std::max(highest, Body("Puck")->Position().y);
    }
    // The box's centre rides at 0.3, half its size, which leaves 2 cm for a hop.
    EXPECT_LT(highest, 0.32f);
    EXPECT_GT(Body("Puck")->Velocity().z, 14.0f);
}

// A ray cast through a neighbourhood answers what the world's ray cast answers, including after
// a static collider moves and for rays that leave the gathered box; leaving out the ground drops
// a rising floor (a ramp) but keeps a wall, even a wall made of a mesh.
TEST_F(RaycastTest, NeighbourhoodRaysHitWhatWorldRaysHitAndGroundIsLeftOutOnRequest) {
    // A ramp rising 2 m over 10 m from x = 10 on, and a mesh wall across the ray further on.
    auto ramp = std::make_shared<TriangleMesh>(
        std::vector<Vector3>{{10, 0, -2}, {10, 0, 2}, {20, 2, -2}, {20, 2, 2}},
        std::vector<int32_t>{0, 1, 2, 1, 3, 2});
    auto wall = std::make_shared<TriangleMesh>(
        std::vector<Vector3>{{25, 0, -2}, {25, 0, 2}, {25, 3, -2}, {25, 3, 2}},
        std::vector<int32_t>{0, 1, 2, 1, 3, 2});
    ASSERT_TRUE(LoadSceneText(Scene({
        R"({"name": "Ramp", "components": [{"type": "MeshCollider"}]})",
        R"({"name": "MeshWall", "components": [{"type": "MeshCollider"}]})",
        R"({"name": "Block", "transform": {"position": [5, 0.5, 6]}, "components": [{"type": "BoxCollider"}]})",
        R"({"name": "Cart", "transform": {"position": [3, 0.5, -6]}, "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}]})"})));
    Object("Ramp")->GetComponent<MeshCollider>()->sharedMesh = ramp;
    Object("MeshWall")->GetComponent<MeshCollider>()->sharedMesh = wall;
    Steps(5);

    RayNeighbourhood nearby;
    nearby.margin = 3;
    const auto same = [&](const Vector3& origin, const Vector3& direction, float length) {
        SCOPED_TRACE(testing::Message() << "ray from " << origin.x << " " << origin.y << " "
                                        << origin.z << " along " << direction.x << " "
                                        << direction.y << " " << direction.z);
        RaycastHit a, b;
        const bool hitA = Physics::Raycast(origin, direction, a, length, Physics::kAllLayers);
        const bool hitB = Physics::Raycast(origin, direction, b, length, Physics::kAllLayers,
                                           RayOptions{.nearby = &nearby});
        EXPECT_EQ(hitA, hitB);
        if (!hitA || !hitB) return;
        EXPECT_EQ(a.collider, b.collider);
        EXPECT_NEAR(a.distance, b.distance, 1e-4f);
    };
    const Vector3 rays[][2] = {{{0, 0.5f, 0}, {1, 0, 0}}, {{0, 0.5f, 0}, {1, 0, 1}},
                               {{0, 0.5f, 0}, {1, 0, -1}}, {{15, 5, 0}, {0, -1, 0}},
                               {{0, 0.5f, 6}, {1, 0, 0}}, {{30, 0.5f, 0}, {-1, 0, 0}}};
    for (int round = 0; round < 2; ++round) {
        for (const auto& ray : rays) same(ray[0], ray[1], 40);
        // The block moves into the first rays' way; the cart moves away.
        Object("Block")->GetTransform().SetPosition({4, 0.5f, 0});
        Body("Cart")->SetPosition({3, 0.5f, 6});
        Steps(1);
    }

    RaycastHit hit;
    const Vector3 level{12, 0.8f, 0};
    ASSERT_TRUE(Physics::Raycast(level, {1, 0, 0}, hit, 20, Physics::kAllLayers));
    EXPECT_EQ(hit.collider->Name(), "Ramp");
    ASSERT_TRUE(Physics::Raycast(level, {1, 0, 0}, hit, 20, Physics::kAllLayers,
                                 RayOptions{.skipGround = true, .nearby = &nearby}));
    EXPECT_EQ(hit.collider->Name(), "MeshWall");
    EXPECT_NEAR(hit.distance, 13, 1e-3f);
}

// A short ray through a neighbourhood that keeps the mesh's tree leaves (a wheel's) gets Bullet's
// own answer to the bit: the same triangle, distance and normal, after the road moves, and for
// rays that leave the kept box or miss.
TEST_F(RaycastTest, KeptMeshLeavesGiveTheWorldRaysHitsExactly) {
    auto road = std::make_shared<TriangleMesh>();
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    for (int i = 0; i <= 40; ++i) {
        const float bump = 0.05f * static_cast<float>(i % 3);
        vertices.push_back({-2, bump, static_cast<float>(i)});
        vertices.push_back({2, -bump, static_cast<float>(i)});
    }
    for (int i = 0; i < 40; ++i) {
        const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
    road->Set(vertices, triangles);
    ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Road", "components": [{"type": "MeshCollider"}]})"})));
    Object("Road")->GetComponent<MeshCollider>()->sharedMesh = road;
    Steps(1);

    RayNeighbourhood nearby;
    nearby.margin = 3;
    nearby.meshMargin = 1;
    const auto same = [&](const Vector3& origin) {
        SCOPED_TRACE(testing::Message() << "ray from " << origin.x << " " << origin.y << " "
                                        << origin.z);
        SameHitThroughNeighbourhood(origin, {0, -1, 0}, 1.2f, nearby);
    };
    for (int round = 0; round < 2; ++round) {
        // Along the strip like a wheel, across it, off its side, and straight down a seam.
        for (float z = 0.3f; z < 39; z += 0.37f) same({0.7f * std::sin(z), 0.6f, z});
        for (float x = -3; x <= 3; x += 0.25f) same({x, 0.6f, 12.5f});
        same({0, 0.6f, 20});
        // The road is lifted and turned a little: the kept leaves are gathered again.
        Object("Road")->GetTransform().SetPositionAndRotation({0, 0.2f, 0},
                                                               Quaternion::Euler(2, 5, 1));
        Steps(1);
    }
}

// Kept leaves whose triangles the quick plane and edge test passes over must be the ones Bullet's
// own triangle test passes over: rays straight down the seams between triangles, through their
// corners and a hair to either side (where Bullet's edge tolerance settles which triangle is
// hit), tilted, on a bumpy road far from the origin with wide and narrow triangles, get the world
// ray's answer to the bit.
// A bumpy road 1 km from the origin, 8.5 m wide and 40 m long, with wide and narrow triangles
// and both diagonals, as the mesh collider "Road".
void RaycastTest::LoadBumpyRoad(std::vector<Vector3>& vertices, std::vector<int32_t>& triangles) {
    auto road = std::make_shared<TriangleMesh>();
    const Vector3 far{812.3f, 37.1f, -655.7f};
    const float xs[] = {-4, -1.5f, -1.2f, 0.3f, 2.6f, 3, 4.5f};
    const int across = static_cast<int>(std::size(xs));
    for (int i = 0; i <= 24; ++i) {
        const float z = 1.7f * static_cast<float>(i) + 0.13f * static_cast<float>(i % 4);
        for (int k = 0; k < across; ++k)
            vertices.push_back(far + Vector3{xs[k], 0.04f * std::sin(1.3f * z + xs[k]) +
                                                        0.02f * xs[k], z});
    }
    for (int i = 0; i < 24; ++i)
        for (int k = 0; k + 1 < across; ++k) {
            const int a = i * across + k, b = a + 1, c = a + across, d = c + 1;
            if ((i + k) % 2)
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            else
                triangles.insert(triangles.end(), {a, c, d, a, d, b});
        }
    road->Set(vertices, triangles);
    ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Road", "components": [{"type": "MeshCollider"}]})"})));
    Object("Road")->GetComponent<MeshCollider>()->sharedMesh = road;
    Steps(1);
}

TEST_F(RaycastTest, KeptMeshLeavesSettleSeamsAndCornersAsBulletDoes) {
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    LoadBumpyRoad(vertices, triangles);
    if (HasFatalFailure()) return;

    RayNeighbourhood nearby;
    nearby.meshMargin = 3;
    int hits = 0;
    const auto same = [&](const Vector3& target, const Vector3& down) {
        const Vector3 origin = target - down.Normalized() * 0.6f;
        SCOPED_TRACE(testing::Message() << "ray at " << target.x << " " << target.y << " "
                                        << target.z);
        if (SameHitThroughNeighbourhood(origin, down, 1.2f, nearby)) ++hits;
    };
    const float nudges[] = {0, 1e-6f, -1e-6f, 1e-5f, -1e-5f, 1e-4f, -1e-4f, 1e-3f, -1e-3f};
    const Vector3 downs[] = {{0, -1, 0}, {0.2f, -1, 0.1f}, {-0.05f, -1, 0.3f}};
    for (size_t t = 0; t < triangles.size(); t += 3) {
        const Vector3 p = vertices[triangles[t]], q = vertices[triangles[t + 1]];
        const Vector3 r = vertices[triangles[t + 2]];
        const Vector3 side = Vector3::Cross(q - p, Vector3::Up()).Normalized();
        for (const float nudge : nudges)
            for (const Vector3& down : downs) {
                // A corner, the middle of an edge, a point a third along another, and the middle.
                same(p + side * nudge, down);
                same((p + q) * 0.5f + side * nudge, down);
                same(q + (r - q) * (1.0f / 3) + side * nudge, down);
                same((p + q + r) * (1.0f / 3) + side * nudge, down);
            }
    }
    EXPECT_GT(hits, 20000);
}

// Boxes kept four to a block keep their bounds, objects and ground marks through the swaps that
// bring a hit collider to the front, within a block and across blocks.
TEST(BoxBlocksTest, SwapsKeepEachBoxWithItsObjectAndGroundMark) {
    struct Box {
        float min[3], max[3];
        const btCollisionObject* object;
        bool ground;
    };
    std::vector<Box> model;
    BoxBlocks blocks;
    for (int i = 0; i < 10; ++i) {
        const float f = static_cast<float>(i);
        Box box{{f, -f, 2 * f}, {f + 1, 1 - f, 2 * f + 3},
                reinterpret_cast<const btCollisionObject*>(uintptr_t(16 * (i + 1))), i % 3 == 0};
        model.push_back(box);
        blocks.Add(box.min, box.max, box.object, box.ground);
    }
    const auto same = [&] {
        ASSERT_EQ(blocks.Size(), model.size());
        ASSERT_EQ(blocks.Blocks().size(), 3u);
        for (size_t i = 0; i < 12; ++i) {
            const BoxBlocks::Block& b = blocks.Blocks()[i / 4];
            const size_t k = i % 4;
            SCOPED_TRACE(testing::Message() << "place " << i);
            EXPECT_EQ((b.used >> k) & 1u, i < model.size() ? 1u : 0u);
            if (i >= model.size()) continue;
            const Box& m = model[i];
            EXPECT_EQ(blocks.Object(i), m.object);
            EXPECT_EQ(b.object[k], m.object);
            EXPECT_EQ((b.ground >> k) & 1u, m.ground ? 1u : 0u);
            EXPECT_EQ((std::array{b.minX[k], b.minY[k], b.minZ[k], b.maxX[k], b.maxY[k], b.maxZ[k]}),
                      (std::array{m.min[0], m.min[1], m.min[2], m.max[0], m.max[1], m.max[2]}));
        }
    };
    same();
    for (const auto& [i, j] : {std::pair<size_t, size_t>{0, 9}, {0, 1}, {0, 3}, {0, 4}, {5, 6},
                               {0, 6}, {2, 8}, {0, 0}, {7, 1}})
        std::swap(model[i], model[j]), blocks.Swap(i, j), same();
    blocks.Clear();
    EXPECT_EQ(blocks.Size(), 0u);
    EXPECT_TRUE(blocks.Blocks().empty());
}

#if defined(__SSE2__)
// The quick box test of a ray's segment gives the same answer for all three axes at once as axis
// by axis: rays along and across the axes, boxes touched at a face or a corner, a reach cut
// short, zero or not a number, bounds far out or not numbers.
TEST(SegmentTestTest, AllAxesAtOnceAnswerAsAxisByAxis) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-6, 6);
    const float odd[] = {0, -0.0f, 1, -1, 3, 1e-13f, 1e30f, -1e30f, kInfinity, -kInfinity, NAN};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(odd)) - 1);
    std::uniform_int_distribution<int> chance(0, 9);
    const auto value = [&] { return chance(random) == 0 ? odd[pick(random)] : coordinate(random); };
    int crossing = 0, missing = 0;
    for (int n = 0; n < 200000; ++n) {
        const Vector3 from{value(), value(), value()};
        Vector3 to{value(), value(), value()};
        // Some rays run along an axis, or two.
        for (int i = 0; i < 3; ++i)
            if (chance(random) < 3) (&to.x)[i] = (&from.x)[i] + (chance(random) < 5 ? 0 : 1e-13f);
        const SegmentTest segment(from, to);
        float min[3], max[3];
        for (int i = 0; i < 3; ++i) {
            min[i] = value();
            max[i] = chance(random) == 0 ? min[i] : min[i] + std::fabs(value());
            // Faces through the ray's start now and then.
            if (chance(random) == 0) (chance(random) < 5 ? min : max)[i] = (&from.x)[i];
        }
        const float reaches[] = {1, 0.5f, 0, 1e-7f, NAN};
        const float reach = reaches[chance(random) < 6 ? 0 : chance(random) % 5];
        const bool expected = segment.CrossesAxisByAxis(min, max, reach);
        ASSERT_EQ(segment.CrossesFour(min[0], min[1], min[2], max[0], max[1], max[2], reach),
                  expected)
            << "from " << from.x << " " << from.y << " " << from.z << " to " << to.x << " "
            << to.y << " " << to.z << " box " << min[0] << " " << min[1] << " " << min[2]
            << " / " << max[0] << " " << max[1] << " " << max[2] << " reach " << reach;
        ++(expected ? crossing : missing);
    }
    EXPECT_GT(crossing, 10000);
    EXPECT_GT(missing, 10000);
}
#endif

// Long rays through a neighbourhood that keeps no mesh leaves (a driver's) walk the mesh's tree
// themselves and get Bullet's own answer to the bit: rays along and across the bumpy road at
// shallow and steep angles, from above and below, ending short of it or beyond.
TEST_F(RaycastTest, LongNeighbourhoodRaysOverAMeshGetTheWorldRaysHitsExactly) {
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    LoadBumpyRoad(vertices, triangles);
    if (HasFatalFailure()) return;

    RayNeighbourhood nearby;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0, 1);
    int hits = 0;
    for (int n = 0; n < 4000; ++n) {
        // From a point near the road to a point on or near it, and on.
        const Vector3 target = vertices[random() % vertices.size()] +
                               Vector3{unit(random) - 0.5f, 0.02f * (unit(random) - 0.5f),
                                       unit(random) - 0.5f};
        const float heading = 6.2832f * unit(random), drop = 0.6f * unit(random) * unit(random);
        Vector3 direction{std::cos(heading), -drop, std::sin(heading)};
        if (n % 7 == 0) direction.y = -direction.y;  // from below
        const float before = 2 + 30 * unit(random);
        const Vector3 origin = target - direction.Normalized() * before;
        const float length = before * (n % 5 == 0 ? 0.9f : 1.5f);
        SCOPED_TRACE(testing::Message() << "ray " << n);
        if (SameHitThroughNeighbourhood(origin, direction, length, nearby)) ++hits;
    }
    EXPECT_GT(hits, 1000);
}

TEST_F(RaycastTest, DegenerateMeshIsRefusedWithItsObjectNamed) {
    LogCapture log;
    // The three points lie on one line, so the triangle has no area.
    auto flat = std::make_shared<TriangleMesh>(
        std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, std::vector<int32_t>{0, 1, 2});
    // Index 7 points past the three vertices.
    auto broken = std::make_shared<TriangleMesh>(
        std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, std::vector<int32_t>{0, 1, 7});
    GameObject* a = CreateGameObject("Sliver");
    a->AddComponent<MeshCollider>()->sharedMesh = flat;
    GameObject* b = CreateGameObject("OutOfRange");
    b->AddComponent<MeshCollider>()->sharedMesh = broken;
    // A triangle mesh under a body cannot move with it: said once, and it stays where it is.
    GameObject* cart = CreateGameObject("Cart");
    cart->GetTransform().SetPosition({50, 0, 0});
    cart->AddComponent<Rigidbody>()->useGravity = false;
    // The cart has a collider of its own, so its body does not depend on the mesh below it.
    cart->AddComponent<SphereCollider>();
    GameObject* bed = CreateGameObject("Bed", &cart->GetTransform());
    bed->AddComponent<MeshCollider>()->sharedMesh = std::make_shared<TriangleMesh>(
        std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, std::vector<int32_t>{0, 1, 2});
    Steps(2);
    EXPECT_TRUE(log.ContainsPart("MeshCollider on Cart/Bed: only convex shapes move with a Rigidbody"));
    EXPECT_EQ(bed->GetComponent<MeshCollider>()->AttachedRigidbody(), nullptr);
    EXPECT_TRUE(log.ContainsPart("MeshCollider on Sliver: the mesh has no triangle with an area"));
    EXPECT_TRUE(log.ContainsPart("MeshCollider on OutOfRange: the mesh has a triangle index out of range"));
    // The ray comes down inside the outline of the unit triangle at the origin (0.5 + 0.2 is less
    // than 1). A hit would mean that a refused mesh had reached the world; Bed is 50 m away.
    EXPECT_FALSE(Physics::Raycast({0.5f, 1, 0.2f}, {0, -1, 0}, 5));
}

TEST_F(RaycastTest, ColliderMaterialInstanceIsNamedAndChangesOnlyThatCollider) {
    auto ice = std::make_shared<PhysicMaterial>("Ice", 0.0f, 0.0f);
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), R"({"name": "SkateA", "transform": {"position": [0, 0.5, 0]},
            "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})",
        R"({"name": "SkateB", "transform": {"position": [5, 0.5, 0]},
            "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})"})));
    auto* a = Object("SkateA")->GetComponent<BoxCollider>();
    auto* b = Object("SkateB")->GetComponent<BoxCollider>();
    a->sharedMaterial = ice;
    b->sharedMaterial = ice;
    Object("Ground")->GetComponent<BoxCollider>()->sharedMaterial = ice;
    // The first call to Material gives this collider its own copy and later calls return the same
    // one. The shared ice, still used by SkateA and the ground, keeps its friction of 0.
    PhysicMaterial* own = b->Material();
    EXPECT_EQ(own->name, "Ice (Instance)");
    EXPECT_EQ(b->Material(), own);  // made once
    own->friction = 2.0f;           // only B grips now (friction is the mean of the two sides)
    EXPECT_EQ(ice->friction, 0.0f);
    // Both boxes start at rest height; these steps let them settle before they are pushed.
    Steps(5);
    Body("SkateA")->SetVelocity({0, 0, 5});
    Body("SkateB")->SetVelocity({0, 0, 5});
    // SkateB grips with (2 + 0) / 2 = 1, so it loses about 9.81 m/s each second and stops from 5
    // m/s in about 26 steps. SkateA has (0 + 0) / 2 = 0 and keeps its speed.
    Steps(30);
    EXPECT_NEAR(Body("SkateA")->Velocity().z, 5.0f, 0.01f);
    EXPECT_LT(Body("SkateB")->Velocity().z, 0.5f);

    // A bouncy ball comes back up.
    auto rubber = std::make_shared<PhysicMaterial>("Rubber", 0.5f, 1.0f);
    GameObject* ball = CreateGameObject("Ball");
    ball->GetTransform().SetPosition({10, 3, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->sharedMaterial = rubber;
    Object("Ground")->GetComponent<BoxCollider>()->sharedMaterial = rubber;
    float lowest = 10, rebound = 0;
    // The fall of about 2.5 m takes roughly 36 steps and the way back up about as many, so 80
    // steps take in the top of the first bounce.
    for (int i = 0; i < 80; ++i) {
        Steps(1);
        const float y = ball->GetTransform().Position().y;
        // Each falling step sets a new lowest, starting with the first because 10 is above the
        // drop height. The rebound therefore counts only heights reached after the fall, never the
        // starting 3 m.
        if (y < lowest) lowest = y;
        else rebound = std::max(rebound, y);
    }
    EXPECT_LT(lowest, 0.6f);
    EXPECT_GT(rebound, 2.0f);
}

}  // namespace
}  // namespace redline::test

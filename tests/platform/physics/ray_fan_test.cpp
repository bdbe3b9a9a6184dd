// A fan of rays answers every ray as the world's ray cast does, whether it casts the ray or
// passes over it.

#include <cmath>

#include "physics_fixture.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/ray_fan.h"
#include "platform/physics/triangle_mesh.h"

namespace redline::test {
namespace {

class RayFanTest : public PhysicsTest {
protected:
    // A rider's body at the origin, a second one ahead, a block and a wall to the side, and a
    // ramp (a floor) rising across the way ahead.
    void LoadYard() {
        ramp_ = std::make_shared<TriangleMesh>(
            std::vector<Vector3>{{-4, 0, 12}, {4, 0, 12}, {-4, 2, 20}, {4, 2, 20}},
            std::vector<int32_t>{0, 2, 1, 1, 2, 3});
        ASSERT_TRUE(LoadSceneText(Scene({
            R"({"name": "Self", "transform": {"position": [0, 0.5, 0]}, "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "BoxCollider", "fields": {"size": [0.6, 1, 2]}}]})",
            R"({"name": "Other", "transform": {"position": [0.5, 0.5, 9]}, "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "BoxCollider", "fields": {"size": [0.6, 1, 2]}}]})",
            R"({"name": "Block", "transform": {"position": [5, 0.5, 3]}, "components": [{"type": "BoxCollider"}]})",
            R"({"name": "Wall", "transform": {"position": [-2.2, 1, 0]}, "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 2, 6]}}]})",
            R"({"name": "Ramp", "components": [{"type": "MeshCollider"}]})"})));
        Object("Ramp")->GetComponent<MeshCollider>()->sharedMesh = ramp_;
        Steps(1);
    }

    /// Seven rays from `origin` turned by `heading` degrees, as a racer's sensors lie.
    static std::vector<RayFan::Ray> Sensors(const Vector3& origin, float heading) {
        const Quaternion turn = Quaternion::AngleAxis(heading, Vector3::Up());
        const Vector3 forward = turn * Vector3::Forward(), right = turn * Vector3::Right();
        return {{origin, forward, 18},
                {origin + right * 1.5f, forward, 18},
                {origin + right * -1.5f, forward, 18},
                {origin, Quaternion::AngleAxis(30, Vector3::Up()) * forward, 8},
                {origin, Quaternion::AngleAxis(-30, Vector3::Up()) * forward, 8},
                {origin, right, 2.5f},
                {origin, -right, 2.5f}};
    }

    /// Every ray of the fan gets the world's own answer (a ray cast with the same options but no
    /// neighbourhood); a ray the fan passes over finds nothing. Counts the rays passed over.
    int ExpectWorldAnswers(const RayFan& fan, const std::vector<RayFan::Ray>& rays,
                           const RayOptions& options) {
        int passed = 0;
        for (int i = 0; i < static_cast<int>(rays.size()); ++i) {
            SCOPED_TRACE(testing::Message() << "ray " << i);
            RaycastHit a, b;
            const bool world = World().Raycast(rays[i].origin, rays[i].direction, a,
                                               rays[i].length, Physics::kAllLayers,
                                               RayOptions{.ignore = options.ignore,
                                                          .skipGround = options.skipGround});
            const bool fanned = fan.Raycast(i, b, Physics::kAllLayers);
            EXPECT_EQ(world, fanned);
            if (!fan.Casts(i)) {
                ++passed;
                EXPECT_FALSE(world);
            }
            if (world && fanned) {
                EXPECT_EQ(a.collider, b.collider);
                EXPECT_NEAR(a.distance, b.distance, 1e-4f);
            }
        }
        return passed;
    }

    std::shared_ptr<TriangleMesh> ramp_;
};

// Fans swept over the yard, turning, with and without the ground: the same answers as the
// world's, and most rays passed over where nothing is near.
TEST_F(RayFanTest, EveryRayGetsTheWorldsAnswerAndRaysNearNothingAreNotCast) {
    LoadYard();
    RayNeighbourhood nearby;
    int passed = 0, rays = 0;
    for (const bool skipGround : {true, false}) {
        const RayOptions options{.ignore = Body("Self"), .skipGround = skipGround,
                                 .nearby = &nearby};
        for (float z = -6; z <= 14; z += 1.3f)
            for (float heading = -50; heading <= 50; heading += 25) {
                SCOPED_TRACE(testing::Message() << "fan at z " << z << " heading " << heading
                                                << (skipGround ? " over the ground" : ""));
                const Vector3 origin{0.3f * std::sin(z), 0.5f, z};
                const std::vector<RayFan::Ray> fan = Sensors(origin, heading);
                // The first cast of a fan that leaves the neighbourhood's box gathers it anew:
                // a fan opened before that casts every ray.
                RayFan sensors;
                sensors.Open(fan.data(), static_cast<int>(fan.size()), options);
                passed += ExpectWorldAnswers(sensors, fan, options);
                sensors.Open(fan.data(), static_cast<int>(fan.size()), options);
                passed += ExpectWorldAnswers(sensors, fan, options);
                rays += 2 * static_cast<int>(fan.size());
            }
    }
    EXPECT_GT(passed, rays / 4);
    EXPECT_LT(passed, rays);
}

// A fan opened before a body or a static collider moves casts every ray afterwards, and finds
// what moved into the way; a fan without a neighbourhood casts every ray.
TEST_F(RayFanTest, FanOpenedBeforeTheWorldChangedCastsEveryRay) {
    LoadYard();
    RayNeighbourhood nearby;
    const RayOptions options{.ignore = Body("Self"), .skipGround = true, .nearby = &nearby};
    const std::vector<RayFan::Ray> fan = Sensors({0, 0.5f, 0}, 0);
    RaycastHit hit;
    World().Raycast(fan[0].origin, fan[0].direction, hit, 18, Physics::kAllLayers,
                    options);  // gathers the neighbourhood around the fan
    for (const char* moved : {"Other", "Block"}) {
        SCOPED_TRACE(moved);
        RayFan sensors;
        sensors.Open(fan.data(), static_cast<int>(fan.size()), options);
        ASSERT_FALSE(sensors.Casts(5));  // nothing 2.5 m to the right
        if (Rigidbody* body = Body(moved))
            body->SetPosition({2, 0.5f, 0});
        else
            Object(moved)->GetTransform().SetPosition({2, 0.5f, 0});
        Steps(1);
        EXPECT_TRUE(sensors.Casts(5));
        ASSERT_TRUE(sensors.Raycast(5, hit, Physics::kAllLayers));
        EXPECT_EQ(hit.collider->GetGameObject().Name(), moved);
        ExpectWorldAnswers(sensors, fan, options);
        // Out of the way again.
        if (Rigidbody* body = Body(moved))
            body->SetPosition({0.5f, 0.5f, 9});
        else
            Object(moved)->GetTransform().SetPosition({5, 0.5f, 3});
        Steps(1);
    }

    RayFan loose;
    loose.Open(fan.data(), static_cast<int>(fan.size()), RayOptions{.ignore = Body("Self")});
    for (int i = 0; i < static_cast<int>(fan.size()); ++i) EXPECT_TRUE(loose.Casts(i));
    ExpectWorldAnswers(loose, fan, RayOptions{.ignore = Body("Self")});
}

}  // namespace
}  // namespace redline::test

/*
 * Builds a race track from a stadium of waypoints and probes the result with rays, a fast rigid
 * body and lists of its components. LoadTrack writes the route and the builder as JSON and loads
 * them as a scene; the track is there as soon as the load returns. From then on the tests take
 * their measuring points from the builder's centre line, or rebuild the same track under other
 * render settings and compare.
 */
#include "content/track_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/data/asset.h"
#include "platform/math/mathf.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "support/engine_fixture.h"
#include "track/waypoint_circuit.h"

namespace redline {
namespace {

using nlohmann::json;

class TrackBuilderTest : public test::EngineTest {
protected:
    // The game's layer settings, where the "Track" layer is named.
    TrackBuilderTest() { LayerTable::LoadSettings(ResourceDirectory() / "layers.json"); }

    /// A stadium route (200 m straights, 60 m bends) with a node every 50 m of straight and
    /// every 30 degrees of bend, and a builder over it with a coarse terrain and no scenery, so
    /// the scene builds quickly. `nodeLimit` keeps only the first nodes.
    bool LoadTrack(size_t nodeLimit = 100) {
        std::vector<Vector3> points;
        // Each stretch leaves out its end point, because the next one starts there: z runs -100,
        // -50, 0, 50 and the bend opens with (60, 0, 100). Four nodes per straight and six per
        // bend make 20, with no point twice.
        for (float z = -100; z < 100; z += 50) points.push_back({60, 0, z});
        for (int a = 0; a < 6; ++a) {
            float t = kPi * static_cast<float>(a) / 6.0f;
            points.push_back({60 * std::cos(t), 0, 100 + 60 * std::sin(t)});
        }
        for (float z = 100; z > -100; z -= 50) points.push_back({-60, 0, z});
        for (int a = 0; a < 6; ++a) {
            float t = kPi + kPi * static_cast<float>(a) / 6.0f;
            points.push_back({60 * std::cos(t), 0, -100 + 60 * std::sin(t)});
        }
        // The min matters: resize() to the default limit of 100 would otherwise append 80 nodes at
        // the origin to the 20 real ones.
        points.resize(std::min(points.size(), nodeLimit));
        json nodes = json::array();
        json items = json::array();
        for (size_t k = 0; k < points.size(); ++k) {
            std::string name = "Node" + std::to_string(k);
            nodes.push_back(
                {{"name", name},
                 {"transform", {{"position", {points[k].x, points[k].y, points[k].z}}}}});
            // The items refer to the nodes by path and in route order, so the names here and under
            // Route must agree.
            items.push_back({{"ref", "Route/" + name}});
        }
        json circuit = {
            {"type", "WaypointCircuit"},
            {"fields", {{"waypointList", {{"circuit", {{"ref", "Route"}}}, {"items", items}}}}}};
        json builder = {
            {"type", "TrackBuilder"},
            {"fields",
             {{"route", {{"ref", "Route"}}},
              {"treeCount", 0},
              {"rockCount", 0},
              {"parameters", {{"terrainResolution", 97}, {"alphamapResolution", 64}}}}}};
        json scene = {{"objects",
                       {{{"name", "Route"}, {"components", {circuit}}, {"children", nodes}},
                        {{"name", "Track"}, {"components", {builder}}}}}};
        return LoadSceneText(scene.dump());
    }
};

TEST_F(TrackBuilderTest, RoadTerrainAndBarriersAreSolidWhereTheyShouldBe) {
    ASSERT_TRUE(LoadTrack());
    Tick(2);
    auto* builder = engine->Find<TrackBuilder>();
    ASSERT_NE(builder, nullptr);
    const std::vector<Vector3>& line = builder->CentreLine();
    ASSERT_GT(line.size(), 100u);
    const int track = LayerTable::NameToLayer("Track");

    for (size_t i = 0; i < line.size(); i += 17) {
        Vector3 p = line[i];
        // The centre line is a closed loop, so the last point's neighbour is the first.
        Vector3 next = line[(i + 1) % line.size()];
        // Up cross heading points to the rider's right: heading +Z gives +X.
        Vector3 right = Vector3::Cross(Vector3::Up(), next - p).Normalized();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(p + Vector3{0, 5, 0}, Vector3::Down(), hit, 20)) << i;
        EXPECT_EQ(hit.collider->GetGameObject().Name(), "Road");
        EXPECT_EQ(hit.collider->GetGameObject().Layer(), track);
        EXPECT_NEAR(hit.point.y, p.y, 0.05f);
        // Off the tarmac, past the kerbs: the ground, a little below the road.
        Vector3 verge = p + right * 9.0f;
        ASSERT_TRUE(Physics::Raycast(verge + Vector3{0, 5, 0}, Vector3::Down(), hit, 20)) << i;
        EXPECT_EQ(hit.collider->GetGameObject().Name(), "Terrain");
        EXPECT_NEAR(hit.point.y, p.y - 0.12f, 0.3f);
        // Riding sideways off the road ends at a barrier on either side.
        for (float side : {-1.0f, 1.0f}) {
            // Starting 0.6 m up, the ray passes over the road and the lower verge. On a straight
            // it should travel 11.75 m; the 1 m tolerance leaves room for the bends.
            ASSERT_TRUE(Physics::Raycast(p + Vector3{0, 0.6f, 0}, right * side, hit, 40)) << i;
            EXPECT_EQ(hit.collider->GetGameObject().Name(), "Barrier");
            EXPECT_NEAR(hit.distance, 12.0f - 0.25f, 1.0f);
        }
    }
}

TEST_F(TrackBuilderTest, BarriersStopABikeHittingThemAtFullSpeed) {
    ASSERT_TRUE(LoadTrack());
    Tick();
    // On the first straight (x = 60, heading +Z) the right-hand barrier's face is 12 m away.
    for (float speed : {40.0f, 70.0f}) {
        GameObject* bike = CreateGameObject("Bike");
        // A box 1.2 m high centred at 0.8 m has its underside 0.2 m above the road, so it starts
        // clear of the ground.
        bike->GetTransform().SetPosition({60, 0.8f, 0});
        auto* body = bike->AddComponent<Rigidbody>();
        body->mass = 200;
        bike->AddComponent<BoxCollider>()->SetSize({0.8f, 1.2f, 2.0f});
        Tick();
        // In a step of 0.02 s, 70 m/s would carry the body 1.4 m, more than the 0.8 m it is wide,
        // which is what makes the faster case the harder one. The 1.5 s are ample: 12 m take 0.3 s
        // even at 40 m/s.
        body->SetVelocity({speed, 0, 0});
        Simulate(1.5);
        EXPECT_LT(body->Position().x, 60 + 12.0f) << "through the barrier at " << speed << " m/s";
        // Being stopped by the barrier is not enough; the impact must not push the body through
        // the ground either.
        EXPECT_GT(body->Position().y, -1.0f) << speed << " m/s";
        // The old bike has to be gone before the next one is placed on the same spot.
        Destroy(bike);
        Tick();
    }
}

TEST_F(TrackBuilderTest, WhereNothingIsDrawnOnlyWhatRacersTouchIsBuilt) {
    ASSERT_TRUE(LoadTrack());
    auto* builder = engine->Find<TrackBuilder>();
    ASSERT_NE(builder, nullptr);
    // Every solid piece by name and place, and what is drawn.
    auto solids = [&] {
        std::vector<std::string> out;
        for (Collider* c : builder->GetGameObject().GetComponentsInChildren<Collider>()) {
            const Vector3 p = c->GetTransform().Position();
            // The position is written with six decimals, so comparing two lists demands the same
            // pieces, in the same order, at the same places to that precision.
            out.push_back(c->GetGameObject().Name() + " " + std::to_string(p.x) + " " +
                          std::to_string(p.y) + " " + std::to_string(p.z));
        }
        return out;
    };
    auto drawn = [&] {
        return builder->GetGameObject().GetComponentsInChildren<MeshRenderer>().size();
    };
    auto scenery = [&] { return builder->GetTransform().Find("Generated/Scenery") != nullptr; };
    const std::vector<std::string> drawnSolids = solids();
    ASSERT_GT(drawnSolids.size(), 10u);
    EXPECT_GE(drawn(), 5u);  // terrain, road, kerbs, barriers, the start's scenery
    EXPECT_TRUE(scenery());

    // The first track was built with render passes on. The switch is followed by a new Build(),
    // whose colliders must match the first list while the renderers and the scenery are gone.
    engine->Service<RenderSystem>().SetPassesWithoutWindow(false);
    ASSERT_TRUE(builder->Build());
    Tick();
    EXPECT_EQ(solids(), drawnSolids);
    EXPECT_EQ(drawn(), 0u);
    EXPECT_FALSE(scenery());
    // The ground is still solid under the verge.
    const Vector3 verge = builder->CentreLine()[0] + Vector3{9, 5, 0};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(verge, Vector3::Down(), hit, 20));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "Terrain");

    engine->Service<RenderSystem>().SetPassesWithoutWindow(true);
    ASSERT_TRUE(builder->Build());
    Tick();
    // Going back must restore the scenery without moving a single collider, so a third build still
    // equals the first list.
    EXPECT_EQ(solids(), drawnSolids);
    EXPECT_TRUE(scenery());
}

TEST_F(TrackBuilderTest, ARouteTooShortBuildsNothingAndSaysWhy) {
    // The capture must exist before the load, because the complaint is logged while the scene
    // loads; no frame is run afterwards.
    LogCapture log;
    // Loading still succeeds with two nodes: a route the builder cannot use does not fail the
    // scene.
    ASSERT_TRUE(LoadTrack(2));
    auto* builder = engine->Find<TrackBuilder>();
    ASSERT_NE(builder, nullptr);
    EXPECT_TRUE(builder->CentreLine().empty());
    EXPECT_TRUE(builder->GetGameObject().Children().empty());
    EXPECT_TRUE(log.ContainsPart("at least three waypoints"));
}

}  // namespace
}  // namespace redline

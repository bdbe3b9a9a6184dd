/*
 * Loads small routes from JSON scenes into the engine fixture and checks how a closed loop of
 * waypoints turns a travelled distance into a point and a heading. Creating a route caches points
 * and distances, with the first point repeated at the end, and lookups then work from that cache
 * and leave their segment state on the circuit. The tests compare lookups with exact figures on a
 * 100-unit square, or with a new copy of the same route. The last ones cover tools that build a
 * route: ordering children by name, numbering and deleting nodes, and dropping nodes onto the
 * ground.
 */
#include "track/waypoint_circuit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>
#include <memory>

#include "platform/core/layers.h"
#include "track/path_creator.h"
#include "track/transform_name_comparer.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

class WaypointCircuitTest : public EngineTest {
protected:
    /// A route object "Route" whose children are `names` at `positions`; the waypoint list holds
    /// them in that order unless `listed` is false.
    WaypointCircuit& LoadRoute(const std::vector<Vector3>& positions, bool listed = true,
                               std::vector<std::string> names = {}) {
        json children = json::array();
        json items = json::array();
        for (size_t k = 0; k < positions.size(); ++k) {
            // Positions beyond the end of `names` get a generated name, so with no names given the
            // children are n0, n1, n2 and so on.
            const std::string name = k < names.size() ? names[k] : "n" + std::to_string(k);
            const Vector3& p = positions[k];
            children.push_back({{"name", name}, {"transform", {{"position", {p.x, p.y, p.z}}}}});
            items.push_back({{"ref", "Route/" + name}});
        }
        json fields = json::object();
        if (listed) fields["waypointList"] = {{"items", items}};
        json route = {{"name", "Route"},
                      {"components", {{{"type", "WaypointCircuit"}, {"fields", fields}}}},
                      {"children", children}};
        // The ASSERT_ macros need a function returning void, so the load is checked with
        // EXPECT_TRUE here.
        EXPECT_TRUE(LoadSceneText(json{{"objects", {route}}}.dump()));
        return *Find<WaypointCircuit>();
    }
    const std::vector<Vector3> square_ = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
};

TEST_F(WaypointCircuitTest, TheSquaresDistancesAndLength) {
    WaypointCircuit& route = LoadRoute(square_);
    EXPECT_EQ(route.numPoints, 4);
    // Four legs of 100 give five entries: the extra one is the distance back at the start, 400,
    // and pairs with the repeated first point checked below.
    EXPECT_THAT(route.distances, ElementsAre(0, 100, 200, 300, 400));
    ASSERT_EQ(route.points.size(), 5u);
    EXPECT_EQ(route.points[4], route.points[0]);
    // The length stays 0 after loading; the first lookup fills it in.
    EXPECT_EQ(route.Length, 0);
    route.GetRoutePosition(10);
    EXPECT_EQ(route.Length, 400);
}

TEST_F(WaypointCircuitTest, DistancesWrapAroundTheLoop) {
    WaypointCircuit& route = LoadRoute(square_);
    EXPECT_EQ(route.GetRoutePosition(0), square_[0]);
    EXPECT_EQ(route.GetRoutePosition(400), square_[0]);
    // A negative distance counts back from the end of the loop: -50 is 400 - 50 = 350. Likewise 2
    // * 400 + 130 = 930 drops two whole laps to 130. Both are compared within a tolerance, since
    // wrapping may round.
    const Vector3 behind = route.GetRoutePosition(-50);
    const Vector3 lastLeg = route.GetRoutePosition(350);
    EXPECT_LT(Vector3::Distance(behind, lastLeg), 1e-3f);
    EXPECT_LT(Vector3::Distance(route.GetRoutePosition(2 * 400 + 130), route.GetRoutePosition(130)),
              1e-3f);
}

TEST_F(WaypointCircuitTest, TheRoutePassesExactlyThroughEveryWaypoint) {
    WaypointCircuit& route = LoadRoute(square_);
    for (int k = 0; k < 4; ++k) {
        const RoutePoint p = route.GetRoutePoint(100.0f * k);
        EXPECT_EQ(p.position, square_[k]) << k;
        EXPECT_NEAR(p.direction.Magnitude(), 1, 1e-5f);
    }
    // Heading at waypoint 1 of the square: between the legs in and out of it.
    const Vector3 heading = route.GetRoutePoint(100).direction;
    // The leg into waypoint 1 runs along +x and the leg out along +z, so a smooth heading there
    // has both parts positive.
    EXPECT_GT(heading.x, 0);
    EXPECT_GT(heading.z, 0);
}

TEST_F(WaypointCircuitTest, CatmullRomRunsFromTheSecondToTheThirdPoint) {
    const Vector3 p0(0, 0, 0), p1(10, 0, 0), p2(20, 0, 0), p3(30, 0, 0);
    EXPECT_EQ(WaypointCircuit::CatmullRom(p0, p1, p2, p3, 0), p1);
    EXPECT_EQ(WaypointCircuit::CatmullRom(p0, p1, p2, p3, 1), p2);
    // With evenly spaced points on a line the curve is the line itself, so halfway between 10 and
    // 20 is 15.
    EXPECT_EQ(WaypointCircuit::CatmullRom(p0, p1, p2, p3, 0.5f), Vector3(15, 0, 0));
}

TEST_F(WaypointCircuitTest, LookupsFromMemoryAndSegmentHintsMatchFreshLookups) {
    // One route is asked through a caller's memory and in runs (its latest segment tried
    // first); a fresh copy of it answers each lookup anew. Points and the lookup state left
    // behind must agree to the bit: along one stretch, at waypoints (one of them doubled, so
    // two distances are equal), back and across the loop's end, repeats after other lookups,
    // and after the route is remade.
    const std::vector<Vector3> bumpy = {{0, 0, 0},    {40, 3, 5},   {90, -2, 30}, {130, 1, 90},
                                        {130, 1, 90}, {60, 4, 140}, {-20, 0, 80}};
    WaypointCircuit& route = LoadRoute(bumpy);
    // The copy takes just the cached route, not the length or the lookup state, so nothing from
    // earlier lookups can help or spoil its answer.
    auto fresh = [&] {
        auto copy = std::make_unique<WaypointCircuit>();
        copy->points = route.points;
        copy->distances = route.distances;
        copy->numPoints = route.numPoints;
        return copy;
    };
    auto sameState = [&](const WaypointCircuit& other) {
        EXPECT_EQ(route.p0n, other.p0n);
        EXPECT_EQ(route.p1n, other.p1n);
        EXPECT_EQ(route.p2n, other.p2n);
        EXPECT_EQ(route.p3n, other.p3n);
        // Compared as bits because == would treat 0 and -0 as equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(route.i), std::bit_cast<uint32_t>(other.i));
        EXPECT_EQ(route.P0, other.P0);
        EXPECT_EQ(route.P1, other.P1);
        EXPECT_EQ(route.P2, other.P2);
        EXPECT_EQ(route.P3, other.P3);
    };
    const float loop = route.distances.back();
    // Waypoints 3 and 4 share a position, so the leg between them has no length and their
    // distances are equal.
    const float doubled = route.distances[4];
    ASSERT_EQ(route.distances[3], doubled);
    WaypointCircuit::PointMemo memo;
    // Neighbouring equal values ask the memory the same question twice running; -0.0f followed by
    // 0 asks for two values that compare equal but differ in bits.
    const float steps[] = {0,       0,       0.05f, 39.9f,        40,   40,    250,   12,
                           12,      doubled, doubled - 0.05f, loop - 0.05f, loop, -3,    -3,
                           1e4f,    -0.0f,   0,     90.0f,        90.0f};
    for (float d : steps) {
        SCOPED_TRACE(d);
        // After this, a repeat answered from the memory must also put the circuit's lookup state
        // back, or sameState fails.
        route.GetRoutePosition(d + 77);  // another caller moves the lookup state elsewhere
        const RoutePoint kept = route.GetRoutePoint(d, memo);
        auto anew = fresh();
        const RoutePoint point = anew->GetRoutePoint(d);
        EXPECT_EQ(kept.position, point.position);
        EXPECT_EQ(kept.direction, point.direction);
        sameState(*anew);
        // The previous copy now carries the state of the lookup at d, so the lookup without memory
        // gets its own copy.
        anew = fresh();
        EXPECT_EQ(route.GetRoutePosition(d * 0.5f), anew->GetRoutePosition(d * 0.5f));
        sameState(*anew);
    }
    // A route remade from moved waypoints answers anew, as does another route with the memory.
    route.Waypoints()[2]->SetPosition({95, 0, 20});
    route.CachePositionsAndDistances();
    // Zero is the value before any lookup, so the old loop's length is not carried over to the
    // moved one. The memory was last asked for 90 too, before the move, so a stale answer would
    // show here.
    route.Length = 0;
    auto anew = fresh();
    EXPECT_EQ(route.GetRoutePoint(90, memo).position, anew->GetRoutePoint(90).position);
    sameState(*anew);
    anew = fresh();
    route.GetRoutePoint(90);
    EXPECT_EQ(anew->GetRoutePoint(90, memo).position, route.GetRoutePoint(90).position);
    sameState(*anew);
}

TEST_F(WaypointCircuitTest, WaypointsAreReadOnceAtCreation) {
    WaypointCircuit& route = LoadRoute(square_);
    route.Waypoints()[1]->SetPosition({500, 0, 0});
    // Moving the transform changes nothing until the positions are cached again: distance 100
    // still gives the old corner.
    EXPECT_EQ(route.GetRoutePosition(100), square_[1]);
}

TEST_F(WaypointCircuitTest, AddWaypointsFromChildrenSortsByNameAsText) {
    std::vector<std::string> names;
    std::vector<Vector3> positions;
    // Created from wp10 down to wp1, so child order cannot pass for sorted order. As text, "wp10"
    // comes before "wp2" because '1' sorts before '2'.
    for (int k = 10; k >= 1; --k) {
        names.push_back("wp" + std::to_string(k));
        positions.push_back({float(k), 0, 0});
    }
    WaypointCircuit& route = LoadRoute(positions, false, names);
    EXPECT_TRUE(route.Waypoints().empty());
    route.AddWaypointsFromChildren();
    std::vector<std::string> sorted;
    for (const Ref<Transform>& t : route.Waypoints()) sorted.push_back(t->GetGameObject().Name());
    EXPECT_THAT(sorted, ElementsAre("wp1", "wp10", "wp2", "wp3", "wp4", "wp5", "wp6", "wp7", "wp8",
                                    "wp9"));
    EXPECT_EQ(route.waypointList.circuit.Get(), &route);

    EXPECT_LT(TransformNameComparer::CompareNames("001", "002"), 0);
    EXPECT_LT(TransformNameComparer::CompareNames("009", "010"), 0);
    // Letter case is ignored at first, since 'B' precedes 'a' in ASCII; it then breaks the tie
    // between "node" and "Node", lower case first.
    EXPECT_LT(TransformNameComparer::CompareNames("apple", "Banana"), 0);
    EXPECT_LT(TransformNameComparer::CompareNames("node", "Node"), 0);
    EXPECT_EQ(TransformNameComparer::CompareNames("Node", "Node"), 0);
}

TEST_F(WaypointCircuitTest, PathCreatorNumbersItsNodesAndDeletesTheLast) {
    json nodes = json::array();
    for (const char* name : {"start", "b", "a"}) nodes.push_back({{"name", name}});
    // The nested node is numbered too, right after its parent: start, b, inner and a become 000 to
    // 003, behind the route itself.
    nodes[1]["children"] = {{{"name", "inner"}}};
    ASSERT_TRUE(LoadSceneText(
        json{{"objects",
              {{{"name", "Route"}, {"components", {{{"type", "PathCreator"}}}}, {"children", nodes}}}}}
            .dump()));
    Tick();
    PathCreator& creator = *Find<PathCreator>();
    std::vector<std::string> names;
    for (const Ref<Transform>& t : creator.nodes) names.push_back(t->GetGameObject().Name());
    EXPECT_THAT(names, ElementsAre("Route", "000", "001", "002", "003"));

    creator.DeleteLastNode();
    Tick(2);
    EXPECT_EQ(creator.nodes.size(), 4u);
    EXPECT_EQ(FindByName("Route")->GetTransform().ChildCount(), 2);  // "a", the last, is gone
}

TEST_F(WaypointCircuitTest, AlignToGroundDropsNodesOntoGroundAndWaterOnly) {
    // Named before loading, because the Hill box refers to its layer by name.
    LayerTable::SetName(10, "Ground");
    auto box = [](const char* name, const char* layer, float x, float y) {
        return json{{"name", name},
                    {"layer", layer},
                    {"transform", {{"position", {x, y, 0}}}},
                    {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {20, 1, 20}}}}}}}};
    };
    json nodes = json::array();
    // The boxes are 20 wide and 30 apart, so each of the first three nodes is above one box and
    // the fourth above none. The nodes start at a world height of 100 + 50 = 150.
    for (float x : {0.0f, 30.0f, 60.0f, 90.0f})
        nodes.push_back(
            {{"name", "n" + std::to_string(int(x))}, {"transform", {{"position", {x, 50, 0}}}}});
    ASSERT_TRUE(LoadSceneText(
        json{{"objects",
              {box("Hill", "Ground", 0, -3), box("Lake", "Water", 30, -8), box("Wall", "Default", 60, 4),
               {{"name", "Route"},
                {"transform", {{"position", {0, 100, 0}}}},
                {"components", {{{"type", "PathCreator"}}}},
                {"children", nodes}}}}}
            .dump()));
    Tick();
    PathCreator& creator = *Find<PathCreator>();
    creator.AlignToGround();
    const Transform& route = *FindByName("Route")->GetTransform().GetChild(0)->Parent();
    // The expected heights are the boxes' own positions, -3 and -8, without half their height of 1
    // added.
    EXPECT_EQ(route.GetChild(0)->Position(), Vector3(0, -3, 0));
    EXPECT_EQ(route.GetChild(1)->Position(), Vector3(30, -8, 0));
    EXPECT_EQ(route.GetChild(2)->Position(), Vector3(60, 150, 0));  // hit a wall: not ground
    EXPECT_EQ(route.GetChild(3)->Position(), Vector3(90, 150, 0));  // nothing below
    // The route is in its own node list and stands above the Hill, yet must not move, as that
    // would carry its children along.
    EXPECT_EQ(route.Position(), Vector3(0, 100, 0));
}

}  // namespace
}  // namespace redline::test

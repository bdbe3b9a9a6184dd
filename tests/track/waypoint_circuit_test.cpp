/*
 * Checks how a list of waypoints becomes a closed route that can be asked for a position or
 * heading at a distance, and how route nodes are sorted, numbered and dropped to the ground.
 * Scenes are built as JSON, loaded as text and searched for the component under test. Most route
 * cases use a square with legs of 100 units, so expected distances and corners can be read off
 * directly.
 */
#include "track/waypoint_circuit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
            // Positions beyond the given names fall back to n0, n1 and so on. Names must differ,
            // because the waypoint list refers to its children by path.
            const std::string name = k < names.size() ? names[k] : "n" + std::to_string(k);
            const Vector3& p = positions[k];
            children.push_back({{"name", name}, {"transform", {{"position", {p.x, p.y, p.z}}}}});
            items.push_back({{"ref", "Route/" + name}});
        }
        json fields = json::object();
        // Without this field the component loads with an empty list, as the test that fills it
        // from the children requires.
        if (listed) fields["waypointList"] = {{"items", items}};
        json route = {{"name", "Route"},
                      {"components", {{{"type", "WaypointCircuit"}, {"fields", fields}}}},
                      {"children", children}};
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(LoadSceneText(json{{"objects", {route}}}.dump()));
        return *Find<WaypointCircuit>();
    }
    const std::vector<Vector3> square_ = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
};

TEST_F(WaypointCircuitTest, TheSquaresDistancesAndLength) {
    WaypointCircuit& route = LoadRoute(square_);
    EXPECT_EQ(route.numPoints, 4);
    // There is one entry more than there are points: the last one, 400, is the way back to the
    // start, and points repeats the first waypoint to match.
    EXPECT_THAT(route.distances, ElementsAre(0, 100, 200, 300, 400));
    ASSERT_EQ(route.points.size(), 5u);
    EXPECT_EQ(route.points[4], route.points[0]);
    // The length is filled in by the first position query, so it reads 0 until then.
    EXPECT_EQ(route.Length, 0);
    route.GetRoutePosition(10);
    EXPECT_EQ(route.Length, 400);
}

TEST_F(WaypointCircuitTest, DistancesWrapAroundTheLoop) {
    WaypointCircuit& route = LoadRoute(square_);
    EXPECT_EQ(route.GetRoutePosition(0), square_[0]);
    EXPECT_EQ(route.GetRoutePosition(400), square_[0]);
    // A negative distance counts back from the start: -50 on a loop of 400 is the same place as
    // 350.
    const Vector3 behind = route.GetRoutePosition(-50);
    const Vector3 lastLeg = route.GetRoutePosition(350);
    EXPECT_LT(Vector3::Distance(behind, lastLeg), 1e-3f);
    // 930 is two full rounds plus 130. Both results are compared with a small tolerance because
    // the wrapped distance goes through float arithmetic.
    EXPECT_LT(Vector3::Distance(route.GetRoutePosition(2 * 400 + 130), route.GetRoutePosition(130)),
              1e-3f);
}

TEST_F(WaypointCircuitTest, TheRoutePassesExactlyThroughEveryWaypoint) {
    WaypointCircuit& route = LoadRoute(square_);
    for (int k = 0; k < 4; ++k) {
        // Each leg is 100 long, so waypoint k lies at distance 100 * k.
        const RoutePoint p = route.GetRoutePoint(100.0f * k);
        EXPECT_EQ(p.position, square_[k]) << k;
        EXPECT_NEAR(p.direction.Magnitude(), 1, 1e-5f);
    }
    // Heading at waypoint 1 of the square: between the legs in and out of it.
    const Vector3 heading = route.GetRoutePoint(100).direction;
    EXPECT_GT(heading.x, 0);
    EXPECT_GT(heading.z, 0);
}

TEST_F(WaypointCircuitTest, CatmullRomRunsFromTheSecondToTheThirdPoint) {
    // The outer points only shape the curve. With even spacing on a line it stays straight, so
    // halfway lies at 15.
    const Vector3 p0(0, 0, 0), p1(10, 0, 0), p2(20, 0, 0), p3(30, 0, 0);
    EXPECT_EQ(WaypointCircuit::CatmullRom(p0, p1, p2, p3, 0), p1);
    EXPECT_EQ(WaypointCircuit::CatmullRom(p0, p1, p2, p3, 1), p2);
    EXPECT_EQ(WaypointCircuit::CatmullRom(p0, p1, p2, p3, 0.5f), Vector3(15, 0, 0));
}

TEST_F(WaypointCircuitTest, WaypointsAreReadOnceAtCreation) {
    WaypointCircuit& route = LoadRoute(square_);
    // Moving the transform after loading has no effect: the corner at distance 100 stays at the
    // old place.
    route.Waypoints()[1]->SetPosition({500, 0, 0});
    EXPECT_EQ(route.GetRoutePosition(100), square_[1]);
}

TEST_F(WaypointCircuitTest, AddWaypointsFromChildrenSortsByNameAsText) {
    std::vector<std::string> names;
    std::vector<Vector3> positions;
    // Added from wp10 down to wp1, so the list is right only if it is really sorted.
    for (int k = 10; k >= 1; --k) {
        names.push_back("wp" + std::to_string(k));
        positions.push_back({float(k), 0, 0});
    }
    WaypointCircuit& route = LoadRoute(positions, false, names);
    EXPECT_TRUE(route.Waypoints().empty());
    route.AddWaypointsFromChildren();
    std::vector<std::string> sorted;
    for (const Ref<Transform>& t : route.Waypoints()) sorted.push_back(t->GetGameObject().Name());
    // Names compare character by character, so wp10 comes before wp2. Numbers padded with zeros,
    // as checked below, sort in counting order.
    EXPECT_THAT(sorted, ElementsAre("wp1", "wp10", "wp2", "wp3", "wp4", "wp5", "wp6", "wp7", "wp8",
                                    "wp9"));
    EXPECT_EQ(route.waypointList.circuit.Get(), &route);

    EXPECT_LT(TransformNameComparer::CompareNames("001", "002"), 0);
    EXPECT_LT(TransformNameComparer::CompareNames("009", "010"), 0);
    // Case is ignored at first, otherwise the capital B would come before the small a. Names that
    // differ only in case put the small letter first.
    EXPECT_LT(TransformNameComparer::CompareNames("apple", "Banana"), 0);
    EXPECT_LT(TransformNameComparer::CompareNames("node", "Node"), 0);
    EXPECT_EQ(TransformNameComparer::CompareNames("Node", "Node"), 0);
}

TEST_F(WaypointCircuitTest, PathCreatorNumbersItsNodesAndDeletesTheLast) {
    json nodes = json::array();
    for (const char* name : {"start", "b", "a"}) nodes.push_back({{"name", name}});
    // A child below "b" shows that nested nodes are numbered too, not only direct children.
    nodes[1]["children"] = {{{"name", "inner"}}};
    ASSERT_TRUE(LoadSceneText(
        json{{"objects",
              {{{"name", "Route"}, {"components", {{{"type", "PathCreator"}}}}, {"children", nodes}}}}}
            .dump()));
    Tick();
    PathCreator& creator = *Find<PathCreator>();
    std::vector<std::string> names;
    for (const Ref<Transform>& t : creator.nodes) names.push_back(t->GetGameObject().Name());
    // The route object itself is the first entry and keeps its name. The numbers follow the
    // hierarchy, with the nested node straight after its parent, which leaves "a" as 003.
    EXPECT_THAT(names, ElementsAre("Route", "000", "001", "002", "003"));

    creator.DeleteLastNode();
    Tick(2);
    EXPECT_EQ(creator.nodes.size(), 4u);
    EXPECT_EQ(FindByName("Route")->GetTransform().ChildCount(), 2);  // "a", the last, is gone
}

TEST_F(WaypointCircuitTest, AlignToGroundDropsNodesOntoGroundAndWaterOnly) {
    // Must come before loading, since the scene refers to the layer by name.
    LayerTable::SetName(10, "Ground");
    auto box = [](const char* name, const char* layer, float x, float y) {
        return json{{"name", name},
                    {"layer", layer},
                    {"transform", {{"position", {x, y, 0}}}},
                    {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {20, 1, 20}}}}}}}};
    };
    json nodes = json::array();
    // The boxes are 20 wide and 30 apart, so each node has at most one below it and the node at 90
    // has none.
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
    // Children are taken by index, because PathCreator replaces their names with numbers. The
    // route stands at 100 and the nodes at 50 within it, so they start from a height of 150.
    EXPECT_EQ(route.GetChild(0)->Position(), Vector3(0, -3, 0));
    EXPECT_EQ(route.GetChild(1)->Position(), Vector3(30, -8, 0));
    EXPECT_EQ(route.GetChild(2)->Position(), Vector3(60, 150, 0));  // hit a wall: not ground
    EXPECT_EQ(route.GetChild(3)->Position(), Vector3(90, 150, 0));  // nothing below
    // The route object is in the node list and stands above the hill as well, but it is not moved
    // itself.
    EXPECT_EQ(route.Position(), Vector3(0, 100, 0));
}

}  // namespace
}  // namespace redline::test

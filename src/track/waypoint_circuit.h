#pragma once
// WaypointCircuit: the track's route, a closed uniform Catmull-Rom spline through the waypoints
// placed along the racing line. It answers where a distance along the route lies and which way the
// route runs there; distances wrap around the loop.

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace redline {

class WaypointCircuit : public Behaviour {
    REDLINE_COMPONENT(WaypointCircuit)

    /// A point of the route and the route's heading there.
    struct RoutePoint {
        /// World position, metres.
        Vector3 position;
        /// Unit heading of the route at `position`.
        Vector3 direction;

        void Fields(FieldVisitor& v) {
            v("position", position);
            v("direction", direction);
        }
    };

    /// The waypoints of a route, in route order, as stored with the scene.
    struct WaypointList {
        Ref<WaypointCircuit> circuit;
        std::vector<Ref<Transform>> items;

        void Fields(FieldVisitor& v) {
            v("circuit", circuit);
            v("items", items);
        }
    };

    WaypointList waypointList;
    /// n + 1 entries for n waypoints: entry k is the distance along the closed polygon from
    /// waypoint 0 to waypoint k; entry n is the length of the loop.
    std::vector<float> distances;
    int32_t numPoints = 0;
    /// n + 1 waypoint positions taken at creation; entry n repeats entry 0.
    std::vector<Vector3> points;
    /// Loop length in metres; taken from `distances` on the first lookup while 0.
    float Length = 0;
    // The lookup state of the latest GetRoutePosition: control point indices, spline parameter
    // (0..1) and control points.
    int32_t p0n = 0;
    int32_t p1n = 0;
    int32_t p2n = 0;
    int32_t p3n = 0;
    float i = 0;
    Vector3 P0;
    Vector3 P1;
    Vector3 P2;
    Vector3 P3;
    bool showPath = true;
    float pathSmoothness = 100;
    Color pathColor = Color::Yellow();

    const std::vector<Ref<Transform>>& Waypoints() const { return waypointList.items; }

    /// The point and heading at `dist` metres along the route (any value; wrapped onto the loop).
    /// The heading is taken over the next 0.1 m.
    RoutePoint GetRoutePoint(float dist);
    /// A caller's own memory of its latest GetRoutePoint(dist, memo).
    class PointMemo {
        friend class WaypointCircuit;
        const WaypointCircuit* route = nullptr;
        uint64_t version = 0;
        uint32_t distBits = 0;
        float length = 0;
        int32_t count = 0;
        RoutePoint point;
        int32_t lookupIndices[4] = {};
        float lookupI = 0;
        Vector3 lookupPoints[4];
    };
    /// GetRoutePoint(dist), answered from `memo` when the caller asks the same route, unchanged,
    /// for the same distance again: the point, and the lookup state above, come out as the
    /// lookups would leave them.
    RoutePoint GetRoutePoint(float dist, PointMemo& memo);
    /// The point only. A route of fewer than two waypoints, or of zero length, has no curve: the
    /// answer is then its first waypoint (or the origin when it has none).
    Vector3 GetRoutePosition(float dist);
    /// One evaluation of the uniform Catmull-Rom spline between p1 (i = 0) and p2 (i = 1).
    static Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                              const Vector3& p3, float i) {
        const float i2 = i * i;
        const float i3 = i2 * i;
        return 0.5f * (2.0f * p1 + (p2 - p0) * i + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * i2 +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * i3);
    }
    /// Builds `points` and `distances` from the waypoints.
    void CachePositionsAndDistances();
    /// Authoring command: takes the direct children, sorted by name, as the waypoints.
    void AddWaypointsFromChildren();

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;

private:
    /// The first entry of `distances` (among the first `numPoints`) at or past `d`, or
    /// `numPoints` when none is.
    int SegmentAt(float d);

    /// The latest answer of SegmentAt.
    int lastSegment_ = 0;
    /// Counts the times `points` and `distances` were made.
    uint64_t version_ = 0;
};

using RoutePoint = WaypointCircuit::RoutePoint;
using WaypointList = WaypointCircuit::WaypointList;

}  // namespace redline

/*
 * Turns a list of waypoints into tables of positions and running distances, then answers distance
 * queries from those tables instead of from the live transforms. A query wraps the distance onto
 * the loop, finds the segment that holds it and blends the four surrounding waypoints. The
 * indices, parameter and control points of the latest lookup stay behind in members, so even a
 * query changes the object's state. The memo overload restores that same state when it can skip
 * the lookups.
 */
#include "track/waypoint_circuit.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/math/mathf.h"
#include "track/transform_name_comparer.h"

namespace redline {

// With fewer than two waypoints no tables are built here, and GetRoutePosition answers through its
// early return.
void WaypointCircuit::OnCreate() {
    if (Waypoints().size() > 1) CachePositionsAndDistances();
    numPoints = static_cast<int32_t>(Waypoints().size());
}

void WaypointCircuit::CachePositionsAndDistances() {
    // A new version makes each PointMemo filled from the old tables miss on its next use.
    ++version_;
    const auto& w = Waypoints();
    const size_t n = w.size();
    points.assign(n + 1, Vector3::Zero());
    distances.assign(n + 1, 0.0f);
    if (n == 0) return;
    float accumulated = 0;
    // The extra pass at k = n wraps to waypoint 0 and closes the loop: a square with 10 m sides
    // gives distances 0, 10, 20, 30, 40.
    for (size_t k = 0; k <= n; ++k) {
        Transform* a = w[k % n].Get();
        Transform* b = w[(k + 1) % n].Get();
        if (!a || !b) continue;
        points[k] = a->Position();
        distances[k] = accumulated;
        accumulated += Vector3::Distance(a->Position(), b->Position());
    }
}

inline int WaypointCircuit::SegmentAt(float d) {
    const int n = numPoints;
    // Lookups come in runs along one stretch of the route (a point and the one 0.1 m on, a
    // racer's target and its heading), so the latest answer is tried first. The distances only
    // grow along the route: an entry at or past d with the one before it short of d is the
    // first at or past d, the binary search's answer.
    const int last = lastSegment_;
    // The bounds on last come first because the table may have been rebuilt with fewer entries
    // since the answer was stored.
    if (last >= 0 && last <= n && (last == 0 || distances[last - 1] < d) &&
        (last == n || distances[last] >= d))
        return last;
    lastSegment_ = static_cast<int>(
        std::lower_bound(distances.begin(), distances.begin() + n, d) - distances.begin());
    return lastSegment_;
}

Vector3 WaypointCircuit::GetRoutePosition(float dist) {
    const int n = numPoints;
    if (n < 2 || distances.size() < static_cast<size_t>(n) + 1)
        return points.empty() ? Vector3::Zero() : points[0];
    if (Length == 0) Length = distances.back();
    if (!(Length > 0)) return points[0];

    // Floor rather than truncation also wraps negative distances: on a 40 m loop, -5 becomes 35
    // and 45 becomes 5.
    const float d = dist - FloorExact(dist / Length) * Length;
    const int k = SegmentAt(d);

    // k is within 0..n: the neighbours wrap round the loop without a division.
    const auto wrap = [n](int index) { return index < 0 ? index + n : (index >= n ? index - n : index); };
    p1n = wrap(k - 1);
    p2n = k;
    // p2n must still be unwrapped here. On the 40 m square, d = 35 gives k = 4, so i runs from
    // distances[3] = 30 to distances[4] = 40 and is 0.5; wrapped to 0 first, it would read
    // distance 0 instead.
    i = InverseLerp(distances[p1n], distances[p2n], d);
    p0n = wrap(k - 2);
    p3n = wrap(k + 1);
    p2n = wrap(p2n);

    P0 = points[p0n];
    P1 = points[p1n];
    P2 = points[p2n];
    P3 = points[p3n];
    return CatmullRom(P0, P1, P2, P3, i);
}

RoutePoint WaypointCircuit::GetRoutePoint(float dist) {
    const Vector3 a = GetRoutePosition(dist);
    // This second lookup leaves the lookup members describing the point 0.1 m further on, not the
    // one returned.
    const Vector3 b = GetRoutePosition(dist + 0.1f);
    return {a, (b - a).Normalized()};
}

RoutePoint WaypointCircuit::GetRoutePoint(float dist, PointMemo& memo) {
    const uint32_t bits = std::bit_cast<uint32_t>(dist);
    // Distances are compared bit for bit, so a hit needs exactly the same float. A Length of 0
    // counts as a miss because the full lookup still has to fill it in.
    if (memo.route == this && memo.version == version_ && memo.distBits == bits &&
        memo.length == Length && memo.count == numPoints && Length != 0) {
        p0n = memo.lookupIndices[0];
        p1n = memo.lookupIndices[1];
        p2n = memo.lookupIndices[2];
        p3n = memo.lookupIndices[3];
        i = memo.lookupI;
        P0 = memo.lookupPoints[0];
        P1 = memo.lookupPoints[1];
        P2 = memo.lookupPoints[2];
        P3 = memo.lookupPoints[3];
        return memo.point;
    }
    // This runs before the key is stored, since the first lookup may set Length.
    memo.point = GetRoutePoint(dist);
    memo.route = this;
    memo.version = version_;
    memo.distBits = bits;
    memo.length = Length;
    memo.count = numPoints;
    memo.lookupIndices[0] = p0n;
    memo.lookupIndices[1] = p1n;
    memo.lookupIndices[2] = p2n;
    memo.lookupIndices[3] = p3n;
    memo.lookupI = i;
    memo.lookupPoints[0] = P0;
    memo.lookupPoints[1] = P1;
    memo.lookupPoints[2] = P2;
    memo.lookupPoints[3] = P3;
    return memo.point;
}

void WaypointCircuit::AddWaypointsFromChildren() {
    std::vector<Transform*> children;
    Transform& self = GetTransform();
    for (int c = 0; c < self.ChildCount(); ++c) children.push_back(self.GetChild(c));
    // Digits sort as characters, so numbered waypoints need leading zeros to come out in route
    // order; equal names keep their child order.
    std::stable_sort(children.begin(), children.end(), [](Transform* x, Transform* y) {
        return TransformNameComparer::Compare(*x, *y) < 0;
    });
    // Only the list is replaced here: points, distances and numPoints keep their old contents.
    waypointList.circuit = this;
    waypointList.items.assign(children.begin(), children.end());
}

void WaypointCircuit::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("waypointList", waypointList);
    v("distances", distances);
    v("numPoints", numPoints);
    v("points", points);
    v("Length", Length);
    v("p0n", p0n);
    v("p1n", p1n);
    v("p2n", p2n);
    v("p3n", p3n);
    v("i", i);
    v("P0", P0);
    v("P1", P1);
    v("P2", P2);
    v("P3", P3);
    v("showPath", showPath);
    v("pathSmoothness", pathSmoothness);
    v("pathColor", pathColor);
}

}  // namespace redline

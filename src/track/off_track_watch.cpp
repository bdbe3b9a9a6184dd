/*
 * Decides when a racer has been off the track long enough to be put back. Each update tests the
 * position against the active terrain's bounds and lowest point, and the distance from the route
 * against the barriers, with a timer for each test.
 */
#include "track/off_track_watch.h"

#include <algorithm>

#include "content/track_builder.h"
#include "platform/core/engine.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_data.h"

namespace redline {

bool OffTrackWatch::Update(const Vector3& position, float fromRoute, float dt) {
    const float barriers = BarrierDistance();
    const bool lost = OutOfWorld(position);
    // A barrier distance of 0 switches this test off. With barriers at 12 m, a racer counts as
    // wide beyond 14 m.
    const bool wide = barriers > 0 && fromRoute > barriers + kOffRouteMargin;
    // Each timer measures unbroken time: one update back inside sets it to 0.
    outOfWorldTimer_ = lost ? outOfWorldTimer_ + dt : 0;
    offRouteTimer_ = wide ? offRouteTimer_ + dt : 0;
    offTrack_ = lost || wide;
    if (outOfWorldTimer_ < kOutOfWorldDelay && offRouteTimer_ < kOffRouteDelay) return false;
    outOfWorldTimer_ = offRouteTimer_ = 0;
    return true;
}

bool OffTrackWatch::OutOfWorld(const Vector3& position) {
    if (!terrain_) {
        terrain_ = Terrain::ActiveTerrain();
        const Terrain* terrain = terrain_.Get();
        if (!terrain || !terrain->terrainData) return false;
        const std::vector<float>& heights = terrain->terrainData->NormalizedHeights();
        const float lowest = heights.empty() ? 0 : *std::min_element(heights.begin(), heights.end());
        // Heights are fractions of the terrain's vertical size: base -5, size 100 and lowest
        // fraction 0.1 give a world height of 5.
        lowest_ = terrain->GetPosition().y + lowest * terrain->terrainData->Size().y;
    }
    const Terrain* terrain = terrain_.Get();
    if (!terrain || !terrain->terrainData) return false;
    const Vector3 corner = terrain->GetPosition();
    const Vector3 size = terrain->terrainData->Size();
    return position.y < lowest_ || position.x < corner.x || position.z < corner.z ||
           position.x > corner.x + size.x || position.z > corner.z + size.z;
}

float OffTrackWatch::BarrierDistance() {
    // The flag is set even when no builder is found, so the scene is searched only once.
    if (!trackLooked_) {
        trackLooked_ = true;
        if (const TrackBuilder* builder = Find<TrackBuilder>())
            barrierDistance_ = builder->BarrierDistance();
    }
    return barrierDistance_;
}

}  // namespace redline

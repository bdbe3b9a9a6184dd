#pragma once
// OffTrackWatch: notices a racer who has left the track for good, which the flip check never
// sees: one who has fallen below the terrain's lowest point or past its edge (1 s), or who rides
// farther from the route than the barriers stand, plus a margin (3 s), say over a barrier and
// out across the grass or into the sea. The racer's Statistics asks for the respawn.

#include "platform/core/ref.h"
#include "platform/math/vector3.h"

namespace redline {

class Terrain;
class TrackBuilder;

class OffTrackWatch {
public:
    /// Seconds out of the world, and off the route, before a respawn.
    static constexpr float kOutOfWorldDelay = 1.0f;
    static constexpr float kOffRouteDelay = 3.0f;
    /// Metres beyond the barriers' distance from the route that count as off the route.
    static constexpr float kOffRouteMargin = 2.0f;

    /// Advances the timers by `dt` for a racer at `position`, `fromRoute` metres from the route's
    /// spline. True when the racer should be put back on the track (the timers start again).
    bool Update(const Vector3& position, float fromRoute, float dt);
    /// Whether the racer was off the track (out of the world or off the route) at the last update.
    bool OffTrack() const { return offTrack_; }

private:
    bool OutOfWorld(const Vector3& position);
    /// How far from the route the barriers stand (metres); none when the track has no builder.
    float BarrierDistance();

    float outOfWorldTimer_ = 0;
    float offRouteTimer_ = 0;
    bool offTrack_ = false;
    Ref<Terrain> terrain_;
    /// The terrain's lowest surface point, world height (metres).
    float lowest_ = 0;
    bool trackLooked_ = false;
    float barrierDistance_ = 0;
};

}  // namespace redline

#pragma once
// A real race for tests and benchmarks: a track built by the TrackBuilder from a route, the
// game's motorbikes (Sprite, Falcon, Titan) driven by computer drivers, a starting grid on the
// first straight behind a finish-line trigger, optional brake zones and nitro triggers, and a
// watcher on every racer that counts the time it stands still and its rear-end crashes.
//
// The test resources are the game's own, seen through a temporary folder that adds the racer
// templates ("AiRacers/..."): the game's vehicle templates carry no race components.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/behaviour.h"
#include "platform/math/vector3.h"
#include "support/temp_dir.h"

namespace redline::test {

/// A trigger volume across the road around route node `node`, `length` metres along it.
struct RouteVolume {
    size_t node = 0;
    float length = 20;
    /// Brake zones only: the speed kept inside.
    float targetSpeed = 50;
};

struct TrackRaceOptions {
    /// Route nodes; the first three must lie on one straight (the grid and the finish line).
    std::vector<Vector3> route;
    int opponents = 6;
    /// Every racer rides this motorbike; empty: Sprite, Falcon and Titan in turn.
    std::string bike;
    int laps = 3;
    /// The player's bike, on the last grid slot, is driven by the computer too. When clear it
    /// has the player's control, and the scene a chase camera and a sun.
    bool playerDriven = true;
    std::vector<RouteVolume> brakeZones;
    std::vector<RouteVolume> nitroTriggers;
    /// OpponentControl fields given to every racer (as in a template).
    nlohmann::json driver = nlohmann::json::object();
    /// TrackBuilder parameters added to the defaults (a gentle, coarse terrain).
    nlohmann::json trackParameters = nlohmann::json::object();
    /// RaceManager fields added to the defaults.
    nlohmann::json raceManager = nlohmann::json::object();
};

/// A flat-ish 1.3 km test circuit: a long start straight, a fast sweeper, a hairpin, esses and a
/// long left-hander back onto the straight.
std::vector<Vector3> TestCircuitRoute();

/// The routes of the two preview tracks, turned so that node 0 lies on the start straight: the
/// coast (2.9 km, near the sea) and the hill (2.3 km, 33 m of climb).
std::vector<Vector3> CoastRoute();
std::vector<Vector3> HillRoute();
nlohmann::json CoastTrackParameters();
nlohmann::json HillTrackParameters();

/// Writes the racer templates into `resources` (which links the game's own resources) and
/// returns the scene file's text.
std::string TrackRaceScene(const std::filesystem::path& resources, const TrackRaceOptions& options);

/// Links the game's resource folders into `dir`, so that templates written there can sit beside
/// the game's own.
void LinkGameResources(const std::filesystem::path& dir);

/// Watches one racer: the longest stretch it stood still (speed at most 3) while racing, how
/// often it was respawned, and how often it ran into the back of another racer.
class RacerWatch : public Behaviour {
    REDLINE_COMPONENT(RacerWatch)

    float standing = 0;
    float longestStanding = 0;
    int rearEndCrashes = 0;
    /// Game time of each rear-end crash.
    std::vector<double> crashTimes;
    int respawns = 0;
    /// Game time at which the racer finished; < 0 while it has not.
    double finishTime = -1;

protected:
    void OnFrame() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    Vector3 lastPosition_;
    bool placed_ = false;
};

}  // namespace redline::test

// The edges of the game's own tracks. Motorbikes ridden into the barriers at every angle from a
// graze to head on and at every speed up to top speed with nitro: the barrier turns the bike
// along it or stops it, on the road's side, and the bike stays on its wheels. And a bike that
// gets out all the same (off the terrain, into the sea, over the barriers) is put back on the
// road.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "camera_audio/player_camera.h"
#include "content/track_builder.h"
#include "platform/physics/box_collider.h"
#include "control/opponent_control.h"
#include "control/player_control.h"
#include "platform/core/layers.h"
#include "platform/data/asset.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/storage/prefs.h"
#include "race/race_manager.h"
#include "race/racer_vehicle.h"
#include "track/statistics.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_data.h"
#include "support/engine_fixture.h"
#include "support/race_recorders.h"
#include "vehicle/motorbike_controller.h"

namespace redline::test {
namespace {

float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

class TrackEdgesTest : public EngineTest {
protected:
    TrackEdgesTest() { LayerTable::LoadSettings(ResourceDirectory() / "layers.json"); }

    /// The track scene as a race starts it, with the player's bike alone on the grid and its
    /// drivers switched off: the test holds the controls.
    bool LoadTrack(const std::string& track, const std::string& vehicle) {
        Prefs::SetString("PlayerVehicle", vehicle);
        Prefs::SetString("RaceType", "Circuit");
        Prefs::SetInt("Opponents", 0);
        Prefs::SetInt("Laps", 3);
        std::ifstream in(ResourceDirectory() / "scenes" / (track + ".json"));
        if (!LoadSceneText(std::string(std::istreambuf_iterator<char>(in), {}), track))
            return false;
        // No starting grid: the countdown runs at once.
        if (auto* race = Find<RaceManager>()) race->showStartingGrid = false;
        Tick(1, 0.02f);
        GameObject* player = engine->FindWithTag("Player");
        if (!player) return false;
        bike = player->GetComponent<Motorbike_Controller>();
        body = player->GetComponent<Rigidbody>();
        if (auto* c = player->GetComponent<PlayerControl>()) c->SetEnabled(false);
        if (auto* c = player->GetComponent<OpponentControl>()) c->SetEnabled(false);
        builder = Find<TrackBuilder>();
        return bike && body && builder;
    }

    /// The ground (road or terrain) under a point, and its normal; racers (the bike left there
    /// by the ride before) are not ground.
    static Vector3 Ground(Vector3 p, Vector3* normal = nullptr) {
        RaycastHit hit;
        const uint32_t track = 1u << LayerTable::NameToLayer("Track");
        if (!Physics::Raycast(p + Vector3{0, 5, 0}, Vector3::Down(), hit, 20, track)) return p;
        if (normal) *normal = hit.normal;
        return hit.point;
    }
    /// `rotation` tilted onto the ground whose normal is `up`.
    static Quaternion OnGround(const Quaternion& rotation, Vector3 up) {
        const Vector3 forward = rotation * Vector3::Forward();
        return Quaternion::LookRotation(forward - up * Vector3::Dot(forward, up), up);
    }

    struct Outcome {
        float worstPitch = 0;   ///< degrees, nose up positive
        float highest = 0;      ///< metres above the road
        float widest = 0;       ///< furthest reach towards the barrier, metres from the centre
        float endPitch = 0, endRoll = 0, endSpeed = 0, endHeight = 0;
    };

    /// Rides the bike into the barrier on `side` (+1 right, -1 left of the direction of travel) at
    /// centre-line sample `sample`, turned `angle` degrees towards it, at `speed` m/s: a run-up
    /// held at that speed ends 3 m before the barrier's face, then it rides on for `seconds`
    /// with full throttle and nitro.
    Outcome Ride(size_t sample, int side, float angle, float speed, float seconds = 4) {
        const std::vector<Vector3>& line = builder->CentreLine();
        const size_t n = line.size();
        const Vector3 c = line[sample % n];
        Vector3 heading = line[(sample + 1) % n] - line[(sample + n - 1) % n];
        heading.y = 0;
        heading = heading.Normalized();
        const Vector3 right{heading.z, 0, -heading.x};
        const TrackParameters& track = builder->parameters;
        const float face =
            track.roadWidth * 0.5f + track.barrierOffset - track.barrierThickness * 0.5f;
        const float yaw = std::atan2(heading.x, heading.z) * kRad2Deg + side * angle;
        const Quaternion rotation = Quaternion::Euler(0, yaw, 0);
        const Vector3 travel = rotation * Vector3::Forward();
        constexpr float kRunUp = 0.15f;
        const Vector3 start = c + right * (side * (face - 3.0f)) - travel * (speed * kRunUp);
        Vector3 up = Vector3::Up();
        const Vector3 ground = Ground(start, &up);
        PlaceRacer(bike->GetGameObject(), ground + Vector3{0, 0.05f, 0}, OnGround(rotation, up));
        bike->controllable = true;
        bike->nitroCapacity = 1;
        bike->motorInput = 1;
        bike->brakeInput = 0;
        bike->steerInput = 0;
        bike->usingNitro = true;
        // The run-up spins the wheels up to the road speed.
        for (int i = 0; i < static_cast<int>(kRunUp / 0.02f); ++i) {
            body->SetVelocity(bike->GetTransform().Forward() * speed);
            body->SetAngularVelocity(Vector3::Zero());
            Tick(1, 0.02f);
        }
        Outcome o;
        const int steps = static_cast<int>(seconds / 0.02f);
        for (int i = 0; i < steps; ++i) {
            if (i == static_cast<int>(1.5f / 0.02f)) {
                // The rider lets go and brakes.
                bike->motorInput = 0;
                bike->usingNitro = false;
                bike->brakeInput = 1;
            }
            Tick(1, 0.02f);
            const Vector3 p = body->Position();
            // The nearest centre-line sample gives the road's height and the sideways reach.
            size_t best = 0;
            float bestD = kInfinity;
            for (size_t k = 0; k < n; ++k) {
                const float d = (Vector3{line[k].x - p.x, 0, line[k].z - p.z}).SqrMagnitude();
                if (d < bestD) bestD = d, best = k;
            }
            const Vector3 e = bike->GetTransform().EulerAngles();
            o.worstPitch = std::max(o.worstPitch, std::fabs(Signed(e.x)));
            o.highest = std::max(o.highest, p.y - line[best].y);
            o.widest = std::max(o.widest, std::sqrt(bestD));
            o.endPitch = Signed(e.x);
            o.endRoll = Signed(e.z);
            o.endHeight = p.y - line[best].y;
        }
        o.endSpeed = body->Velocity().Magnitude();
        return o;
    }

    Motorbike_Controller* bike = nullptr;
    Rigidbody* body = nullptr;
    TrackBuilder* builder = nullptr;
};

// The table: every angle and speed against a straight and a bend of each track, on the side of
// the bend a bike runs wide to. Printed in full; a case that fails says which.
TEST_F(TrackEdgesTest, ABikeMeetingABarrierIsTurnedAlongItOrStoppedOnTheRoadSide) {
    const struct {
        const char* track;
        size_t sample;  ///< centre-line sample, 2 m apart
        int side;
        const char* where;
    } spots[] = {
        {"Coastline", 50, 1, "start straight"},
        {"Coastline", 450, 1, "sweeping bend"},
        {"Hillclimb", 150, 1, "climbing bend"},
        {"Hillclimb", 600, -1, "hairpin"},
    };
    const float angles[] = {5, 15, 30, 45, 60, 90};
    std::string loaded;
    for (const auto& spot : spots) {
        if (loaded != spot.track) {
            engine.reset();
            engine = std::make_unique<Engine>();
            ASSERT_TRUE(LoadTrack(spot.track, "Titan")) << spot.track;
            loaded = spot.track;
        }
        // Up to top speed with nitro, in metres per second.
        const float fastest = bike->nitroTopSpeed / 2.237f;
        const float speeds[] = {10, 30, 50, 70, fastest};
        const TrackParameters& track = builder->parameters;
        const float face = track.roadWidth * 0.5f + track.barrierOffset - track.barrierThickness * 0.5f;
        std::printf("%s, %s: worst pitch / rise (m) / furthest out (m) / end pitch\n", spot.track,
                    spot.where);
        for (float angle : angles) {
            std::printf("  %2.0f deg:", angle);
            for (float speed : speeds) {
                const Outcome o = Ride(spot.sample, spot.side, angle, speed);
                std::printf("  %2.0f m/s %4.1f %4.2f %5.2f %4.1f |", speed, o.worstPitch, o.highest,
                            o.widest, o.endPitch);
                const std::string at = std::string(spot.track) + " " + spot.where + ", " +
                                       std::to_string(static_cast<int>(angle)) + " deg at " +
                                       std::to_string(static_cast<int>(speed)) + " m/s";
                // Never over or into the barrier: the bike's middle stays on the road's side of
                // its face, and it never rises onto it.
                EXPECT_LT(o.widest, face) << at;
                EXPECT_LT(o.highest, track.barrierHeight) << at;
                // Never reared up against it; back on its wheels at the end.
                EXPECT_LT(o.worstPitch, 60) << at;
                EXPECT_LT(std::fabs(o.endPitch), 12) << at;
                EXPECT_LT(std::fabs(o.endRoll), 5) << at;
            }
            std::printf("\n");
        }
    }
}

// Dropped where no rider should be, a racer is back on its last passed route node soon after:
// 1 s after leaving the world (past the terrain's edge), 3 s after leaving the route by more than
// the barriers' distance plus 2 m (the sea, the grass beyond the barriers). The player is told
// the respawn key the first time.
TEST_F(TrackEdgesTest, ARacerOutOfTheWorldOrFarBeyondTheBarriersIsPutBackOnItsLastNode) {
    ASSERT_TRUE(LoadTrack("Coastline", "Falcon"));
    // The race's messages go to a recorder instead of the track's own interface.
    RaceUI::instance = CreateGameObject("Race UI")->AddComponent<RecordingRaceUI>();
    RaceCalls().clear();
    // The countdown, then a few seconds of riding so that route nodes have been passed.
    bike->GetComponent<PlayerControl>()->SetEnabled(false);
    while (!RaceManager::instance->raceStarted) Tick(1, 0.02f);
    bike->motorInput = 1;
    Simulate(4, 0.02f);
    bike->motorInput = 0;
    Statistics& stats = *bike->GetComponent<Statistics>();
    const Terrain& terrain = *Terrain::ActiveTerrain();
    const Vector3 corner = terrain.GetPosition();
    const Vector3 size = terrain.terrainData->Size();
    // In the sea: the lowest ground far from the road; beyond the barriers: on the grass 20 m
    // from the centre line.
    Vector3 sea = corner + size * 0.5f;
    float seaFloor = kInfinity;
    for (float x = 10; x < size.x; x += 10)
        for (float z = 10; z < size.z; z += 10) {
            const Vector3 p = corner + Vector3{x, 0, z};
            const float h = corner.y + terrain.SampleHeight(p);
            bool nearRoad = false;
            for (const Vector3& c : builder->CentreLine())
                nearRoad = nearRoad || (Vector3{c.x - p.x, 0, c.z - p.z}).SqrMagnitude() < 60 * 60;
            if (!nearRoad && h < seaFloor) seaFloor = h, sea = {p.x, h + 0.5f, p.z};
        }
    ASSERT_LT(seaFloor, -1.5f) << "no sea floor found";
    const std::vector<Vector3>& line = builder->CentreLine();
    const Vector3 c = line[line.size() / 3];
    const Vector3 heading = (line[line.size() / 3 + 1] - c).Normalized();
    const Vector3 grass = Ground(c + Vector3{heading.z, 0, -heading.x} * 20.0f) + Vector3{0, 0.3f, 0};
    const struct {
        const char* where;
        Vector3 drop;
        float delay;
    } cases[] = {
        {"past the terrain's edge", corner + Vector3{-30, 5, size.z * 0.5f}, 1},
        {"in the sea", sea, 3},
        {"beyond the barriers", grass, 3},
    };
    for (const auto& k : cases) {
        Simulate(1, 0.02f);  // some time on the road between the cases
        PlaceRacer(bike->GetGameObject(), k.drop, bike->GetTransform().Rotation());
        Simulate(k.delay - 0.3f, 0.02f);
        // The route's look-ahead may still pass a node just after the drop: the racer goes back
        // to the node its scorecard holds when the respawn comes.
        const Vector3 node = stats.lastPassedNode->Position();
        EXPECT_GT(Vector3::Distance(body->Position(), node), 15) << k.where << ": put back too soon";
        Simulate(0.6, 0.02f);
        EXPECT_LT(Vector3::Distance(body->Position(), node), 3) << k.where;
    }
    // Told once, with the key of its binding.
    EXPECT_EQ(RaceCallTexts("ShowRaceInfo "), std::vector<std::string>{"Respawn: Return"});
}

// A ride that rubs along the barrier on the inside of the bends, looking across it for a while,
// seen from the chase camera: the camera never sits inside a barrier's box, and the bike is
// never hidden behind one.
TEST_F(TrackEdgesTest, TheChaseCameraKeepsAClearLineToABikeRubbingAlongTheBarriers) {
    ASSERT_TRUE(LoadTrack("Coastline", "Falcon"));
    const float frame = 1.0f / 60.0f;
    while (!RaceManager::instance->raceStarted) Tick(1, frame);
    PlayerCamera* camera = Find<PlayerCamera>();
    ASSERT_NE(camera, nullptr);
    std::vector<const BoxCollider*> barriers;
    for (const BoxCollider* box : FindAll<BoxCollider>())
        if (box->GetGameObject().Name() == "Barrier") barriers.push_back(box);
    ASSERT_FALSE(barriers.empty());
    const uint32_t track = 1u << LayerTable::NameToLayer("Track");
    int inside = 0, hidden = 0, frames = 0;
    bike->motorInput = 1;
    for (; frames < 15 * 60; ++frames) {
        // Into the left-hand barrier (the inside of the bends, where the camera swings wide),
        // then leaning on it, and for a while looking across it.
        const float t = static_cast<float>(frames) * frame;
        bike->steerInput = t < 2.0f ? 0.0f : t < 2.5f ? -0.3f : -0.02f;
        camera->lookLeft = t >= 3.5f && t < 6.0f;
        Tick(1, frame);
        const Vector3 eye = camera->GetTransform().Position();
        for (const BoxCollider* box : barriers) {
            const Vector3 p = box->GetTransform().InverseTransformPoint(eye) - box->Center();
            if (std::fabs(p.x) < box->Size().x * 0.5f && std::fabs(p.y) < box->Size().y * 0.5f &&
                std::fabs(p.z) < box->Size().z * 0.5f)
                ++inside;
        }
        const Vector3 looked = bike->GetTransform().Position() + Vector3{0, camera->lookAtHeight, 0};
        if (Physics::Raycast(eye, looked - eye, Vector3::Distance(eye, looked), track)) ++hidden;
    }
    EXPECT_EQ(inside, 0) << "frames with the camera inside a barrier, of " << frames;
    EXPECT_EQ(hidden, 0) << "frames with the bike hidden, of " << frames;
}

}  // namespace
}  // namespace redline::test

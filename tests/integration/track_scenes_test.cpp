// The game's committed track scenes: where the finish line, the grid, the time-trial start and
// the checkpoints stand, checked with the game's own route, road width and progress tracking, so
// that a regenerated scene can never put a racer a lap ahead or a trap beside the road.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/track_builder.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/texture.h"
#include "race/race_manager.h"
#include "support/engine_fixture.h"
#include "support/race_scenes.h"
#include "track/checkpoint.h"
#include "track/progress_tracker.h"
#include "track/statistics.h"
#include "track/waypoint_circuit.h"

namespace redline::test {
namespace {

constexpr const char* kTracks[] = {"Coastline", "Hillclimb"};
// Half a bike's width plus room to spare: a slot nearer the road's edge than this is not on it.
constexpr float kBikeHalfWidth = 1.0f;
// Bikes are about 2.1 m long: slots closer than this overlap.
constexpr float kSlotSpacing = 3.0f;

/// A place on the route: distance along it (signed, negative behind node 0), metres to the right
/// of the centre line, and height above it.
struct RoutePlace {
    float along;
    float across;
    float above;
};

class TrackScenesTest : public EngineTest {
protected:
    TrackScenesTest() {
        LayerTable::LoadSettings(std::string(REDLINE_RESOURCE_DIR) + "/layers.json");
    }

    /// Loads the committed scene of `track` without its racers (the race manager gets no player
    /// vehicle, so nothing is spawned and no countdown runs).
    /// The track scene in an engine of its own, as a race starts it.
    void LoadTrack(const std::string& track) {
        engine.reset();
        engine = std::make_unique<Engine>();
        std::ifstream in(std::string(REDLINE_RESOURCE_DIR) + "/scenes/" + track + ".json");
        ASSERT_TRUE(in) << track;
        nlohmann::json scene =
            nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        for (nlohmann::json& object : scene["objects"])
            for (nlohmann::json& c : object.value("components", nlohmann::json::array()))
                if (c["type"] == "RaceManager") c["fields"].erase("playerCar");
        ASSERT_TRUE(LoadSceneText(scene.dump(), track));
        Tick();
        circuit = Find<WaypointCircuit>();
        ASSERT_NE(circuit, nullptr) << track;
        circuit->GetRoutePosition(0);
        const TrackBuilder* builder = Find<TrackBuilder>();
        ASSERT_NE(builder, nullptr) << track;
        roadWidth = builder->parameters.roadWidth;
    }

    RoutePlace Place(const Vector3& position) {
        float along = NearestRouteDistance(*circuit, position);
        const RoutePoint p = circuit->GetRoutePoint(along);
        const Vector3 right = Vector3::Cross(Vector3::Up(), p.direction).Normalized();
        const Vector3 offset = position - p.position;
        if (along > circuit->Length / 2) along -= circuit->Length;
        return {along, Vector3::Dot(offset, right), offset.y};
    }

    /// Whether `object` faces the way the route runs where it stands.
    bool FacesAlongRoute(const Transform& object) {
        const float along = NearestRouteDistance(*circuit, object.Position());
        Vector3 forward = object.Forward();
        Vector3 direction = circuit->GetRoutePoint(along).direction;
        forward.y = direction.y = 0;
        return Vector3::Dot(forward.Normalized(), direction.Normalized()) > 0.98f;
    }

    /// A trigger box that spans the road where it stands, high enough for a bike to ride through.
    void ExpectAcrossTheRoad(GameObject& volume, const std::string& what) {
        const BoxCollider* box = volume.GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << what;
        EXPECT_TRUE(box->IsTrigger()) << what;
        const RoutePlace place = Place(volume.GetTransform().Position());
        EXPECT_LT(std::fabs(place.across), 0.5f) << what;
        EXPECT_GE(box->Size().x, roadWidth + 2) << what;
        // A bike reaches from the road to about 1.5 m above it.
        EXPECT_LT(place.above - box->Size().y / 2, 0.3f) << what << " stands above the road";
        EXPECT_GT(place.above + box->Size().y / 2, 1.5f) << what << " sinks into the road";
        EXPECT_TRUE(FacesAlongRoute(volume.GetTransform())) << what;
    }

    WaypointCircuit* circuit = nullptr;
    float roadWidth = 0;
};

TEST_F(TrackScenesTest, TheLineGridTrialStartAndCheckpointsStandWhereTheRaceNeedsThem) {
    for (const char* track : kTracks) {
        SCOPED_TRACE(track);
        LoadTrack(track);
        if (HasFatalFailure()) return;

        // Race progress counts from route node 0: the line must stand there.
        GameObject* finish = engine->FindWithTag("FinishLine");
        ASSERT_NE(finish, nullptr);
        const Vector3 node0 = circuit->Waypoints()[0]->Position();
        Vector3 gap = finish->GetTransform().Position() - node0;
        gap.y = 0;
        EXPECT_LT(gap.Magnitude(), 0.5f) << "the finish line is not at the route's first node";
        ExpectAcrossTheRoad(*finish, "finish line");

        std::vector<Transform*> starts;
        const RaceManager& race = *RaceManager::instance;
        ASSERT_TRUE(race.spawnpointContainer);
        for (Transform* t :
             race.spawnpointContainer->GetGameObject().GetComponentsInChildren<Transform>(true))
            if (t != race.spawnpointContainer.Get()) starts.push_back(t);
        EXPECT_GE(starts.size(), 8u) << "the grid holds fewer than eight racers";
        ASSERT_TRUE(race.timeTrialStartPoint);
        starts.push_back(race.timeTrialStartPoint.Get());
        for (size_t i = 0; i < starts.size(); ++i) {
            const std::string name = starts[i]->GetGameObject().Name();
            const RoutePlace place = Place(starts[i]->Position());
            EXPECT_LT(place.along, -10) << name << " is not behind the line";
            EXPECT_LE(std::fabs(place.across), roadWidth / 2 - kBikeHalfWidth)
                << name << " is off the road";
            EXPECT_NEAR(place.above, 0.4f, 0.6f) << name;
            EXPECT_TRUE(FacesAlongRoute(*starts[i])) << name;
            for (size_t j = 0; j < i; ++j)
                EXPECT_GE(Vector3::Distance(starts[i]->Position(), starts[j]->Position()),
                          kSlotSpacing)
                    << name << " overlaps " << starts[j]->GetGameObject().Name();
        }

        int timed = 0, traps = 0;
        for (Checkpoint* c : FindAll<Checkpoint>()) {
            ExpectAcrossTheRoad(c->GetGameObject(), c->GetGameObject().Name());
            (c->checkpointType == CheckpointType::TimeCheckpoint ? timed : traps) += 1;
        }
        EXPECT_GT(timed, 0);
        EXPECT_GT(traps, 0);
    }
}

// A racer waits on its slot through the countdown, then rides to the line: its look-ahead
// target must have taken route node 0 by then, or the line never counts its first lap (and,
// counted one lap late, it rides a lap more than everyone else).
TEST_F(TrackScenesTest, EveryStartTakesRouteNodeZeroBeforeItReachesTheLine) {
    for (const char* track : kTracks) {
        SCOPED_TRACE(track);
        LoadTrack(track);
        if (HasFatalFailure()) return;
        const RaceManager& race = *RaceManager::instance;
        std::vector<Transform*> starts;
        for (Transform* t :
             race.spawnpointContainer->GetGameObject().GetComponentsInChildren<Transform>(true))
            if (t != race.spawnpointContainer.Get()) starts.push_back(t);
        starts.push_back(race.timeTrialStartPoint.Get());

        struct Probe {
            Statistics* stats;
            std::string start;
            RoutePlace place;
        };
        std::vector<Probe> probes;
        for (Transform* start : starts) {
            GameObject* racer = CreateGameObject("Probe " + start->GetGameObject().Name());
            racer->GetTransform().SetPosition(start->Position());
            racer->GetTransform().SetRotation(start->Rotation());
            Statistics* stats = racer->AddComponent<Statistics>();
            racer->AddComponent<ProgressTracker>();
            probes.push_back({stats, start->GetGameObject().Name(), Place(start->Position())});
        }
        Tick(180);  // the countdown, standing still

        // Then they roll to the line at 10 m/s, keeping their line across the road.
        constexpr float kSpeed = 10, kFrame = 1.0f / 60;
        for (int frame = 1;; ++frame) {
            bool anyBehind = false;
            for (Probe& p : probes) {
                const float along = p.place.along + kSpeed * kFrame * frame;
                if (along >= 0) continue;
                anyBehind = true;
                const RoutePoint point = circuit->GetRoutePoint(along);
                const Vector3 right = Vector3::Cross(Vector3::Up(), point.direction).Normalized();
                Transform& body = p.stats->GetTransform();
                body.SetPosition(point.position + right * p.place.across +
                                 Vector3::Up() * p.place.above);
                body.SetForward(point.direction);
            }
            if (!anyBehind) break;
            Tick(1, kFrame);
            for (Probe& p : probes)
                if (p.place.along + kSpeed * kFrame * frame >= -1 && !p.start.empty()) {
                    EXPECT_TRUE(p.stats->passednodes[0])
                        << p.start << " reaches the line before its tracker takes node 0";
                    p.start.clear();
                }
        }
    }
}

TEST_F(TrackScenesTest, EveryTrackHasItsGalleryPicture) {
    // The menu's track gallery shows textures/tracks/<track>.png (tools/make_track_pictures): a
    // track added to the list without its picture would show an empty card.
    std::ifstream in(std::string(REDLINE_RESOURCE_DIR) + "/tracks.json");
    ASSERT_TRUE(in);
    const nlohmann::json list =
        nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_FALSE(list["tracks"].empty());
    for (const auto& track : list["tracks"]) {
        const std::string name = track.get<std::string>();
        const auto picture = LoadAsset<Texture>("textures/tracks/" + name + ".png");
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->Width(), 512) << name;
        EXPECT_EQ(picture->Height(), 288) << name;
    }
}


// The replay's cinematic camera stands at the trackside spot nearest the bike and looks at it:
// from each spot the bike must be in sight (not behind a barrier or a hillside) along most of the
// stretch of road that spot covers, and the spot itself must stand clear above the ground.
TEST_F(TrackScenesTest, EveryCinematicSpotSeesTheRoadItCovers) {
    for (const char* track : kTracks) {
        SCOPED_TRACE(track);
        LoadTrack(track);
        if (HasFatalFailure()) return;
        GameObject* parent = FindByName("CinematicPositions");
        ASSERT_NE(parent, nullptr);
        std::vector<Transform*> spots;
        for (Transform* t : parent->GetComponentsInChildren<Transform>(true))
            if (t != &parent->GetTransform()) spots.push_back(t);
        ASSERT_EQ(spots.size(), 8u);
        Tick();  // the built track's colliders join the physics world

        std::vector<int> covered(spots.size()), seen(spots.size());
        constexpr float kSample = 4, kBikeHeight = 1.0f;
        for (float d = 0; d < circuit->Length; d += kSample) {
            const Vector3 bike = circuit->GetRoutePoint(d).position + Vector3::Up() * kBikeHeight;
            size_t nearest = 0;
            for (size_t k = 1; k < spots.size(); ++k)
                if ((spots[k]->Position() - bike).SqrMagnitude() <
                    (spots[nearest]->Position() - bike).SqrMagnitude())
                    nearest = k;
            const Vector3 from = spots[nearest]->Position();
            const Vector3 way = bike - from;
            ++covered[nearest];
            // Anything solid before the last half metre hides the bike.
            if (!Physics::Raycast(from, way, way.Magnitude() - 0.5f, Physics::kDefaultRaycastLayers))
                ++seen[nearest];
        }
        for (size_t k = 0; k < spots.size(); ++k) {
            const std::string name = spots[k]->GetGameObject().Name();
            EXPECT_GT(covered[k], 0) << name << " is never the nearest spot";
            EXPECT_GE(seen[k], covered[k] * 4 / 5)
                << name << " sees the bike on " << seen[k] << " of the " << covered[k]
                << " places it covers";
            const Vector3 at = spots[k]->Position();
            EXPECT_FALSE(Physics::Raycast(at + Vector3::Up() * 50, Vector3::Down(), 50 - 0.5f,
                                          Physics::kDefaultRaycastLayers))
                << name << " is buried or stands in a barrier";
        }
    }
}

}  // namespace
}  // namespace redline::test

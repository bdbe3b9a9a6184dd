// Replays and ghosts on the game's own tracks with the game's motorbikes: a race recorded and
// played back, and a time trial with the ghost of the lap before.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "control/player_control.h"
#include "platform/audio/audio_source.h"
#include "platform/core/layers.h"
#include "platform/data/asset.h"
#include "platform/physics/collision.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/material.h"
#include "platform/storage/prefs.h"
#include "race/race_manager.h"
#include "race_ui/race_ui.h"
#include "replay/ghost_vehicle.h"
#include "replay/replay_manager.h"
#include "support/engine_fixture.h"
#include "support/track_race.h"
#include "track/progress_tracker.h"
#include "track/statistics.h"
#include "vehicle/motorbike_controller.h"
#include "vehicle/wheels.h"

namespace redline::test {
namespace {

// Drives whole races on both tracks one frame at a time, then compares the poses shown in playback
// with the recorded ones. LoadTrack builds a fresh engine, loads the scene and sets player. Ride
// then steps that scene, and the tests read what ReplayManager or GhostVehicle holds for the
// current frame. The frame length is also the fixed physics step, so frame counts convert directly
// to time: 50 frames are one second.
constexpr float kFrame = 0.02f;

/// Counts the collisions of its racer with the ghost.
class GhostContactWatch : public Behaviour {
    REDLINE_COMPONENT(GhostContactWatch)
    int contacts = 0;

protected:
    // The object hit may be a child of the ghost, so the name is read from the root of its
    // hierarchy. Only the start of a contact is counted, not its duration.
    void OnCollisionEnter(const Collision& collision) override {
        if (collision.gameObject && collision.gameObject->GetTransform().Root().GetGameObject().Name() == "Ghost")
            ++contacts;
    }
};

class TrackReplayTest : public EngineTest {
protected:
    // previous_ is filled before the body runs, so it holds the directory in force before this
    // fixture changes it. The resources must be linked first, because layers.json is read from
    // that folder.
    TrackReplayTest() : previous_(ResourceDirectory()) {
        LinkGameResources(resources.Path());
        SetResourceDirectory(resources.Path());
        LayerTable::LoadSettings(resources.Path() / "layers.json");
        Time::SetFixedDelta(kFrame);
    }
    ~TrackReplayTest() override {
        // The engine goes first, while the temporary folder still exists and is still the resource
        // directory. The resources member is destroyed only after this body ends.
        engine.reset();
        SetResourceDirectory(previous_);
    }
    void LoadTrack(const std::string& track, const std::string& type, int opponents) {
        // Assigning alone would construct the new engine while the old one was still alive.
        // Resetting first keeps the two from overlapping.
        engine.reset();
        engine = std::make_unique<Engine>();
        // Written before the scene loads and runs its first frame, so the race set up there can
        // already read them.
        Prefs::SetString("PlayerVehicle", "Falcon");
        Prefs::SetString("RaceType", type);
        Prefs::SetInt("Opponents", opponents);
        Prefs::SetInt("Laps", 3);
        std::ifstream in(resources.Path() / "scenes" / (track + ".json"));
        ASSERT_TRUE(LoadSceneText(std::string(std::istreambuf_iterator<char>(in), {}), track));
        Tick(1, kFrame);
        // The pointer belongs to the scene just loaded. The next LoadTrack destroys that scene and
        // must set it again.
        player = FindWithTag("Player")->GetComponent<Statistics>();
    }
    /// One frame with the computer riding the player's bike and pressing the starting grid's
    /// start button (as a headless race does).
    void Ride() {
        if (RaceManager::instance && RaceManager::instance->_raceState == RaceState::StartingGrid)
            if (RaceUI* ui = RaceUI::instance.Get()) ui->PressStartButton();
        // Tested every frame, so the computer takes over whenever PlayerControl is found enabled,
        // even if that happens partway through.
        if (auto* control = player->GetComponent<PlayerControl>(); control && control->Enabled())
            player->AIMode();
        Tick(1, kFrame);
    }

    TempDir resources;
    Statistics* player = nullptr;

private:
    std::filesystem::path previous_;
};

TEST_F(TrackReplayTest, ARecordedRaceOfMotorbikesPlaysBackWhereItWasRidden) {
    for (const char* track : {"Coastline", "Hillclimb"}) {
        LoadTrack(track, "Circuit", 3);
        ASSERT_TRUE(RaceManager::instance);
        // Waits at most 6000 frames, or 120 s of simulated time. The assertion after the loop
        // turns a race that never starts into a failure.
        for (int i = 0; i < 6000 && !RaceManager::instance->raceStarted; ++i) Ride();
        ASSERT_TRUE(RaceManager::instance->raceStarted);
        for (int i = 0; i < 1000; ++i) Ride();  // 20 s of racing
        ReplayManager& replay = *ReplayManager::instance;
        replay.StopRecording();
        // One frame is recorded for each frame ridden since the start, so 1000 rides give exactly
        // 1000.
        ASSERT_EQ(replay.TotalFrames, 1000) << track;
        ASSERT_EQ(replay.racers.size(), 4u);
        for (const ReplayManager::Racer& r : replay.racers) {
            ASSERT_TRUE(r.motorbikeChassis) << track;
            // Both lists are indexed by the same frame number below, so they must be equally long.
            EXPECT_EQ(r.motorbikeChassisState.size(), r.vehicleState.size());
        }

        replay.ReplayReward();
        float worst = 0, worstLean = 0;
        // Stopping at 900 of the 1000 recorded frames leaves room for the read at shown + 1.
        for (int i = 0; i < 900; ++i) {
            Tick(1, kFrame);
            const size_t shown = static_cast<size_t>(replay.CurrentFrame);
            for (const ReplayManager::Racer& r : replay.racers) {
                const Vector3 at = r.racer->Position();
                // After a tick the racer's position matches the recorded frame after CurrentFrame,
                // while the chassis rotation matches CurrentFrame itself. With CurrentFrame at 10,
                // position is compared with entry 11 and lean with entry 10.
                worst = std::max(worst, (at - r.vehicleState[shown + 1].Position).Magnitude());
                worstLean = std::max(worstLean, Quaternion::Angle(r.motorbikeChassis->LocalRotation(),
                                                                  r.motorbikeChassisState[shown].chassisRot));
            }
        }
        // Where racers touch, the contact of a step moves them a little off the recording.
        EXPECT_LT(worst, 0.25f) << track;
        EXPECT_LT(worstLean, 0.01f) << track;
    }
}

TEST_F(TrackReplayTest, TheTimeTrialGhostIsASilentSeeThroughCopyThatNeverTouchesThePlayer) {
    for (const char* track : {"Coastline", "Hillclimb"}) {
        LoadTrack(track, "TimeTrial", 0);
        // Attached before the race starts, so it is already counting when the ghost appears.
        player->GetGameObject().AddComponent<GhostContactWatch>();
        for (int i = 0; i < 6000 && !RaceManager::instance->raceStarted; ++i) Ride();
        const int firstLap = player->lap;
        for (int i = 0; i < 6000 && player->lap == firstLap; ++i) Ride();
        ASSERT_EQ(player->lap, firstLap + 1) << track;
        // The lap count has just changed; one more frame is ridden before the ghost is looked up.
        Ride();
        GameObject* ghost = RaceManager::instance->activeGhostCar.Get();
        ASSERT_NE(ghost, nullptr) << track;
        EXPECT_EQ(ghost->Name(), "Ghost");
        EXPECT_EQ(ghost->Tag(), "Untagged");
        const int ignore = LayerTable::NameToLayer("IgnoreCollision");
        for (Transform* t : ghost->GetComponentsInChildren<Transform>(true)) {
            // The ghost's root is left out of the layer check; only the objects below it must be
            // on this layer.
            if (t != &ghost->GetTransform()) {
                EXPECT_EQ(t->GetGameObject().Layer(), ignore) << t->GetGameObject().Path();
            }
        }
        EXPECT_TRUE(ghost->GetComponentsInChildren<Statistics>(true).empty());
        EXPECT_TRUE(ghost->GetComponentsInChildren<ProgressTracker>(true).empty());
        // The trial has no opponents, so the one Statistics left in the scene is the player's.
        EXPECT_EQ(FindAll<Statistics>().size(), 1u) << "the ghost is not ranked";
        for (AudioSource* s : ghost->GetComponentsInChildren<AudioSource>(true))
            EXPECT_FALSE(s->IsActiveAndEnabled() || s->IsPlaying()) << s->GetGameObject().Path();
        for (ParticleSystem* p : ghost->GetComponentsInChildren<ParticleSystem>(true))
            EXPECT_FALSE(p->GetGameObject().ActiveInHierarchy());
        for (Wheels* w : ghost->GetComponentsInChildren<Wheels>(true)) EXPECT_FALSE(w->Enabled());
        auto* bike = ghost->GetComponent<Motorbike_Controller>();
        EXPECT_FALSE(bike->brakelightGroup);
        EXPECT_EQ(FindByName("Ghost/Chassis/BrakeLights"), nullptr);
        for (Renderer* r : ghost->GetComponentsInChildren<Renderer>(true))
            for (const auto& m : r->materials) EXPECT_FLOAT_EQ(m->color.a, 0.3f);

        // It rides its lap, leaning as it was ridden, through the player without a touch.
        GhostVehicle& lap = *ghost->GetComponent<GhostVehicle>();
        EXPECT_EQ(lap.motorbikeChassisState.size(), lap.vehicleState.size());
        float worst = 0, worstLean = 0;
        // Ride keeps the player racing alongside for these 15 s, so a touch between the two could
        // be noticed.
        for (int i = 0; i < 750; ++i) {
            Ride();
            const size_t k = static_cast<size_t>(lap.CurrentFrame);
            worst = std::max(worst, (ghost->GetTransform().Position() - lap.vehicleState[k + 1].Position).Magnitude());
            worstLean = std::max(worstLean, Quaternion::Angle(lap.motorbikeChassis->LocalRotation(),
                                                              lap.motorbikeChassisState[k].chassisRot));
        }
        // Tighter than the 0.25 allowed in the replay test, where racers can push each other off
        // the recording.
        EXPECT_LT(worst, 0.1f) << track;
        EXPECT_LT(worstLean, 0.01f) << track;
        EXPECT_EQ(player->GetComponent<GhostContactWatch>()->contacts, 0) << track;
    }
}

}  // namespace
}  // namespace redline::test

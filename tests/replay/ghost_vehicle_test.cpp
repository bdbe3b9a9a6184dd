// The time-trial ghost: which lap it drives after each lap, where it starts, when it goes, and the
// best lap kept in the data folder between runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/storage/key_value_store.h"
#include "platform/storage/prefs.h"
#include "replay/ghost_file.h"
#include "replay/ghost_vehicle.h"
#include "support/race_scenes.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

// Rides time-trial laps with a chosen number of physics steps and a chosen lap time, and checks
// which recording the ghost car drives. A recording holds one state per step, so laps of different
// lengths can be told apart by their size alone, whatever time they were given. StartTimeTrial has
// to run before the other helpers and again after each new engine, because it looks up the player
// and the recorder in the loaded scene. The file tests save and load laps directly or through a
// data folder that stays while the engine is replaced.
constexpr float kStep = 0.02f;

class GhostTest : public RaceTest {
protected:
    /// A time trial whose player has crossed the start line and records its laps.
    void StartTimeTrial() {
        // Tick length and physics step are equal, so each tick adds exactly one state to the
        // recording.
        Time::SetFixedDelta(kStep);
        WriteDefaultTemplates(0);
        RaceSceneOptions o;
        o.raceManager = DefaultRacers(0);
        o.raceManager["_raceType"] = "TimeTrial";
        o.timeTrialStart = {{0, 0, 70}};
        ASSERT_TRUE(LoadRace(o));
        ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 5));
        player = Player();
        recorder = player->GetComponent<GhostVehicle>();
        ASSERT_TRUE(recorder && recorder->record);
    }
    struct Lap {
        size_t steps;
        Vector3 first;
    };
    /// Rides `steps` physics steps and ends the lap with `seconds` on the lap clock.
    Lap RideLap(int steps, float seconds) {
        for (int i = 0; i < steps; ++i) Tick(1, kStep);
        // Read before NewLap, which empties the recording for the next lap.
        const Lap lap{recorder->vehicleState.size(), recorder->vehicleState[0].Position};
        // The lap clock is overwritten just before the lap ends. Fifty steps of 0.02 s last only
        // one second, yet the lap counts as 62.
        player->lapTimeCounter = seconds;
        player->NewLap();
        return lap;
    }
    // Gives null both when no ghost is on the road and when the car has no GhostVehicle.
    GhostVehicle* Ghost() const {
        GameObject* car = Race().activeGhostCar.Get();
        return car ? car->GetComponent<GhostVehicle>() : nullptr;
    }

    Statistics* player = nullptr;
    GhostVehicle* recorder = nullptr;
};

TEST_F(GhostTest, TheGhostDrivesTheBestLapFromItsFirstRecordedPose) {
    StartTimeTrial();
    // The first lap has no rival and becomes the ghost. The second, 65 s against 62, changes
    // nothing. The third, 60 s, takes over, so the index goes 0, 0, 2.
    const struct {
        int steps;
        float seconds;
        int shows;  // index of the lap the ghost drives afterwards
    } laps[] = {{50, 62, 0}, {60, 65, 0}, {40, 60, 2}};
    std::vector<Lap> ridden;
    for (size_t k = 0; k < std::size(laps); ++k) {
        ridden.push_back(RideLap(laps[k].steps, laps[k].seconds));
        GhostVehicle* ghost = Ghost();
        ASSERT_NE(ghost, nullptr) << "lap " << k + 1;
        const Lap& shown = ridden[static_cast<size_t>(laps[k].shows)];
        EXPECT_EQ(ghost->vehicleState.size(), shown.steps) << "lap " << k + 1;
        EXPECT_LT((ghost->vehicleState[0].Position - shown.first).Magnitude(), 1e-4f);
        EXPECT_LT((ghost->GetTransform().Position() - shown.first).Magnitude(), 1e-4f)
            << "the ghost sets off where its lap began";
        EXPECT_TRUE(ghost->play);
        EXPECT_FALSE(ghost->record);
        EXPECT_EQ(ghost->GetGameObject().Name(), "Ghost");
        EXPECT_TRUE(recorder->vehicleState.empty()) << "the next lap is recorded afresh";
    }
    // The two are the player's recorder and the current ghost, so the replaced ghost must be gone.
    EXPECT_EQ(FindAll<GhostVehicle>().size(), 2u) << "one ghost drives at a time";
}

TEST_F(GhostTest, AnEqualLapKeepsTheGhostButRecordsTheNextLapAfresh) {
    StartTimeTrial();
    RideLap(50, 62);
    GameObject* ghost = Race().activeGhostCar.Get();
    RideLap(30, 62);
    // An equal time is not an improvement, so the very same car keeps driving and is not spawned
    // again.
    EXPECT_EQ(Race().activeGhostCar.Get(), ghost);
    EXPECT_TRUE(recorder->vehicleState.empty());
    // The ghost goes one step before its lap's last recorded step: it has played 30 of 50.
    Tick(18, kStep);
    ASSERT_NE(Ghost(), nullptr);
    // 30 steps during the equal lap and 18 more make 48. The next step reaches 49, the index of
    // the last of the 50 states, and there the ghost is removed.
    EXPECT_EQ(Ghost()->CurrentFrame, 48);
    Tick(1, kStep);
    EXPECT_EQ(Race().activeGhostCar.Get(), nullptr);
}

TEST_F(GhostTest, AStoredLapRoundTripsAndADamagedFileIsMovedAside) {
    TempDir dir;
    GhostLap lap;
    lap.lapTime = 61.25f;
    // Most values depend on the index, so state 777 would show a shifted, swapped or missing
    // record.
    for (int i = 0; i < 1500; ++i) {
        const float f = static_cast<float>(i);
        lap.vehicleState.push_back(VehicleState({f, 1, -f}, Quaternion::Euler(0, f, 0), {f, 0, 2},
                                                {0, 0.5f, 0}, 0.9f, 0.1f, 0, -0.25f));
        lap.chassisState.push_back(MotorbikeChassisState(Quaternion::Euler(0, 0, f / 50)));
    }
    const std::filesystem::path file = dir.Path() / "ghost-Coastline.bin";
    ASSERT_TRUE(SaveGhostLap(file, lap));
    std::optional<GhostLap> back = LoadGhostLap(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lapTime, 61.25f);
    ASSERT_EQ(back->vehicleState.size(), 1500u);
    ASSERT_EQ(back->chassisState.size(), 1500u);
    const VehicleState& s = back->vehicleState[777];
    EXPECT_EQ(s.Position, Vector3(777, 1, -777));
    EXPECT_EQ(s.Velocity, Vector3(777, 0, 2));
    EXPECT_EQ(s.Steer, -0.25f);
    EXPECT_EQ(back->chassisState[777].chassisRot.z, lap.chassisState[777].chassisRot.z);

    std::string bytes;
    {
        // The inner block closes the file before the loop below deletes the folder.
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first case flips a single bit and keeps the size, so a check of the length alone would
    // not find it.
    const struct {
        const char* what;
        std::string content;
    } damaged[] = {{"one byte changed", [&] { std::string b = bytes; b[5000] ^= 0x40; return b; }()},
                   {"cut short", bytes.substr(0, bytes.size() / 2)},
                   {"empty", ""},
                   {"someone else's file", "not a ghost at all, just some text"}};
    for (const auto& d : damaged) {
        // Emptied for each case, so the count below finds only the file this case moved aside.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        std::ofstream(file, std::ios::binary) << d.content;
        log.Clear();
        EXPECT_FALSE(LoadGhostLap(file)) << d.what;
        EXPECT_FALSE(std::filesystem::exists(file)) << d.what;
        int aside = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            aside += e.path().filename().string().starts_with("ghost-Coastline.bin.corrupt-");
        EXPECT_EQ(aside, 1) << d.what;
        EXPECT_TRUE(log.ContainsPart("moved it to")) << d.what;
    }
    // A file of another version is left alone; a missing one is no error.
    std::string other = bytes;
    // Only the version byte differs. The file is written anew because the last damaged case was
    // moved away.
    other[8] = 9;
    std::ofstream(file, std::ios::binary) << other;
    EXPECT_FALSE(LoadGhostLap(file));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(LoadGhostLap(dir.Path() / "ghost-Nowhere.bin"));
}

TEST_F(GhostTest, TheBestLapOfATrackOutlivesTheRunAndASlowerFirstLapDoesNotReplaceIt) {
    TempDir data;
    // The lap file is expected in the same folder as this store, which is why attaching it decides
    // where laps are kept.
    auto saved = KeyValueStore::Open(data.Path() / "prefs.sqlite3");
    Prefs::Attach(saved.get());
    // Declared after the store and so destroyed before it: the previous store is attached again
    // before this one closes.
    struct Restore {
        KeyValueStore* previous;
        ~Restore() { Prefs::Attach(previous); }
    } restore{store.get()};
    const std::filesystem::path file = data.Path() / "ghost-TestTrack.bin";

    StartTimeTrial();
    EXPECT_EQ(Ghost(), nullptr);
    const Lap first = RideLap(50, 62);
    ASSERT_TRUE(LoadGhostLap(file));
    EXPECT_EQ(LoadGhostLap(file)->lapTime, 62);
    RideLap(60, 65);
    EXPECT_EQ(LoadGhostLap(file)->vehicleState.size(), first.steps) << "a slower lap is not kept";

    // The next run: the kept lap is on the road from the start crossing.
    FreshEngine();
    // Clears the first run's messages, so the line checked below must come from the second.
    log.Clear();
    StartTimeTrial();
    Tick(1, kStep);
    ASSERT_NE(Ghost(), nullptr);
    EXPECT_EQ(Ghost()->vehicleState.size(), first.steps);
    EXPECT_TRUE(log.Contains("Ghost of the best lap on TestTrack (01:02:00) is on the road."));
    // A slower first lap: the kept lap drives on, and stays the one kept.
    RideLap(40, 64);
    // 64 s would be the best of this run, but it is measured against the kept 62 s. Only the 61 s
    // lap below replaces both the ghost and the file.
    EXPECT_EQ(Ghost()->vehicleState.size(), first.steps);
    EXPECT_EQ(LoadGhostLap(file)->lapTime, 62);
    RideLap(45, 61);
    EXPECT_EQ(Ghost()->vehicleState.size(), 45u);
    EXPECT_EQ(LoadGhostLap(file)->lapTime, 61);
}

}  // namespace
}  // namespace redline::test

// Computer drivers racing the game's motorbikes on a built track: a whole race from the grid to
// the flag.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "control/opponent_control.h"
#include "platform/anim/animation_system.h"
#include "platform/render/render_system.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/data/asset.h"
#include "platform/storage/prefs.h"
#include "race/race_manager.h"
#include "race_ui/race_ui.h"
#include "support/engine_fixture.h"
#include "support/track_race.h"
#include "track/statistics.h"

namespace redline::test {
namespace {

class AiRaceTest : public EngineTest {
protected:
    AiRaceTest() : previous_(ResourceDirectory()) {
        LinkGameResources(resources.Path());
        SetResourceDirectory(resources.Path());
        LayerTable::LoadSettings(resources.Path() / "layers.json");
    }
    ~AiRaceTest() override {
        engine.reset();
        SetResourceDirectory(previous_);
    }

    /// Nobody looks at these races: as in a headless run of the game, nothing is culled or listed
    /// for drawing and the riders' skeletons are not posed.
    void Unwatched() {
        engine->Service<RenderSystem>().SetPassesWithoutWindow(false);
        engine->Service<AnimationSystem>().SetPosing(false);
    }

    bool Load(const TrackRaceOptions& options) {
        Unwatched();
        // The game's own 50 Hz step; AI_RACE_STEP tries others (25 Hz rides the same race).
        const char* step = std::getenv("AI_RACE_STEP");
        Time::SetFixedDelta(step ? std::stof(step) : 0.02f);
        return LoadSceneText(TrackRaceScene(resources.Path(), options), "AiTestTrack");
    }

    /// Runs until every racer has finished or `seconds` of game time have passed.
    bool RunRace(double seconds) {
        const double end = Time::Now() + seconds;
        while (Time::Now() < end) {
            Tick(1, frame_);
            bool all = RaceManager::instance && RaceManager::instance->raceStarted;
            for (Statistics* s : FindAll<Statistics>()) all = all && s->finishedRace;
            if (all) return true;
        }
        return false;
    }

    static void Report(const char* title) {
        std::printf("%s\n", title);
        for (Statistics* s : FindAll<Statistics>()) {
            const RacerWatch* w = s->GetComponent<RacerWatch>();
            std::printf("  %-10s rank %d lap %d finished %d at %.1f s best lap %.2f s standing %.1f s "
                        "respawns %d rear-end %d\n",
                        s->racerDetails.racerName.c_str(), s->rank, s->lap, s->finishedRace, w->finishTime,
                        s->bestLapCounter, w->longestStanding, w->respawns, w->rearEndCrashes);
            for (double t : w->crashTimes) std::printf("    rear-end crash at %.1f s\n", t);
        }
    }

    TempDir resources;
    float frame_ = std::getenv("AI_RACE_FRAME") ? std::stof(std::getenv("AI_RACE_FRAME")) : 1.0f / 30;

private:
    std::filesystem::path previous_;
};

TEST_F(AiRaceTest, SixOpponentsRaceThreeLapsWithoutGettingStuck) {
    TrackRaceOptions o;
    o.route = TestCircuitRoute();
    o.brakeZones = {{.node = 11, .length = 40, .targetSpeed = 60}};
    o.nitroTriggers = {{.node = 1, .length = 10}};
    ASSERT_TRUE(Load(o));
    const bool finished = RunRace(400);
    Report("race");
    EXPECT_TRUE(finished);
    const std::vector<Statistics*> grid = FindAll<Statistics>();  // in grid-slot order
    int passes = 0;
    for (size_t i = 0; i < grid.size(); ++i) {
        const RacerWatch* w = grid[i]->GetComponent<RacerWatch>();
        EXPECT_TRUE(grid[i]->finishedRace) << grid[i]->racerDetails.racerName;
        EXPECT_LT(w->longestStanding, 10) << grid[i]->racerDetails.racerName;
        for (size_t ahead = 0; ahead < i; ++ahead)
            if (w->finishTime < grid[ahead]->GetComponent<RacerWatch>()->finishTime) ++passes;
    }
    // The faster bikes start behind the slower ones: finishing ahead of them means passing.
    EXPECT_GE(passes, 3);
}


// The game's own track scenes, as the menu starts them: six opponents and the player's bike,
// handed to the computer at the start, race three laps.
TEST_F(AiRaceTest, SixOpponentsRaceThreeLapsOnTheGameTracks) {
    for (const char* track : {"Coastline", "Hillclimb"}) {
        engine.reset();
        engine = std::make_unique<Engine>();
        Unwatched();
        Prefs::SetString("PlayerVehicle", "Falcon");
        Prefs::SetString("RaceType", "Circuit");
        Prefs::SetInt("Opponents", 6);
        Prefs::SetInt("Laps", 3);
        std::ifstream in(resources.Path() / "scenes" / (std::string(track) + ".json"));
        ASSERT_TRUE(LoadSceneText(std::string(std::istreambuf_iterator<char>(in), {}), track));
        Tick(1, frame_);
        for (Statistics* s : FindAll<Statistics>()) {
            s->GetGameObject().AddComponent<RacerWatch>();
            if (s->CompareTag("Player")) s->AIMode();
        }
        ASSERT_EQ(FindAll<Statistics>().size(), 7u) << track;
        // The track shows its starting grid; the player starts the race from it.
        bool started = false;
        for (int frame = 0; frame < 120 && !started; ++frame) {
            started = RaceUI::instance && RaceUI::instance->PressStartButton();
            Tick(1, frame_);
        }
        ASSERT_TRUE(started) << track;
        EXPECT_TRUE(RunRace(600)) << track;
        Report(track);
        for (Statistics* s : FindAll<Statistics>()) {
            EXPECT_TRUE(s->finishedRace) << track << " " << s->racerDetails.racerName;
            EXPECT_LT(s->GetComponent<RacerWatch>()->longestStanding, 10)
                << track << " " << s->racerDetails.racerName;
        }
    }
}

// Run by hand to weigh close following: rear-end crashes against finishing and lap times.
// AI_RACE_FOLLOW sets the following distance, AI_RACE_SEED the seed, AI_RACE_BIKE one make of
// bike for everyone (a mixed field by default, where the faster bikes come from behind),
// AI_RACE_TRACK "coast" or "hill" a preview track's route instead of the test circuit.
TEST_F(AiRaceTest, DISABLED_FollowingMeasurement) {
    Random::Seed(std::getenv("AI_RACE_SEED") ? std::stoi(std::getenv("AI_RACE_SEED")) : 1);
    TrackRaceOptions o;
    o.route = TestCircuitRoute();
    if (const char* track = std::getenv("AI_RACE_TRACK")) {
        o.route = std::string(track) == "coast" ? CoastRoute() : HillRoute();
        o.trackParameters = std::string(track) == "coast" ? CoastTrackParameters() : HillTrackParameters();
    }
    o.bike = std::getenv("AI_RACE_BIKE") ? std::getenv("AI_RACE_BIKE") : "";
    if (!std::getenv("AI_RACE_TRACK")) o.brakeZones = {{.node = 11, .length = 40, .targetSpeed = 60}};
    o.nitroTriggers = {{.node = 1, .length = 10}};
    if (const char* follow = std::getenv("AI_RACE_FOLLOW")) o.driver["followDistance"] = std::stof(follow);
    o.raceManager["aiDifficulty"] = "Meduim";
    ASSERT_TRUE(Load(o));
    RunRace(400);
    int crashes = 0;
    double total = 0, best = 0, last = 0;
    for (Statistics* s : FindAll<Statistics>()) {
        const RacerWatch* w = s->GetComponent<RacerWatch>();
        crashes += w->rearEndCrashes;
        total += w->finishTime;
        best += s->bestLapCounter;
        last = std::max(last, w->finishTime);
    }
    const double n = static_cast<double>(FindAll<Statistics>().size());
    std::printf("MEASURE follow %s seed %s: rear-end %d, mean finish %.2f s, last %.2f s, mean best lap %.2f s\n",
                std::getenv("AI_RACE_FOLLOW"), std::getenv("AI_RACE_SEED"), crashes, total / n, last, best / n);
    Report("race");
}
}  // namespace
}  // namespace redline::test

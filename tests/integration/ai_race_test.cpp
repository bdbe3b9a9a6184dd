// Computer drivers racing the game's motorbikes on a built track: a whole race from the grid to
// the flag.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "control/opponent_control.h"
#include "platform/core/layers.h"
#include "platform/data/asset.h"
#include "race/race_manager.h"
#include "support/engine_fixture.h"
#include "support/track_race.h"
#include "track/statistics.h"
#include "vehicle/motorbike_controller.h"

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

    bool Load(const TrackRaceOptions& options) {
        // A 25 Hz physics step rides the bikes as well as 50 Hz here, at half the cost.
        const char* step = std::getenv("AI_RACE_STEP");
        Time::SetFixedDelta(step ? std::stof(step) : 0.04f);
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
            std::printf("  %-10s lap %d finished %d at %.1f s best lap %.2f s standing %.1f s "
                        "respawns %d rear-end %d\n",
                        s->racerDetails.racerName.c_str(), s->lap, s->finishedRace, w->finishTime,
                        s->bestLapCounter, w->longestStanding, w->respawns, w->rearEndCrashes);
        }
    }

    TempDir resources;
    float frame_ = std::getenv("AI_RACE_FRAME") ? std::stof(std::getenv("AI_RACE_FRAME")) : 0.04f;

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
    for (Statistics* s : FindAll<Statistics>()) {
        EXPECT_TRUE(s->finishedRace) << s->racerDetails.racerName;
        EXPECT_LT(s->GetComponent<RacerWatch>()->longestStanding, 10) << s->racerDetails.racerName;
    }
}

}  // namespace
}  // namespace redline::test
namespace redline::test {
namespace {
TEST_F(AiRaceTest, DISABLED_Trace) {
    TrackRaceOptions o;
    o.route = TestCircuitRoute();
    o.opponents = 2;
    ASSERT_TRUE(Load(o));
    for (int i = 0; i < 30 * 60; ++i) {
        Tick(1, 1.0f / 30.0f);
        if (i % 30 != 0) continue;
        Statistics* s = FindAll<Statistics>()[0];
        auto* ai = s->GetComponent<OpponentControl>();
        auto* bike = s->GetComponent<Motorbike_Controller>();
        Vector3 p = s->GetTransform().Position();
        Vector3 t = s->target ? s->target->Position() : Vector3{};
        std::printf("t=%.1f pos(%.1f %.1f %.1f) yaw %.0f spd %.0f req %.0f m %.2f b %.2f s %.2f tgt(%.1f %.1f %.1f) node %d lap %d ctl %d\n",
                    Time::Now(), p.x, p.y, p.z, s->GetTransform().EulerAngles().y, bike->currentSpeed, ai->requiredSpeed,
                    bike->motorInput, bike->brakeInput, bike->steerInput, t.x, t.y, t.z, s->currentNodeNumber, s->lap, bike->controllable);
    }
}
}  // namespace
}  // namespace redline::test

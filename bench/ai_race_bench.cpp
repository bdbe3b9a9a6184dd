// What a race of computer drivers costs: one engine tick of 0.04 s (the 25 Hz physics step the
// AI race test runs at: one physics step and one frame) on the built test circuit, with the
// player's bike alone and with six opponents besides, all driven by the computer from the start
// signal on. The racers' sensors cast seven rays a frame each on top of the bikes' own rays.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/core/random.h"
#include "platform/data/asset.h"
#include "platform/data/scene_loader.h"
#include "race/race_manager.h"
#include "support/temp_dir.h"
#include "support/track_race.h"

namespace redline {
namespace {

constexpr float kStep = 0.04f;

bool LoadRace(Engine& engine, const std::filesystem::path& resources, int opponents) {
    test::TrackRaceOptions o;
    o.route = test::TestCircuitRoute();
    o.opponents = opponents;
    o.nitroTriggers = {{.node = 1, .length = 10}};
    std::vector<LoadError> errors;
    auto scene = BuildScene(nlohmann::json::parse(test::TrackRaceScene(resources, o)),
                            "AiTestTrack.json", "AiTestTrack", -1, errors);
    if (!scene) {
        Log::Error(JoinErrors(errors));
        return false;
    }
    engine.ReplaceActiveScene(std::move(scene));
    while (!RaceManager::instance || !RaceManager::instance->raceStarted) engine.Tick(kStep);
    return true;
}

void ComputerDriversRacing(benchmark::State& state) {
    Log::SetQuiet(true);
    test::TempDir resources;
    const std::filesystem::path previous = ResourceDirectory();
    test::LinkGameResources(resources.Path());
    SetResourceDirectory(resources.Path());
    LayerTable::LoadSettings(resources.Path() / "layers.json");
    Random::Seed(1);
    {
        Engine engine;
        Time::SetFixedDelta(kStep);
        const int opponents = static_cast<int>(state.range(0));
        if (!LoadRace(engine, resources.Path(), opponents)) {
            state.SkipWithError("the test race did not load");
        } else {
            int ticks = 0;
            for (auto _ : state) {
                engine.Tick(kStep);
                // Two laps in, back to the grid before the field finishes.
                if (++ticks == 1800) {
                    state.PauseTiming();
                    LoadRace(engine, resources.Path(), opponents);
                    ticks = 0;
                    state.ResumeTiming();
                }
            }
            state.counters["racers"] = opponents + 1;
            state.counters["realtime"] = benchmark::Counter(
                kStep * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        }
    }
    SetResourceDirectory(previous);
}
BENCHMARK(ComputerDriversRacing)->Arg(0)->Arg(6)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace
}  // namespace redline

BENCHMARK_MAIN();

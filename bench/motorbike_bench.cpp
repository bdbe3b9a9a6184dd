// What a riding motorbike costs: one engine tick of 0.02 s (one physics step and one frame) with
// one motorbike, and with eight, riding side by side on the flat test track (and the track alone,
// for what the bikes add).

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/data/scene_loader.h"
#include "vehicle/motorbike_controller.h"

namespace redline {
namespace {

const char* const kTemplates[] = {"PlayerVehicles/Falcon", "Opponents/Sprite", "Opponents/Titan"};

/// The test track with `count` bikes on a start line, 6 m apart, ready to ride.
std::vector<Motorbike_Controller*> LoadTrack(Engine& engine, int count) {
    std::ifstream in(std::string(REDLINE_RESOURCE_DIR) + "/scenes/TestTrack.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    for (int i = 0; i < count; ++i)
        scene["objects"].push_back({{"template", kTemplates[i % 3]},
                                    {"name", "Bike" + std::to_string(i)},
                                    {"transform", {{"position", {6.0f * i - 3.0f * (count - 1), 0.05f, -250}}}}});
    std::vector<LoadError> errors;
    auto built = BuildScene(scene, "TestTrack.json", "TestTrack", -1, errors);
    if (!built) {
        Log::Error(JoinErrors(errors));
        return {};
    }
    engine.ReplaceActiveScene(std::move(built));
    engine.Tick(0.02f);
    std::vector<Motorbike_Controller*> bikes = engine.FindAll<Motorbike_Controller>();
    for (Motorbike_Controller* bike : bikes) {
        bike->controllable = true;
        bike->motorInput = 1;
    }
    return bikes;
}

void RidingMotorbikes(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<Motorbike_Controller*> bikes = LoadTrack(engine, count);
    if (static_cast<int>(bikes.size()) != count) {
        state.SkipWithError("the test track did not load");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // A weave within each lane; back to the start line before the track runs out.
        for (size_t i = 0; i < bikes.size(); ++i)
            bikes[i]->steerInput = 0.15f * std::sin(step * 0.05f + static_cast<float>(i));
        engine.Tick(0.02f);
        if (++step == 1500) {
            state.PauseTiming();
            bikes = LoadTrack(engine, count);
            step = 0;
            state.ResumeTiming();
        }
    }
    state.counters["bikes"] = count;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(RidingMotorbikes)->Arg(0)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace redline

BENCHMARK_MAIN();

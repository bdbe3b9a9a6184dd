// The engine loop's own cost: one frame with many behaviours, and copying a small object tree.

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"

namespace redline {
namespace {

/// Turns its object a little every frame and every physics step: a stand-in for game logic.
class Spinner : public Behaviour {
    REDLINE_COMPONENT(Spinner)
    float speed = 90;
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("speed", speed);
    }
    void OnFrame() override { GetTransform().Rotate({0, speed * Time::Delta(), 0}); }
    void OnPhysicsStep() override { GetTransform().Translate({0, 0, 0.01f}); }
};

// Overrides no callbacks, so its run gives the loop's cost per behaviour without game logic, the
// baseline for reading the Spinner run.
class Idle : public Behaviour {
    REDLINE_COMPONENT(Idle)
};

template <class T>
void FrameWithBehaviours(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject* o = CreateGameObject("O" + std::to_string(i));
        o->AddComponent<T>();
    }
    // One untimed frame first, so that work done only on the first tick of the new objects stays
    // out of the figures.
    engine.Tick(1 / 60.0f);
    for (auto _ : state) engine.Tick(1 / 60.0f);
    state.counters["behaviours"] = static_cast<double>(engine.BehaviourCount());
    // Items are behaviours, not frames: with 1000 of them, a 50 us frame is reported as 20 million
    // items per second.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK_TEMPLATE(FrameWithBehaviours, Idle)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(FrameWithBehaviours, Spinner)->Arg(1000)->Unit(benchmark::kMicrosecond);

void InstantiateTree(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    GameObject* original = CreateGameObject("Bike");
    for (int i = 0; i < 8; ++i) {
        GameObject* part = CreateGameObject("Part" + std::to_string(i), &original->GetTransform());
        part->AddComponent<Spinner>();
    }
    original->SetActive(false);
    for (auto _ : state) {
        // Each copy takes in nine objects: the root and its eight parts, which carry a Spinner
        // each.
        GameObject* copy = Instantiate(*original);
        // Destroying the copy inside the timed loop keeps the object count level between
        // iterations, so the figure covers both making and removing a tree.
        DestroyNow(copy);
    }
}
BENCHMARK(InstantiateTree)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace redline

BENCHMARK_MAIN();

/*
 * Gives each test its own engine on top of process-wide state: the layer table, the random
 * generator and the attached saved-data store. The constructor resets that state before the engine
 * exists, and the destructor takes it down in reverse.
 */
#include "support/engine_fixture.h"

#include <nlohmann/json.hpp>

#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/data/scene_loader.h"
#include "platform/storage/prefs.h"

namespace redline::test {

EngineTest::EngineTest() {
    LayerTable::Reset();
    Random::Seed(1234);
    store = KeyValueStore::OpenInMemory();
    Prefs::Attach(store.get());
    engine = std::make_unique<Engine>();
}

EngineTest::~EngineTest() {
    // The engine goes first, so that objects destroyed with it still find the store attached.
    engine.reset();
    Prefs::Attach(nullptr);
}

void EngineTest::Tick(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) engine->Tick(frameSeconds);
}

void EngineTest::Simulate(double seconds, float frameSeconds) {
    // The small slack keeps rounding in the summed frame times from costing an extra frame.
    const double end = engine->TimeValues().realtime + seconds - 1e-9;
    while (engine->TimeValues().realtime < end) engine->Tick(frameSeconds);
}

bool EngineTest::LoadSceneText(const std::string& json, const std::string& name) {
    std::vector<LoadError> errors;
    auto scene = BuildScene(nlohmann::json::parse(json), name + ".json", name, -1, errors);
    // Not an ASSERT, which cannot be used in a function that returns a value.
    EXPECT_NE(scene, nullptr) << JoinErrors(errors);
    if (!scene) return false;
    engine->ReplaceActiveScene(std::move(scene));
    return true;
}

std::vector<LoadError> EngineTest::RefuseSceneText(const std::string& json, const std::string& name) {
    std::vector<LoadError> errors;
    auto scene = BuildScene(nlohmann::json::parse(json), name + ".json", name, -1, errors);
    EXPECT_EQ(scene, nullptr);
    EXPECT_FALSE(errors.empty());
    return errors;
}

}  // namespace redline::test

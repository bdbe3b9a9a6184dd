#pragma once
// A small world for tests: a fresh engine, an in-memory saved-data store, a seeded random
// generator, and helpers to build scenes from JSON text and to run frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/data/field_json.h"
#include "platform/storage/key_value_store.h"
#include "support/temp_dir.h"

namespace redline::test {

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    /// Runs `frames` frames of `frameSeconds` each.
    void Tick(int frames = 1, float frameSeconds = 1.0f / 60.0f);
    /// Runs frames until `seconds` of real time have passed.
    void Simulate(double seconds, float frameSeconds = 1.0f / 60.0f);
    /// Builds a scene from the text of a scene file and makes it active; fails the test (and
    /// returns false) when it is refused.
    bool LoadSceneText(const std::string& json, const std::string& name = "TestScene");
    /// Like LoadSceneText but expects a refusal and returns the errors.
    std::vector<LoadError> RefuseSceneText(const std::string& json, const std::string& name = "Bad");

    std::unique_ptr<Engine> engine;
    std::unique_ptr<KeyValueStore> store;
};

}  // namespace redline::test

// The scene manager: build list, loads at the end of the frame, background loads with progress
// and held-back activation, and refusal of broken scenes.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/scene_manager.h"
#include "platform/data/asset.h"
#include "support/engine_fixture.h"
#include "support/recorder.h"

namespace redline::test {
namespace {

// Each test gets its own resource directory with a four-entry build list. Each loadable scene
// holds one object named after the scene, so FindByName shows which scene's objects are really
// present, independently of what ActiveSceneName reports.
class SceneManagerTest : public EngineTest {
protected:
    SceneManagerTest() {
        // The resource directory is redirected and the files are written before the scene manager
        // is asked to load anything. The scenes folder must exist before the first Write, because
        // std::ofstream does not create directories.
        SetResourceDirectory(dir.Path());
        std::filesystem::create_directories(dir.Path() / "scenes");
        Write("build", R"({"scenes": ["Loading", "Menu", "Coast", "Broken"]})");
        for (const char* name : {"Loading", "Menu", "Coast"})
            Write(name, std::string(R"({"objects": [{"name": ")") + name +
                            R"(", "components": [{"type": "Recorder"}]}]})");
        // This is well-formed JSON and is named in the build list, so the unknown component type
        // is what gets it refused.
        Write("Broken", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        scenes = &engine->Service<SceneManager>();
        EXPECT_TRUE(scenes->LoadSceneNow("Loading"));
    }
    // The destructor body runs before the members are destroyed, so the global resource path stops
    // pointing into dir while dir still exists.
    ~SceneManagerTest() override { SetResourceDirectory(REDLINE_RESOURCE_DIR); }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read straight away.
        std::ofstream(dir.Path() / "scenes" / (name + ".json")) << text;
    }
    TempDir dir;
    SceneManager* scenes = nullptr;
};

TEST_F(SceneManagerTest, LoadByNameOrIndexTakesEffectAtTheEndOfTheFrame) {
    EXPECT_EQ(scenes->ActiveSceneName(), "Loading");
    EXPECT_EQ(scenes->ActiveSceneIndex(), 0);
    // Index 1 is "Menu", counting from zero in the build list. The call only accepts the request:
    // the active scene stays "Loading" until Tick finishes the frame.
    EXPECT_TRUE(scenes->LoadScene(1));
    EXPECT_EQ(scenes->ActiveSceneName(), "Loading");
    Tick();
    EXPECT_EQ(scenes->ActiveSceneName(), "Menu");
    EXPECT_NE(FindByName("Menu"), nullptr);
    EXPECT_EQ(FindByName("Loading"), nullptr);

    EXPECT_TRUE(scenes->LoadScene("Coast"));
    Tick();
    EXPECT_EQ(scenes->ActiveSceneIndex(), 2);

    LogCapture log;
    EXPECT_FALSE(scenes->LoadScene("Atlantis"));
    // The valid indices are 0 to 3. A scene outside the list is turned down at once through the
    // return value, with no frame needed.
    EXPECT_FALSE(scenes->LoadScene(9));
    EXPECT_TRUE(log.ContainsPart("not in the build list"));
}

TEST_F(SceneManagerTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    auto op = scenes->LoadSceneAsync("Coast");
    // Activation has to be held back before the first Tick. Otherwise the scene could become
    // active during the five frames below, and progress would not rest at 0.9.
    op->allowSceneActivation = false;
    Tick(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(scenes->ActiveSceneName(), "Loading");
    op->allowSceneActivation = true;
    Tick();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(scenes->ActiveSceneName(), "Coast");
}

TEST_F(SceneManagerTest, ABrokenSceneIsRefusedAndTheCurrentSceneRunsOn) {
    LogCapture log;
    // The name is in the build list, so the refusal is looked for after the frame, in the log and
    // in the scene that stays active, not in the return value.
    scenes->LoadScene("Broken");
    Tick();
    EXPECT_EQ(scenes->ActiveSceneName(), "Loading");
    EXPECT_NE(FindByName("Loading"), nullptr);
    EXPECT_TRUE(log.ContainsPart("Scene 'Broken' was refused"));
    EXPECT_TRUE(log.ContainsPart("unknown component type \"Nope\""));

    auto op = scenes->LoadSceneAsync("Broken");
    Tick(2);
    EXPECT_TRUE(op->failed);
    // A failed load does not report isDone, so code that waits for a background load has to check
    // failed as well.
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(scenes->ActiveSceneName(), "Loading");
}

}  // namespace
}  // namespace redline::test

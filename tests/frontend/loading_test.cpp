// The start-up screen: its waits, the bar's ten steps, and the menu let in only at the end.

#include "frontend/loading.h"

#include <gtest/gtest.h>

#include "platform/app/scene_manager.h"
#include "platform/ui/ui_image.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

class LoadingTest : public EngineTest {};

TEST_F(LoadingTest, OfflineTheMenuComesInAfterTheWaitsAndTenStepsOfTheBar) {
    // No connectivity watcher: the device counts as offline from the start.
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
        {"name": "Bar", "components": [{"type": "RectTransform"},
                                       {"type": "UiImage", "fields": {"type": "Filled", "fillAmount": 0}}]},
        {"name": "Loading", "components": [{"type": "Loading", "fields": {
            "fillLoadingImg": {"ref": "Bar", "component": "UiImage"}}}]}]})", "Loading"));
    SceneManager& scenes = engine->Service<SceneManager>();
    UiImage* bar = engine->FindByName("Bar")->GetComponent<UiImage>();
    Simulate(6.1);  // 1.2 s, the menu's background load, then 5 s
    EXPECT_EQ(scenes.ActiveSceneName(), "Loading");
    EXPECT_LE(bar->fillAmount, 0.1f);
    Simulate(0.7);
    EXPECT_EQ(scenes.ActiveSceneName(), "Loading");
    EXPECT_GT(bar->fillAmount, 0.3f);
    EXPECT_LT(bar->fillAmount, 1.0f);
    Simulate(1.0);
    EXPECT_EQ(scenes.ActiveSceneName(), "Menu");
}

}  // namespace
}  // namespace redline::test

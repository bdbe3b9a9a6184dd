// A replay on Hillclimb drawn for real through OpenGL: the cinematic camera films the player's
// bike from its trackside spot, under the replay panel. Without a display the window is made
// off-screen through Mesa. With REDLINE_SCREENSHOT_DIR set the frame is kept as
// replay_hillclimb.png there.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "camera_audio/cinematic_camera.h"
#include "control/player_control.h"
#include "platform/base/log.h"
#include "platform/core/layers.h"
#include "platform/data/asset.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/storage/prefs.h"
#include "race/race_manager.h"
#include "race_ui/race_ui.h"
#include "replay/replay_manager.h"
#include "support/engine_fixture.h"
#include "support/gl_window.h"
#include "support/track_race.h"
#include "track/statistics.h"

namespace redline::test {
namespace {

constexpr float kFrame = 0.02f;

class ReplayRenderTest : public EngineTest {
protected:
    ReplayRenderTest() : previous_(ResourceDirectory()) {
        LinkGameResources(resources.Path());
        SetResourceDirectory(resources.Path());
        LayerTable::LoadSettings(resources.Path() / "layers.json");
        Time::SetFixedDelta(kFrame);
    }
    ~ReplayRenderTest() override {
        engine.reset();
        SetResourceDirectory(previous_);
    }
    /// One frame with the computer riding the player's bike, the grid's start pressed.
    void Ride(Statistics& player) {
        if (RaceManager::instance->_raceState == RaceState::StartingGrid)
            if (RaceUI* ui = RaceUI::instance.Get()) ui->PressStartButton();
        if (auto* control = player.GetComponent<PlayerControl>(); control && control->Enabled())
            player.AIMode();
        Tick(1, kFrame);
    }

    TempDir resources;

private:
    std::filesystem::path previous_;
};

TEST_F(ReplayRenderTest, TheReplayFilmsTheBikeFromItsTracksideSpotUnderTheReplayPanel) {
    Prefs::SetString("PlayerVehicle", "Falcon");
    Prefs::SetString("RaceType", "Circuit");
    Prefs::SetInt("Opponents", 3);
    Prefs::SetInt("Laps", 3);
    std::ifstream in(resources.Path() / "scenes" / "Hillclimb.json");
    ASSERT_TRUE(LoadSceneText(std::string(std::istreambuf_iterator<char>(in), {}), "Hillclimb"));
    Tick(1, kFrame);
    Statistics& player = *FindWithTag("Player")->GetComponent<Statistics>();
    for (int i = 0; i < 6000 && !RaceManager::instance->raceStarted; ++i) Ride(player);
    ASSERT_TRUE(RaceManager::instance->raceStarted);
    for (int i = 0; i < 1500; ++i) Ride(player);  // 30 s of racing
    ReplayManager& replay = *ReplayManager::instance;
    replay.StopRecording();
    replay.ReplayReward();
    Tick(700, kFrame);  // 14 s into the replay
    ASSERT_EQ(replay.replayState, ReplayState::Playing);
    ASSERT_TRUE(RaceUI::instance->replayPanel);
    EXPECT_TRUE(RaceUI::instance->replayPanel->ActiveInHierarchy());

    const bool open = OpenTestWindow(1280, 720, "Redline replay");
    if (!open) GTEST_SKIP() << "No OpenGL 3.3 window could be made here";
    RenderSystem::Get().CaptureNextFrame();
    Tick(1, kFrame);
    const Image* image = RenderSystem::Get().LastCapture();
    ASSERT_NE(image, nullptr);
    if (const char* dir = std::getenv("REDLINE_SCREENSHOT_DIR"))
        image->SavePng(std::filesystem::path(dir) / "replay_hillclimb.png");

    // The picture is the cinematic camera's, standing at its spot nearest the bike, with the
    // bike in the frame.
    const CinematicCamera* cinematic = Find<CinematicCamera>();
    ASSERT_NE(cinematic, nullptr);
    const Camera* camera = cinematic->GetComponent<Camera>();
    ASSERT_TRUE(camera && camera->Enabled());
    ASSERT_TRUE(cinematic->closestPosition);
    EXPECT_LT(Vector3::Distance(camera->GetTransform().Position(),
                                cinematic->closestPosition->Position()),
              0.01f);
    const Vector3 bike = camera->WorldToScreenPoint(player.GetTransform().Position());
    EXPECT_GT(bike.z, 0);
    EXPECT_GT(bike.x, 0);
    EXPECT_GT(bike.y, 0);
    EXPECT_LT(bike.x, static_cast<float>(image->width));
    EXPECT_LT(bike.y, static_cast<float>(image->height));
}

}  // namespace
}  // namespace redline::test

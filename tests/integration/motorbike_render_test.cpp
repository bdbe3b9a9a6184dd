// A motorbike mid-turn on the test track, drawn for real through OpenGL: the chassis leans into
// the turn and the launch's skid marks lie dark on the asphalt behind it. Without a display the
// window is made off-screen through Mesa. With REDLINE_SCREENSHOT_DIR set the frame is kept as
// motorbike_turn.png there.

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "vehicle/skidmark.h"
#include "vehicle/vehicle_fixture.h"
#include "support/gl_window.h"

namespace redline::test {
namespace {

int Brightness(Color32 c) { return (c.r + c.g + c.b) / 3; }

class MotorbikeRenderTest : public VehicleTest {
protected:
    /// Opens the window once the ride has been simulated: only the frame looked at is drawn.
    void OpenWindow() { windowOpen = OpenTestWindow(640, 360, "Redline motorbike"); }
    bool windowOpen = false;
};

TEST_F(MotorbikeRenderTest, AMotorbikeMidTurnLeansWithItsSkidMarksBehindIt) {
    // Full throttle from a standstill with the bars turned right: the rear wheel spins up, marks
    // the road, and the bike leans into the curve. The camera rides behind, high and to the left.
    ASSERT_TRUE(LoadTestTrack({R"({"template": "PlayerVehicles/Falcon", "name": "Bike",
        "transform": {"position": [0, 0.05, -200]},
        "components": [{"type": "Motorbike_Controller", "fields":
            {"controllable": true, "motorInput": 1, "steerInput": 0.5}}],
        "children": [{"name": "Chase Camera", "transform": {"position": [-4, 3.4, -8.5], "rotation": [17, 26, 0]},
            "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "depth": 1, "farClipPlane": 1500}}]}]})"}));
    Tick(130);  // 2.2 s
    Motorbike_Controller& bike = *Bike();
    ASSERT_LT(bike.lean, -30);  // leaning right, into the turn
    Skidmark& marks = *engine->FindByName("Skidmarks")->GetComponent<Skidmark>();
    ASSERT_GT(marks.markIndex, 10);

    OpenWindow();
    if (!windowOpen) GTEST_SKIP() << "No OpenGL 3.3 window could be made here";
    RenderSystem::Get().CaptureNextFrame();
    Tick();
    const Image* image = RenderSystem::Get().LastCapture();
    ASSERT_NE(image, nullptr);
    if (const char* dir = std::getenv("REDLINE_SCREENSHOT_DIR"))
        image->SavePng(std::filesystem::path(dir) / "motorbike_turn.png");

    const Camera& camera = *engine->FindByName("Bike/Chase Camera")->GetComponent<Camera>();
    auto onScreen = [&](Vector3 world) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        return s.z > 0 && s.x >= 0 && s.y >= 0 && s.x < image->width && s.y < image->height;
    };
    auto pixel = [&](Vector3 world) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        return image->At(static_cast<int>(s.x), image->height - 1 - static_cast<int>(s.y));
    };
    // A visible mark is darker than the asphalt a metre to its side.
    int darker = 0, seen = 0;
    for (int i = 1; i < marks.markIndex; ++i) {
        const Skidmark::MarkSection& m = marks.skidmarks[i];
        if (m.LastIndex < 0 || marks.skidmarks[m.LastIndex].LastIndex < 0) continue;
        const Vector3 side(m.Tangent.x, m.Tangent.y, m.Tangent.z);
        if (!onScreen(m.Pos) || !onScreen(m.Pos + side)) continue;
        ++seen;
        if (Brightness(pixel(m.Pos)) + 12 < Brightness(pixel(m.Pos + side))) ++darker;
    }
    EXPECT_GE(seen, 5);
    EXPECT_GE(darker, seen * 2 / 3) << darker << " of " << seen << " marks show";
    // The painted bodywork shows where the leaning chassis carries it.
    int blue = 0;
    for (const char* part : {"Tank", "Tail", "Fairing"}) {
        const Vector3 at = engine->FindByName(std::string("Bike/Chassis/") + part)->GetTransform().Position();
        ASSERT_TRUE(onScreen(at)) << part;
        const Color32 c = pixel(at);
        blue += c.b > c.r + 40;
    }
    EXPECT_GE(blue, 1);
}

}  // namespace
}  // namespace redline::test

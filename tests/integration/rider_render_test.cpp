// Close-ups drawn for real through OpenGL: each motorbike with its rider on the grid and leaning
// through a bend, and the car sliding with smoke and skid marks behind it. With
// REDLINE_SCREENSHOT_DIR set the frames are kept there as PNG files.

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "vehicle/ik_racer.h"
#include "vehicle/skidmark.h"
#include "vehicle/vehicle_fixture.h"
#include "support/gl_window.h"

namespace redline::test {
namespace {

int Brightness(Color32 c) { return (c.r + c.g + c.b) / 3; }

class RiderRenderTest : public VehicleTest {
protected:
    /// Draws one frame through `cameraPath`'s camera; null when no GL window can be made here.
    const Image* Shoot(const std::string& file) {
        if (!OpenTestWindow(640, 360, "Redline close-up")) return nullptr;
        RenderSystem::Get().CaptureNextFrame();
        Tick(1, 0.02f);
        const Image* image = RenderSystem::Get().LastCapture();
        if (image)
            if (const char* dir = std::getenv("REDLINE_SCREENSHOT_DIR"))
                image->SavePng(std::filesystem::path(dir) / file);
        return image;
    }
    static std::string WithCamera(const std::string& node, Vector3 at, Vector3 euler) {
        auto num = [](float f) { return std::to_string(f); };
        nlohmann::json n = nlohmann::json::parse(node);
        n["children"].push_back(nlohmann::json::parse(
            R"({"name": "Close Camera", "transform": {"position": [)" + num(at.x) + "," + num(at.y) +
            "," + num(at.z) + R"(], "rotation": [)" + num(euler.x) + "," + num(euler.y) + "," +
            num(euler.z) + R"(]}, "components": [{"type": "Camera", "fields": {"fieldOfView": 40, "depth": 1, "farClipPlane": 1500}}]})"));
        return n.dump();
    }
    /// The colour on screen where the world point `at` is drawn.
    Color32 PixelAt(const Image& image, const char* cameraPath, Vector3 at) {
        const Camera& camera = *engine->FindByName(cameraPath)->GetComponent<Camera>();
        const Vector3 s = camera.WorldToScreenPoint(at);
        EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.y >= 0 && s.x < image.width && s.y < image.height);
        return image.At(static_cast<int>(s.x), image.height - 1 - static_cast<int>(s.y));
    }
};

class EachBike : public RiderRenderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachBike, TheRiderSitsOnTheBikeAtTheGridAndLeansWithItInABend) {
    const std::string bike = GetParam();
    for (const bool bend : {false, true}) {
        engine.reset();
        engine = std::make_unique<Engine>();
        const std::string node = R"({"template": "PlayerVehicles/)" + bike +
                                 R"(", "name": "Bike", "transform": {"position": [0, 0.05, -200]},
            "components": [{"type": "Motorbike_Controller", "fields": {"controllable": )" +
                                 (bend ? "true, \"motorInput\": 1, \"steerInput\": 0.5" : "false") +
                                 R"(}}, {"type": "PlayerControl", "fields": {"enabled": false}}]})";
        // Front three-quarter view, close, from the inside of the bend.
        ASSERT_TRUE(LoadTestTrack({WithCamera(node, {2.6f, 1.5f, 2.6f}, {14, 225, 0})}));
        Tick(bend ? 130 : 10, 1.0f / 60);
        if (bend) {
            ASSERT_LT(Bike()->lean, -25);
        }
        const Image* image = Shoot("rider_" + bike + (bend ? "_bend.png" : "_grid.png"));
        if (!image) GTEST_SKIP() << "No OpenGL 3.3 window could be made here";
        const Animator& rig = *engine->FindByName("Bike")->GetComponentInChildren<IKRacer>()->animator;
        // The white helmet and the dark gloves are drawn where the bones carry them.
        const Transform* helmet = rig.GetBoneTransform(HumanBodyBones::Head)->Find("Helmet");
        const Vector3 crown = helmet->Position() + helmet->Up() * 0.1f - helmet->Right() * 0.05f;
        EXPECT_GT(Brightness(PixelAt(*image, "Bike/Close Camera", crown)), 150) << bend;
        const Transform* palm = rig.GetBoneTransform(HumanBodyBones::RightHand)->Find("Palm");
        EXPECT_LT(Brightness(PixelAt(*image, "Bike/Close Camera", palm->Position())), 70) << bend;
    }
}

INSTANTIATE_TEST_SUITE_P(Bikes, EachBike, ::testing::Values("Sprite", "Falcon", "Titan"));

TEST_F(RiderRenderTest, TheCarSlidesWithSmokeAndSkidMarks) {
    const std::string node = R"({"template": "PlayerVehicles/Comet", "name": "Car",
        "transform": {"position": [0, 0.05, -200]},
        "components": [{"type": "Car_Controller", "fields": {"controllable": true, "motorInput": 1,
            "traction": 0, "steerHelper": 0}}, {"type": "PlayerControl", "fields": {"enabled": false}}]})";
    ASSERT_TRUE(LoadTestTrack({WithCamera(node, {-6.5f, 4.2f, 3.5f}, {26, 118, 0})}));
    Car_Controller& car = *Car();
    for (int i = 0; i < 300 && car.currentSpeed < 60; ++i) Tick(1, 0.02f);
    car.steerInput = 0.5f;
    WheelHit hit;
    for (int i = 0; i < 100; ++i) {  // into the slide, and on a little
        Tick(1, 0.02f);
        car.RL_WheelCollider->GetGroundHit(hit);
        if (i > 30 && std::fabs(hit.sidewaysSlip) > car.sidewaySlipLimit) break;
    }
    ASSERT_GT(std::fabs(hit.sidewaysSlip), car.sidewaySlipLimit);  // sliding now
    Skidmark& marks = *engine->FindByName("Skidmarks")->GetComponent<Skidmark>();
    EXPECT_GT(marks.markIndex, 20);
    const Image* image = Shoot("car_drift.png");
    if (!image) GTEST_SKIP() << "No OpenGL 3.3 window could be made here";
    // The orange paint shows on the body.
    const Color32 paint = PixelAt(*image, "Car/Close Camera", car.GetTransform().TransformPoint({0.3f, 0.84f, 1.6f}));
    EXPECT_GT(paint.r, paint.b + 60);
}

}  // namespace
}  // namespace redline::test

// The menu's showroom drawn for real through OpenGL: its polished floor mirrors the bike on the
// turntable, at the texture size of the graphics level. Without a display the window is made
// off-screen through Mesa; with REDLINE_SCREENSHOT_DIR set the frame is kept as showroom.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frontend/menu_manager.h"
#include "platform/app/scene_manager.h"
#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality_settings.h"
#include "platform/render/reflection.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "support/engine_fixture.h"
#include "support/gl_window.h"

namespace redline::test {
namespace {

class ShowroomMirrorTest : public EngineTest {
protected:
    bool OpenWindow() { return OpenTestWindow(640, 360, "Redline showroom"); }
    /// The screen pixel where the camera sees a world point.
    static Color32 PixelAt(const Image& image, const Camera& camera, Vector3 world) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        return image.At(static_cast<int>(s.x), image.height - 1 - static_cast<int>(s.y));
    }
};

TEST_F(ShowroomMirrorTest, ThePolishedFloorMirrorsTheBikeOnTheTurntable) {
    if (!OpenWindow()) {
        if (GlRequired()) FAIL() << "No OpenGL 3.3 window could be made here";
        GTEST_SKIP() << "No OpenGL 3.3 window could be made here";
    }
    QualitySettings::SetQualityLevel(1);
    ASSERT_TRUE(engine->Service<SceneManager>().LoadSceneNow("Menu"));
    Tick(30);
    GameObject* floor = FindByName("Floor");
    ASSERT_NE(floor, nullptr);
    auto* mirror = floor->GetComponent<Reflection>();
    ASSERT_NE(mirror, nullptr);
    EXPECT_TRUE(mirror->followQualityLevel);
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(mirror->ReflectionCameraFor(*camera), nullptr);
    ASSERT_NE(mirror->m_ReflectionTexture, nullptr);
    EXPECT_EQ(mirror->m_ReflectionTexture->Width(), 512) << "Medium draws a 512 mirror";
    EXPECT_EQ(floor->GetComponent<MeshRenderer>()->SharedMaterial()->GetTexture("_ReflectionTex"),
              mirror->m_ReflectionTexture);

    // Where the bike's mirror image lies, the floor looks different with the mirror than without.
    MenuManager* menu = MenuManager::Inc.Get();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->menuVehicles.empty());
    const Transform* bike = menu->menuVehicles[0].vehicle.Get();
    ASSERT_NE(bike, nullptr);
    // The bike's engine stands about 0.6 m above the floor: its image lies as far below.
    const float floorY = floor->GetTransform().Position().y;
    const Vector3 below{bike->Position().x, floorY - 0.6f, bike->Position().z};

    RenderSystem::Get().CaptureNextFrame();
    Tick();
    ASSERT_NE(RenderSystem::Get().LastCapture(), nullptr);
    const Image with = *RenderSystem::Get().LastCapture();
    if (const char* dir = std::getenv("REDLINE_SCREENSHOT_DIR"))
        with.SavePng(std::filesystem::path(dir) / "showroom.png");
    mirror->SetEnabled(false);
    RenderSystem::Get().CaptureNextFrame();
    Tick();
    ASSERT_NE(RenderSystem::Get().LastCapture(), nullptr);
    const Image without = *RenderSystem::Get().LastCapture();

    const Color32 a = PixelAt(with, *camera, below), b = PixelAt(without, *camera, below);
    const int difference = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    EXPECT_GT(difference, 30) << "mirror (" << int(a.r) << ", " << int(a.g) << ", " << int(a.b)
                              << ") against plain floor (" << int(b.r) << ", " << int(b.g)
                              << ", " << int(b.b) << ")";
    EXPECT_EQ(mirror->m_ReflectionTexture, nullptr);
}

}  // namespace
}  // namespace redline::test

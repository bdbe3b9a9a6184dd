// Cameras without a window: their matrices against values worked out by hand, the oblique near
// plane, the culling mask and view volume, the hook before a renderer is drawn, and draw order.

#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

void ExpectMatrixNear(const Matrix4x4& actual, const float (&rows)[4][4], float tolerance = 1e-4f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), rows[r][c], tolerance)
                << "element (" << r << ", " << c << ")";
}

/// Writes which cameras drew its object, in order.
class DrawWatcher : public Behaviour {
    REDLINE_COMPONENT(DrawWatcher)
    std::vector<std::string> seenBy;
    void OnBeforeRender(Camera& camera) override { seenBy.push_back(camera.Name()); }
};

/// Renders a hidden camera into a texture whenever its object is about to be drawn, as a mirror
/// does: the nested camera sees the scene, and drawing carries on for the outer camera after.
class MirrorProbe : public Behaviour {
    REDLINE_COMPONENT(MirrorProbe)
    Camera* hidden = nullptr;
    bool inside = false;
    std::vector<std::string> currentDuringRender;
    void OnBeforeRender(Camera& camera) override {
        if (inside || !hidden) return;
        inside = true;
        // Mirrored in the floor (y = 0), keeping only what lies above it.
        hidden->SetWorldToCameraMatrix(camera.WorldToCameraMatrix() * Matrix4x4::Scale({1, -1, 1}));
        const Matrix4x4 m = hidden->WorldToCameraMatrix();
        const Vector3 point = m.MultiplyPoint3x4(Vector3::Zero());
        const Vector3 normal = m.MultiplyVector(Vector3::Up()).Normalized();
        hidden->SetProjectionMatrix(
            camera.CalculateObliqueMatrix({normal, -Vector3::Dot(point, normal)}));
        RenderSettings::SetInvertCulling(true);
        hidden->Render();
        RenderSettings::SetInvertCulling(false);
        currentDuringRender.push_back(Camera::Current() ? Camera::Current()->Name() : "none");
        inside = false;
    }
};

class CameraTest : public EngineTest {
protected:
    Camera* MakeCamera(const std::string& name, Vector3 position, Vector3 euler = {}) {
        GameObject* o = CreateGameObject(name);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
    DrawWatcher* MakeBox(const std::string& name, Vector3 position, int layer = 0) {
        GameObject* o = CreatePrimitive(PrimitiveType::Box, name);
        o->GetTransform().SetPosition(position);
        o->SetLayer(layer);
        return o->AddComponent<DrawWatcher>();
    }
};

TEST_F(CameraTest, PerspectiveAndViewMatricesMatchHandValues) {
    Camera* camera = MakeCamera("Cam", {1, 2, 3}, {0, 90, 0});
    camera->fieldOfView = 90;
    camera->nearClipPlane = 1;
    camera->farClipPlane = 101;
    camera->SetAspect(2);

    // tan(45 deg) = 1: x scale 1 / aspect, y scale 1; z maps [1, 101] to [-1, 1].
    const float perspective[4][4] = {
        {0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 102.0f / 100.0f, -202.0f / 100.0f}, {0, 0, 1, 0}};
    ExpectMatrixNear(camera->ProjectionMatrix(), perspective);

    // Yawed 90 degrees the camera looks along world +X, its right is world -Z.
    const float view[4][4] = {{0, 0, -1, 3}, {0, 1, 0, -2}, {1, 0, 0, -1}, {0, 0, 0, 1}};
    ExpectMatrixNear(camera->WorldToCameraMatrix(), view);
    // A point 10 m straight ahead lands in the middle of the view, 10 m deep.
    const Vector3 v = camera->WorldToViewportPoint({11, 2, 3});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    EXPECT_NEAR(v.z, 10.0f, 1e-4f);
    const Vector3 back = camera->ViewportToWorldPoint({0.25f, 0.75f, 10});
    EXPECT_NEAR(camera->WorldToViewportPoint(back).x, 0.25f, 1e-4f);
    EXPECT_NEAR(camera->WorldToViewportPoint(back).y, 0.75f, 1e-4f);

    camera->orthographic = true;
    camera->orthographicSize = 5;
    const float ortho[4][4] = {
        {0.1f, 0, 0, 0}, {0, 0.2f, 0, 0}, {0, 0, 2.0f / 100.0f, -102.0f / 100.0f}, {0, 0, 0, 1}};
    ExpectMatrixNear(camera->ProjectionMatrix(), ortho);
}

TEST_F(CameraTest, SetMatricesHoldUntilReset) {
    Camera* camera = MakeCamera("Cam", {0, 0, 0});
    Matrix4x4 mirrored = Matrix4x4::Scale({1, -1, 1});
    camera->SetWorldToCameraMatrix(mirrored);
    camera->GetTransform().SetPosition({5, 5, 5});
    EXPECT_EQ(camera->WorldToCameraMatrix(), mirrored);
    camera->ResetWorldToCameraMatrix();
    EXPECT_NEAR(camera->WorldToCameraMatrix()(0, 3), -5.0f, 1e-5f);

    const Matrix4x4 fixed = Matrix4x4::Perspective(30, 1, 0.5f, 50);
    camera->SetProjectionMatrix(fixed);
    camera->fieldOfView = 80;
    EXPECT_EQ(camera->ProjectionMatrix(), fixed);
    camera->ResetProjectionMatrix();
    EXPECT_NE(camera->ProjectionMatrix(), fixed);
}

TEST_F(CameraTest, ObliqueNearPlaneMatchesHandValues) {
    Camera* camera = MakeCamera("Cam", {0, 0, 0});
    camera->fieldOfView = 90;
    camera->nearClipPlane = 1;
    camera->farClipPlane = 100;
    camera->SetAspect(1);

    // The clip plane z >= 2 in view space. Worked by hand: the clip-space plane is
    // (0, 0, 0.99, -0.01), the far corner (0, 0, 1, 0.01), a = 2 / 0.98, so the third row
    // becomes a (0, 0, 1, -2) - (0, 0, 1, 0).
    const Matrix4x4 oblique = camera->CalculateObliqueMatrix({0, 0, 1, -2});
    const float a = 2.0f / 0.98f;
    const float expected[4][4] = {
        {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, a - 1.0f, -2.0f * a}, {0, 0, 1, 0}};
    ExpectMatrixNear(oblique, expected);
    // The plane is now the near plane, and the far plane stays at 100 m.
    EXPECT_NEAR(oblique.MultiplyPoint({0, 0, 2}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(oblique.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);

    // A tilted plane: every point on it lands on the near plane, points on its kept side in
    // front of it, and the view volume's far end stays inside.
    const Vector4 tilted{0.3f, -0.2f, 0.93f, -3.0f};
    const Matrix4x4 tiltedProjection = camera->CalculateObliqueMatrix(tilted);
    for (Vector3 p : {Vector3{0, 0, 3.0f / 0.93f}, Vector3{1, 1, (3.0f - 0.3f + 0.2f) / 0.93f}})
        EXPECT_NEAR(tiltedProjection.MultiplyPoint(p).z, -1.0f, 1e-4f);
    EXPECT_GT(tiltedProjection.MultiplyPoint({0, 0, 10}).z, -1.0f);
    EXPECT_LE(tiltedProjection.MultiplyPoint({0, 0, 99}).z, 1.0f + 1e-4f);
}

TEST_F(CameraTest, CullingMaskAndViewVolumeDecideWhatIsDrawn) {
    Camera* camera = MakeCamera("Main", {0, 1, -10});
    DrawWatcher* onDefault = MakeBox("Seen", {0, 1, 0}, 0);
    DrawWatcher* onHidden = MakeBox("Hidden", {1, 1, 0}, 4);
    DrawWatcher* behind = MakeBox("Behind", {0, 1, -30}, 0);
    camera->cullingMask = ~(1 << 4);
    Tick();

    EXPECT_EQ(onDefault->seenBy, std::vector<std::string>{"Main"});
    EXPECT_TRUE(onHidden->seenBy.empty());
    EXPECT_TRUE(behind->seenBy.empty());
    const RenderStats& stats = RenderSystem::Get().Stats();
    EXPECT_EQ(stats.visibleRenderers, 1);
    EXPECT_EQ(stats.culledRenderers, 1);
    EXPECT_FALSE(onHidden->GetComponent<MeshRenderer>()->IsVisible());
    EXPECT_TRUE(onDefault->GetComponent<MeshRenderer>()->IsVisible());

    // A camera that takes only layer 4 sees the hidden box and not the other.
    Camera* layerCamera = MakeCamera("Layer4", {0, 1, -10});
    layerCamera->cullingMask = 1 << 4;
    Tick();
    EXPECT_EQ(onHidden->seenBy, std::vector<std::string>{"Layer4"});
    EXPECT_EQ(onDefault->seenBy.size(), 2u);
}

TEST_F(CameraTest, CamerasDrawInDepthOrderAndDisabledOnesOnlyOnRequest) {
    Camera* late = MakeCamera("Late", {0, 1, -10});
    late->depth = 5;
    Camera* early = MakeCamera("Early", {0, 1, -10});
    early->depth = -1;
    Camera* off = MakeCamera("Off", {0, 1, -10});
    off->SetEnabled(false);
    DrawWatcher* box = MakeBox("Box", {0, 1, 0});
    Tick();
    EXPECT_EQ(box->seenBy, (std::vector<std::string>{"Early", "Late"}));
    EXPECT_EQ(Camera::AllCameras().size(), 2u);

    box->seenBy.clear();
    off->Render();
    EXPECT_EQ(box->seenBy, std::vector<std::string>{"Off"});
    EXPECT_EQ(Camera::Current(), nullptr);
}

TEST_F(CameraTest, CameraRenderedFromTheHookBeforeDrawing) {
    Camera* main = MakeCamera("Main", {0, 2, -10});
    Camera* hidden = MakeCamera("Mirror Camera", {0, 0, 0});
    hidden->SetEnabled(false);
    hidden->targetTexture = std::make_shared<RenderTexture>(256, 256, 16);
    DrawWatcher* box = MakeBox("Box", {0, 1, 0});
    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor");
    auto* probe = floor->AddComponent<MirrorProbe>();
    probe->hidden = hidden;
    Tick();

    // The main camera saw the floor and drew the mirror camera from its hook; that camera saw
    // the box above the floor, and the main camera was current again once it returned.
    EXPECT_EQ(probe->currentDuringRender, std::vector<std::string>{"Main"});
    // Hooks run in the order the renderers came to life: the box's first, then the floor's.
    EXPECT_EQ(box->seenBy, (std::vector<std::string>{"Main", "Mirror Camera"}));
    EXPECT_EQ(RenderSystem::Get().Stats().cameraPasses, 2);
    EXPECT_FALSE(RenderSettings::InvertCulling());
    EXPECT_EQ(Camera::Current(), nullptr);
    (void)main;
}

TEST_F(CameraTest, SceneLightingSettingsLastAsLongAsTheirScene) {
    const Color defaults = RenderSettings::AmbientLight();
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "World", "components": [
        {"type": "LightingSettings", "fields": {"ambientLight": [0.5, 0.4, 0.3, 1]}}]}]})"));
    EXPECT_FLOAT_EQ(RenderSettings::AmbientLight().g, 0.4f);
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Empty"}]})", "Next"));
    EXPECT_FLOAT_EQ(RenderSettings::AmbientLight().g, defaults.g);
    EXPECT_NE(RenderSettings::Skybox(), nullptr);
}

TEST_F(CameraTest, TargetTextureSetsTheViewSize) {
    Camera* camera = MakeCamera("Mirror", {0, 0, 0});
    EXPECT_NEAR(camera->Aspect(), 1280.0f / 720.0f, 1e-5f);
    camera->targetTexture = std::make_shared<RenderTexture>(256, 128, 16);
    EXPECT_EQ(camera->PixelWidth(), 256);
    EXPECT_EQ(camera->PixelHeight(), 128);
    EXPECT_NEAR(camera->Aspect(), 2.0f, 1e-6f);
    EXPECT_EQ(camera->targetTexture->Depth(), 16);
    camera->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(camera->PixelWidth(), 128);
}

}  // namespace
}  // namespace redline::test

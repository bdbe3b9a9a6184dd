// The planar mirror without a window: a floor with a Reflection under a camera, a few frames.
// The mirror camera's view is the source's mirrored in the floor, its oblique near plane keeps
// what lies below the floor out, the pass draws with culling swapped and the lights per vertex
// (both put back after), texture sizes follow the quality, and the hidden cameras come and go
// with the cameras and the surface.

#include "platform/render/reflection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

/// Writes down, for each camera that draws its object, whether culling was swapped and how many
/// lights were lit per pixel at that moment.
class PassWatcher : public Behaviour {
    REDLINE_COMPONENT(PassWatcher)
    struct Seen {
        std::string camera;
        bool invertCulling;
        int pixelLights;
    };
    std::vector<Seen> seen;
    void OnBeforeRender(Camera& camera) override {
        seen.push_back({camera.GetGameObject().Name(), RenderSettings::InvertCulling(),
                        QualitySettings::PixelLightCount()});
    }
    bool SeenBy(const Camera* camera) const {
        for (const Seen& s : seen)
            if (camera && s.camera == camera->GetGameObject().Name()) return true;
        return false;
    }
};

void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, float tolerance = 1e-4f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), tolerance) << "element (" << r << ", " << c << ")";
}

class ReflectionTest : public EngineTest {
protected:
    Camera* MakeCamera(const std::string& name, Vector3 position, Vector3 euler) {
        GameObject* o = CreateGameObject(name);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
    /// A reflective floor at height `y` (a 10 m plane with the mirror shader).
    Reflection* MakeFloor(float y, const std::string& name = "Floor") {
        GameObject* floor = CreatePrimitive(PrimitiveType::Plane, name);
        floor->GetTransform().SetPosition({0, y, 0});
        floor->GetComponent<MeshRenderer>()->SetSharedMaterial(
            std::make_shared<Material>(Shader::Find("Reflective/Surface")));
        return floor->AddComponent<Reflection>();
    }
    PassWatcher* MakeBox(const std::string& name, Vector3 position, int layer = 0) {
        GameObject* o = CreatePrimitive(PrimitiveType::Box, name);
        o->GetTransform().SetPosition(position);
        o->SetLayer(layer);
        return o->AddComponent<PassWatcher>();
    }
};

TEST_F(ReflectionTest, ReflectionMatrixMirrorsInThePlane) {
    // The floor y = 1 and a tilted plane through (1, 2, 3): points swap sides at equal distance,
    // points on the plane stay, and mirroring twice gives the point back.
    const Vector3 tilted = Vector3{1, 2, -1}.Normalized();
    for (const Vector4 plane :
         {Vector4{0, 1, 0, -1}, Vector4{tilted, -Vector3::Dot(tilted, Vector3{1, 2, 3})}}) {
        const Vector3 n{plane.x, plane.y, plane.z};
        const Matrix4x4 r = Reflection::CalculateReflectionMatrix(plane);
        const Vector3 p{0.5f, 4.0f, -2.0f};
        const float distance = Vector3::Dot(n, p) + plane.w;
        const Vector3 mirrored = r.MultiplyPoint3x4(p);
        EXPECT_NEAR(Vector3::Distance(mirrored, p - n * (2 * distance)), 0, 1e-4f);
        const Vector3 onPlane = p - n * distance;
        EXPECT_NEAR(Vector3::Distance(r.MultiplyPoint3x4(onPlane), onPlane), 0, 1e-4f);
        ExpectNear(r * r, Matrix4x4::Identity());
    }
    // The floor's matrix worked out by hand: y -> 2 - y.
    const Matrix4x4 floor = Reflection::CalculateReflectionMatrix({0, 1, 0, -1});
    EXPECT_FLOAT_EQ(floor(1, 1), -1);
    EXPECT_FLOAT_EQ(floor(1, 3), 2);
    EXPECT_FLOAT_EQ(floor(0, 0), 1);
    EXPECT_FLOAT_EQ(floor(2, 2), 1);
}

TEST_F(ReflectionTest, MirrorCameraSeesTheMirroredViewClippedAtTheFloor) {
    Camera* camera = MakeCamera("Main", {1, 3, -6}, {20, 10, 0});
    Reflection* mirror = MakeFloor(1.0f);
    Tick();

    Camera* hidden = mirror->ReflectionCameraFor(*camera);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->Enabled());
    EXPECT_EQ(hidden->GetGameObject().Name().rfind("Mirror Refl Camera id", 0), 0u);
    EXPECT_EQ(hidden->targetTexture, mirror->m_ReflectionTexture);

    // The mirror plane is the floor pushed up by the clip offset.
    const float planeY = 1.0f + mirror->m_ClipPlaneOffset;
    const Matrix4x4 reflection = Reflection::CalculateReflectionMatrix({0, 1, 0, -planeY});
    ExpectNear(hidden->WorldToCameraMatrix(), camera->WorldToCameraMatrix() * reflection);
    // What the mirror camera shows of a point is what the camera would show of its mirror image.
    const Vector3 p{0.3f, 1.8f, 2.0f};
    const Vector3 image{p.x, 2 * planeY - p.y, p.z};
    const Vector3 a = hidden->WorldToCameraMatrix().MultiplyPoint3x4(p);
    const Vector3 b = camera->WorldToCameraMatrix().MultiplyPoint3x4(image);
    EXPECT_NEAR(Vector3::Distance(a, b), 0, 1e-4f);

    // The near plane is the mirror plane: in the mirror camera's space it holds the floor point
    // (0, planeY, 0) and faces up, and the projection is the camera's made oblique with it.
    const Vector4 clip =
        mirror->CameraSpacePlane(hidden->WorldToCameraMatrix(), {0, 1, 0}, {0, 1, 0}, 1.0f);
    const Vector3 floorPoint = hidden->WorldToCameraMatrix().MultiplyPoint3x4({0, planeY, 0});
    EXPECT_NEAR(Vector3::Dot({clip.x, clip.y, clip.z}, floorPoint) + clip.w, 0, 1e-4f);
    ExpectNear(hidden->ProjectionMatrix(), camera->CalculateObliqueMatrix(clip));
    // So points above the floor pass the near plane and points below it do not.
    auto nearPlaneSide = [&](Vector3 world) {
        const Vector4 c = hidden->ProjectionMatrix() *
                          (hidden->WorldToCameraMatrix() * Vector4{world, 1.0f});
        return c.z + c.w;  // >= 0 inside the near plane
    };
    EXPECT_GT(nearPlaneSide({0, 1.5f, 2}), 0);
    EXPECT_LT(nearPlaneSide({0, 0.9f, 2}), 0);
    EXPECT_LT(nearPlaneSide({0, 1.0f, 2}), 0) << "the floor itself stays out of its mirror";

    // Between draws the hidden camera waits at the source camera's own position.
    EXPECT_NEAR(Vector3::Distance(hidden->GetTransform().Position(),
                                  camera->GetTransform().Position()),
                0, 1e-4f);
    EXPECT_FLOAT_EQ(hidden->fieldOfView, camera->fieldOfView);
    EXPECT_FLOAT_EQ(hidden->Aspect(), camera->Aspect());
}

TEST_F(ReflectionTest, MirrorPassSwapsCullingAndDimsLightsThenPutsThemBack) {
    QualitySettings::SetQualityLevel(3);
    const int pixelLights = QualitySettings::PixelLightCount();
    ASSERT_GT(pixelLights, 0);
    Camera* camera = MakeCamera("Main", {0, 3, -8}, {15, 0, 0});
    PassWatcher* box = MakeBox("Box", {0, 1, 0});
    Reflection* mirror = MakeFloor(0.0f);
    Tick();

    // The box comes to life before the floor, so the camera's own look at it comes first.
    ASSERT_EQ(box->seen.size(), 2u);
    EXPECT_EQ(box->seen[0].camera, "Main");
    EXPECT_FALSE(box->seen[0].invertCulling);
    EXPECT_EQ(box->seen[0].pixelLights, pixelLights);
    EXPECT_EQ(box->seen[1].camera, mirror->ReflectionCameraFor(*camera)->GetGameObject().Name());
    EXPECT_TRUE(box->seen[1].invertCulling);
    EXPECT_EQ(box->seen[1].pixelLights, 0);
    EXPECT_FALSE(RenderSettings::InvertCulling());
    EXPECT_EQ(QualitySettings::PixelLightCount(), pixelLights);
    EXPECT_FALSE(Reflection::s_InsideRendering);

    // With the pixel-light switch off the mirror keeps the scene's lights.
    box->seen.clear();
    mirror->m_DisablePixelLights = false;
    Tick();
    ASSERT_EQ(box->seen.size(), 2u);
    EXPECT_EQ(box->seen[1].pixelLights, pixelLights);
    EXPECT_EQ(RenderSystem::Get().Stats().cameraPasses, 2);
}

TEST_F(ReflectionTest, TextureSizeFollowsTheQuality) {
    const std::pair<ReflectionQuality, int> sizes[] = {
        {ReflectionQuality::Low, 256}, {ReflectionQuality::Medium, 512}, {ReflectionQuality::High, 1024}};
    for (auto [quality, size] : sizes) EXPECT_EQ(Reflection::TextureSizeFor(quality), size);

    MakeCamera("Main", {0, 3, -8}, {15, 0, 0});
    Reflection* mirror = MakeFloor(0.0f);
    EXPECT_EQ(mirror->reflectionQuality, ReflectionQuality::Low);
    Tick();
    ASSERT_NE(mirror->m_ReflectionTexture, nullptr);
    EXPECT_EQ(mirror->m_ReflectionTexture->Width(), 256);
    EXPECT_EQ(mirror->m_ReflectionTexture->Height(), 256);
    EXPECT_EQ(mirror->m_ReflectionTexture->Depth(), 16);
    EXPECT_TRUE(mirror->m_ReflectionTexture->isPowerOfTwo);
    EXPECT_EQ(mirror->m_ReflectionTexture->name,
              "__MirrorReflection" + std::to_string(mirror->Id().index));
    EXPECT_EQ(
        mirror->GetComponent<MeshRenderer>()->SharedMaterial()->GetTexture("_ReflectionTex"),
        mirror->m_ReflectionTexture);

    // The same size keeps the texture; a new quality replaces it at the next draw.
    const std::shared_ptr<RenderTexture> first = mirror->m_ReflectionTexture;
    Tick();
    EXPECT_EQ(mirror->m_ReflectionTexture, first);
    mirror->reflectionQuality = ReflectionQuality::High;
    EXPECT_EQ(mirror->m_ReflectionTexture, first);
    Tick();
    EXPECT_NE(mirror->m_ReflectionTexture, first);
    EXPECT_EQ(mirror->m_TextureSize, 1024);
    EXPECT_EQ(mirror->m_OldReflectionTextureSize, 1024);
    EXPECT_EQ(mirror->m_ReflectionTexture->Width(), 1024);
    EXPECT_EQ(
        mirror->GetComponent<MeshRenderer>()->SharedMaterial()->GetTexture("_ReflectionTex"),
        mirror->m_ReflectionTexture);

    // Following the graphics level: Low, Medium, High, and Ultra draws High.
    mirror->followQualityLevel = true;
    const int expected[] = {256, 512, 1024, 1024};
    for (int level = 0; level < 4; ++level) {
        QualitySettings::SetQualityLevel(level);
        Tick();
        EXPECT_EQ(mirror->m_ReflectionTexture->Width(), expected[level])
            << QualitySettings::Current().name;
        EXPECT_EQ(mirror->reflectionQuality, Reflection::QualityForLevel(level));
    }
}

TEST_F(ReflectionTest, EachCameraGetsItsOwnMirrorCameraSharingTheTexture) {
    Camera* first = MakeCamera("First", {0, 3, -8}, {15, 0, 0});
    Camera* second = MakeCamera("Second", {4, 2, -6}, {10, -30, 0});
    second->depth = 1;
    Reflection* mirror = MakeFloor(0.0f);
    Tick();
    Camera* a = mirror->ReflectionCameraFor(*first);
    Camera* b = mirror->ReflectionCameraFor(*second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->targetTexture, b->targetTexture);
    EXPECT_EQ(mirror->m_ReflectionCameras.size(), 2u);
    EXPECT_EQ(RenderSystem::Get().Stats().cameraPasses, 4);
    // Frames later the same hidden cameras serve.
    Tick(3);
    EXPECT_EQ(mirror->ReflectionCameraFor(*first), a);
    EXPECT_EQ(mirror->m_ReflectionCameras.size(), 2u);

    // A camera that goes takes its hidden camera with it at the next draw.
    const Ref<Camera> secondMirror = b;
    DestroyNow(&second->GetGameObject());
    Tick(2);
    EXPECT_EQ(mirror->m_ReflectionCameras.size(), 1u);
    EXPECT_FALSE(secondMirror);
    EXPECT_EQ(FindAll<Camera>(true).size(), 2u);  // the first camera and its mirror
}

TEST_F(ReflectionTest, WaterLayerAndUnlistedLayersStayOutOfTheMirror) {
    Camera* camera = MakeCamera("Main", {0, 3, -8}, {15, 0, 0});
    PassWatcher* plain = MakeBox("Plain", {-2, 1, 0});
    PassWatcher* water = MakeBox("Water", {0, 1, 0}, 4);
    PassWatcher* racer = MakeBox("Racer", {2, 1, 0}, 9);
    Reflection* mirror = MakeFloor(0.0f);
    Tick();
    Camera* hidden = mirror->ReflectionCameraFor(*camera);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(plain->SeenBy(hidden));
    EXPECT_TRUE(racer->SeenBy(hidden));
    EXPECT_FALSE(water->SeenBy(hidden)) << "layer 4 even though every layer is asked for";
    EXPECT_TRUE(water->SeenBy(camera));

    // Only the listed layers.
    mirror->m_ReflectLayers = 1 << 9;
    for (PassWatcher* w : {plain, water, racer}) w->seen.clear();
    Tick();
    EXPECT_FALSE(plain->SeenBy(hidden));
    EXPECT_TRUE(racer->SeenBy(hidden));
    EXPECT_EQ(hidden->cullingMask, 1 << 9);
}

TEST_F(ReflectionTest, MirrorsFacingEachOtherDoNotRecurse) {
    // A floor and a ceiling mirror, each in the other's view: each camera draws one mirror pass
    // per surface and no surface renders its mirror from inside the other's.
    MakeCamera("Main", {0, 2, -8}, {0, 0, 0});
    MakeFloor(0.0f, "Floor");
    Reflection* ceiling = MakeFloor(4.0f, "Ceiling");
    ceiling->GetTransform().SetEulerAngles({180, 0, 0});
    Tick();
    EXPECT_EQ(RenderSystem::Get().Stats().cameraPasses, 3);
    EXPECT_FALSE(Reflection::s_InsideRendering);
}

TEST_F(ReflectionTest, SkippedWhenTheSurfaceCannotDraw) {
    Camera* camera = MakeCamera("Main", {0, 3, -8}, {15, 0, 0});
    Reflection* mirror = MakeFloor(0.0f);
    auto* renderer = mirror->GetComponent<MeshRenderer>();
    // No material: nothing to hand a texture to.
    auto material = renderer->SharedMaterial();
    renderer->materials.clear();
    Tick();
    EXPECT_EQ(mirror->ReflectionCameraFor(*camera), nullptr);
    EXPECT_EQ(mirror->m_ReflectionTexture, nullptr);
    // A material without the slot still gets the mirror drawn, but keeps no texture.
    auto plain = std::make_shared<Material>(Shader::Find("Standard"));
    renderer->SetSharedMaterial(plain);
    Tick();
    EXPECT_NE(mirror->ReflectionCameraFor(*camera), nullptr);
    EXPECT_EQ(plain->GetTexture("_ReflectionTex"), nullptr);
    renderer->SetSharedMaterial(material);

    // A headless run of the game draws no passes: no hooks, no mirror.
    Reflection* other = MakeFloor(-1.0f, "Other");
    RenderSystem::Get().SetPassesWithoutWindow(false);
    Tick(3);
    EXPECT_EQ(other->m_ReflectionTexture, nullptr);
    EXPECT_TRUE(other->m_ReflectionCameras.empty());
}

TEST_F(ReflectionTest, DisablingTheMirrorFreesItsCamerasAndTexture) {
    Camera* camera = MakeCamera("Main", {0, 3, -8}, {15, 0, 0});
    Reflection* mirror = MakeFloor(0.0f);
    Tick();
    ASSERT_NE(mirror->ReflectionCameraFor(*camera), nullptr);
    const Ref<Camera> hidden = mirror->ReflectionCameraFor(*camera);
    auto material = mirror->GetComponent<MeshRenderer>()->SharedMaterial();

    mirror->SetEnabled(false);
    EXPECT_FALSE(hidden) << "destroyed at once";
    EXPECT_TRUE(mirror->m_ReflectionCameras.empty());
    EXPECT_EQ(mirror->m_ReflectionTexture, nullptr);
    EXPECT_EQ(mirror->m_OldReflectionTextureSize, 0);
    EXPECT_EQ(material->GetTexture("_ReflectionTex"), nullptr);
    Tick();
    EXPECT_EQ(RenderSystem::Get().Stats().cameraPasses, 1);

    // Back on, it makes them again; and a scene change tears it all down without trouble.
    mirror->SetEnabled(true);
    Tick();
    EXPECT_NE(mirror->ReflectionCameraFor(*camera), nullptr);
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Empty"}]})", "Next"));
    Tick();
    EXPECT_EQ(FindAll<Camera>(true).size(), 0u);
}

TEST_F(ReflectionTest, SceneFileSetsTheMirrorFields) {
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Floor", "components": [
        {"type": "MeshFilter", "fields": {"mesh": {"asset": "Plane"}}},
        {"type": "MeshRenderer"},
        {"type": "Reflection", "fields": {"reflectionQuality": "Medium", "followQualityLevel": true,
            "m_DisablePixelLights": false, "m_ClipPlaneOffset": 0.05, "m_ReflectLayers": 513}}]}]})"));
    auto* mirror = FindByName("Floor")->GetComponent<Reflection>();
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->reflectionQuality, ReflectionQuality::Medium);
    EXPECT_TRUE(mirror->followQualityLevel);
    EXPECT_FALSE(mirror->m_DisablePixelLights);
    EXPECT_FLOAT_EQ(mirror->m_ClipPlaneOffset, 0.05f);
    EXPECT_EQ(mirror->m_ReflectLayers, 513);
    // Defaults of a fresh one.
    const Reflection& fresh = *CreateGameObject("Fresh")->AddComponent<Reflection>();
    EXPECT_EQ(fresh.reflectionQuality, ReflectionQuality::Low);
    EXPECT_FALSE(fresh.followQualityLevel);
    EXPECT_TRUE(fresh.m_DisablePixelLights);
    EXPECT_EQ(fresh.m_TextureSize, 256);
    EXPECT_FLOAT_EQ(fresh.m_ClipPlaneOffset, 0.02f);
    EXPECT_EQ(fresh.m_ReflectLayers, -1);
    EXPECT_EQ(fresh.m_OldReflectionTextureSize, 0);
}

}  // namespace
}  // namespace redline::test

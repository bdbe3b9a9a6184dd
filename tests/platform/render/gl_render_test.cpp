// Drawing for real through OpenGL: a small scene read back pixel by pixel, a camera drawing
// into a render texture, the window's events and a game pad in a windowed run, and the
// `redline --screenshot` option. Where no display is named, SDL's off-screen driver draws
// through Mesa's software OpenGL, so these run on CI machines without Xvfb too.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>

#include "platform/sdl/sdl_events.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/reflection.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "support/engine_fixture.h"
#include "support/gl_window.h"
#include "support/leak_check.h"

namespace redline::test {
namespace {

bool Near(Color32 c, int r, int g, int b, int tolerance = 12) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

std::string Describe(Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

/// A floor mirror: when a camera is about to draw the floor, a hidden camera draws the scene
/// mirrored in it (only what lies above it) into a texture the floor's material samples.
class FloorMirror : public Behaviour {
    REDLINE_COMPONENT(FloorMirror)
    Camera* hidden = nullptr;
    bool inside = false;
    void OnBeforeRender(Camera& camera) override {
        if (inside || !hidden) return;
        inside = true;
        const Matrix4x4 mirror = Matrix4x4::Scale({1, -1, 1});
        hidden->fieldOfView = camera.fieldOfView;
        hidden->SetAspect(camera.Aspect());
        hidden->GetTransform().SetPosition(
            mirror.MultiplyPoint3x4(camera.GetTransform().Position()));
        hidden->SetWorldToCameraMatrix(camera.WorldToCameraMatrix() * mirror);
        const Matrix4x4 m = hidden->WorldToCameraMatrix();
        const Vector3 point = m.MultiplyPoint3x4(Vector3::Zero());
        const Vector3 normal = m.MultiplyVector(Vector3::Up()).Normalized();
        hidden->SetProjectionMatrix(
            camera.CalculateObliqueMatrix({normal, -Vector3::Dot(point, normal)}));
        RenderSettings::SetInvertCulling(true);
        hidden->Render();
        RenderSettings::SetInvertCulling(false);
        GetComponent<MeshRenderer>()->SharedMaterial()->SetTexture("_ReflectionTex",
                                                                   hidden->targetTexture);
        inside = false;
    }
};

class GlRenderTest : public EngineTest {
protected:
    LeakCheckPause pause_;
    void SetUp() override {
        UseOffscreenDriverWithoutDisplay();
        WindowSettings settings;
        settings.width = 320;
        settings.height = 240;
        settings.vsync = false;
        settings.title = "Redline render test";
        LogCapture quiet;
        if (!RenderSystem::Get().OpenWindow(settings)) {
            std::string why;
            for (const auto& line : quiet.Lines()) why += line.text + "; ";
            why = "No OpenGL 3.3 window could be made here (" + why +
                  "scripts/setup installs Mesa's software OpenGL)";
            if (GlRequired()) FAIL() << why;
            GTEST_SKIP() << why;
        }
    }

    void TearDown() override { engine.reset(); }

    Camera* MakeCamera(Vector3 position) {
        GameObject* o = CreateGameObject("Camera");
        o->GetTransform().SetPosition(position);
        return o->AddComponent<Camera>();
    }
    GameObject* MakeBox(Vector3 position, Vector3 scale, std::shared_ptr<Material> material) {
        GameObject* o = CreatePrimitive(PrimitiveType::Box);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetLocalScale(scale);
        o->GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return o;
    }
    /// The captured pixel at a world point (screen y counts from the bottom, images from the
    /// top).
    Color32 PixelAt(const Image& image, const Camera& camera, Vector3 world) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        return image.At(static_cast<int>(s.x), image.height - 1 - static_cast<int>(s.y));
    }
};

TEST_F(GlRenderTest, BoxSeeThroughBoxAndSkyShowTheirColours) {
    // With white ambient light and no lamps a lit surface shows its colour as it is.
    RenderSettings::SetAmbientLight(Color::White());
    Camera* camera = MakeCamera({0, 0, -10});
    auto red = std::make_shared<Material>(Shader::Find("Standard"));
    red->color = {1, 0, 0, 1};
    auto glass = std::make_shared<Material>(Shader::Find("Transparent/Diffuse"));
    glass->color = {0, 0, 1, 0.5f};
    MakeBox({-1.5f, 0, 0}, {2, 2, 2}, red);
    // One see-through pane over the red box's right half, another over the sky.
    MakeBox({-1.0f, 0, -3}, {1, 1, 0.1f}, glass);
    MakeBox({2.5f, 2.0f, -3}, {1, 1, 0.1f}, glass);

    RenderSystem::Get().CaptureNextFrame();
    Tick();
    const Image* image = RenderSystem::Get().LastCapture();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, Screen::Width());

    const Color32 box = PixelAt(*image, *camera, {-2.2f, -0.5f, -1});
    EXPECT_TRUE(Near(box, 255, 0, 0)) << "opaque box " << Describe(box);
    const Color32 overBox = PixelAt(*image, *camera, {-1.0f, 0, -3});
    EXPECT_TRUE(Near(overBox, 128, 0, 128, 16)) << "half blue over red " << Describe(overBox);
    const Color32 sky = PixelAt(*image, *camera, {0, 4.5f, 0});
    EXPECT_GT(sky.b, sky.r) << "sky " << Describe(sky);
    EXPECT_GT(sky.b, 150) << "sky " << Describe(sky);
    const Color32 overSky = PixelAt(*image, *camera, {2.5f, 2.0f, -3});
    EXPECT_NEAR(overSky.r, sky.r / 2, 16) << "half blue over the sky " << Describe(overSky);
    EXPECT_NEAR(overSky.b, (sky.b + 255) / 2, 16) << "half blue over the sky " << Describe(overSky);

    TempDir dir;
    EXPECT_TRUE(image->SavePng(dir / "frame.png"));
    int w = 0, h = 0, n = 0;
    stbi_uc* png = stbi_load((dir / "frame.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, image->width);
    EXPECT_EQ(h, image->height);
    stbi_image_free(png);
}

TEST_F(GlRenderTest, MirrorCameraDrawnFromTheHookShowsOnTheFloor) {
    RenderSettings::SetAmbientLight(Color::White());
    Camera* camera = MakeCamera({0, 2, -8});
    camera->GetTransform().SetEulerAngles({10, 0, 0});
    auto red = std::make_shared<Material>(Shader::Find("Standard"));
    red->color = {1, 0, 0, 1};
    MakeBox({0, 1, 0}, {2, 2, 2}, red);
    // Something below the floor must not show in the mirror: the oblique near plane clips it.
    auto green = std::make_shared<Material>(Shader::Find("Standard"));
    green->color = {0, 1, 0, 1};
    MakeBox({3, -1.5f, 0}, {1, 1, 1}, green);

    auto mirrorMaterial = std::make_shared<Material>(Shader::Find("Reflective/Surface"));
    mirrorMaterial->color = {0.2f, 0.2f, 0.2f, 1};
    mirrorMaterial->SetFloat("_ReflectionStrength", 1.0f);
    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor");
    floor->GetComponent<MeshRenderer>()->SetSharedMaterial(mirrorMaterial);
    Camera* hidden = MakeCamera({0, 0, 0});
    hidden->SetEnabled(false);
    hidden->targetTexture = std::make_shared<RenderTexture>(256, 256, 16);
    floor->AddComponent<FloorMirror>()->hidden = hidden;

    RenderSystem::Get().CaptureNextFrame();
    Tick();
    const Image* image = RenderSystem::Get().LastCapture();
    ASSERT_NE(image, nullptr);
    // The box's mirror image lies where the box seems to stand below the floor.
    const Color32 mirrored = PixelAt(*image, *camera, {0, -0.6f, 0});
    EXPECT_GT(mirrored.r, 200) << "the box in the mirror " << Describe(mirrored);
    EXPECT_LT(mirrored.g, 60) << "the box in the mirror " << Describe(mirrored);
    // Where the green box below the floor would show, the floor mirrors the sky instead.
    const Color32 clipped = PixelAt(*image, *camera, {3, 0, 0});
    EXPECT_GT(clipped.b, clipped.g) << "nothing below the mirror " << Describe(clipped);
}

TEST_F(GlRenderTest, ReflectiveFloorShowsWhatStandsAboveItTheRightWayOut) {
    RenderSettings::SetAmbientLight(Color::White());
    Camera* camera = MakeCamera({0, 4, -8});
    camera->GetTransform().SetEulerAngles({20, 0, 0});
    auto colour = [](Color c) {
        auto m = std::make_shared<Material>(Shader::Find("Standard"));
        m->color = c;
        return m;
    };
    MakeBox({0, 1, 0}, {1.5f, 2, 1.5f}, colour({1, 0, 0, 1}));
    MakeBox({0, -1.5f, 3}, {1, 1, 1}, colour({1, 1, 0, 1}));  // below the floor
    // Two one-sided sheets over the floor: one faces up (the camera sees it, its mirror image
    // shows its back), one faces down (the camera sees its back, its mirror image its face).
    // Were culling not swapped in the mirror, the floor would show the wrong one.
    auto sheet = [&](Vector3 position, float pitch, Color c) {
        GameObject* o = CreatePrimitive(PrimitiveType::Plane);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles({pitch, 0, 0});
        o->GetTransform().SetLocalScale({0.12f, 1, 0.12f});
        o->GetComponent<MeshRenderer>()->SetSharedMaterial(colour(c));
    };
    sheet({-2.5f, 1.5f, 0}, 0, {0, 0, 1, 1});
    sheet({2.5f, 1.5f, 0}, 180, {0, 1, 0, 1});

    auto mirrorMaterial = std::make_shared<Material>(Shader::Find("Reflective/Surface"));
    mirrorMaterial->color = {0.2f, 0.2f, 0.2f, 1};
    mirrorMaterial->SetFloat("_ReflectionStrength", 1.0f);
    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor");
    floor->GetTransform().SetLocalScale({3, 1, 3});
    floor->GetComponent<MeshRenderer>()->SetSharedMaterial(mirrorMaterial);
    auto* mirror = floor->AddComponent<Reflection>();
    mirror->reflectionQuality = ReflectionQuality::Medium;

    RenderSystem::Get().CaptureNextFrame();
    Tick();
    const Image* image = RenderSystem::Get().LastCapture();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(mirror->m_ReflectionTexture, nullptr);
    EXPECT_EQ(mirror->m_ReflectionTexture->Width(), 512);
    // The red box stands on its mirror image.
    const Color32 box = PixelAt(*image, *camera, {0, -1.0f, 0});
    EXPECT_TRUE(Near(box, 255, 0, 0, 40)) << "the box in the mirror " << Describe(box);
    // The yellow box under the floor is clipped out of the mirror: the floor shows the sky.
    const Color32 clipped = PixelAt(*image, *camera, {0, 1.5f, 3});
    EXPECT_GT(clipped.b, clipped.r) << "nothing below the mirror " << Describe(clipped);
    // The camera sees the blue sheet's face; its mirror image shows the back, which is culled.
    const Color32 blue = PixelAt(*image, *camera, {-2.5f, 1.5f, 0});
    EXPECT_TRUE(Near(blue, 0, 0, 255, 40)) << "the upward sheet itself " << Describe(blue);
    const Color32 blueMirrored = PixelAt(*image, *camera, {-2.5f, -1.5f, 0});
    EXPECT_FALSE(Near(blueMirrored, 0, 0, 255, 60)) << "its back in the mirror " << Describe(blueMirrored);
    // The green sheet is seen from behind (culled) but its face shows in the mirror.
    const Color32 green = PixelAt(*image, *camera, {2.5f, 1.5f, 0});
    EXPECT_LT(green.g, 200) << "the downward sheet from above " << Describe(green);
    const Color32 greenMirrored = PixelAt(*image, *camera, {2.5f, -1.5f, 0});
    EXPECT_TRUE(Near(greenMirrored, 0, 255, 0, 40)) << "its face in the mirror " << Describe(greenMirrored);
    EXPECT_FALSE(RenderSettings::InvertCulling());

    // A polished floor: with a Fresnel bias the mirror fades to a quarter where the camera looks
    // straight down on it.
    mirrorMaterial->SetFloat("_FresnelBias", 0.25f);
    camera->GetTransform().SetPosition({0, 8, -1.5f});
    camera->GetTransform().SetEulerAngles({80, 0, 0});
    RenderSystem::Get().CaptureNextFrame();
    Tick();
    image = RenderSystem::Get().LastCapture();
    ASSERT_NE(image, nullptr);
    const Color32 steep = PixelAt(*image, *camera, {2.5f, -1.5f, 0});
    EXPECT_LT(steep.g, 150) << "mostly floor when seen from above " << Describe(steep);
    EXPECT_GT(steep.g, steep.r + 30) << "but the mirror still shows " << Describe(steep);
}

TEST_F(GlRenderTest, CameraDrawsIntoARenderTextureWithDepth) {
    Camera* camera = MakeCamera({0, 0, -5});
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 1, 0, 1};
    auto target = std::make_shared<RenderTexture>(64, 64, 16);
    camera->targetTexture = target;
    auto yellow = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    yellow->color = {1, 1, 0, 1};
    auto magenta = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    magenta->color = {1, 0, 1, 1};
    MakeBox({0, 0, 0}, {1, 1, 1}, yellow);
    // Behind the yellow box and larger: the depth buffer keeps it behind.
    MakeBox({0, 0, 3}, {3, 3, 1}, magenta);
    Tick();

    Image pixels;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(*target, pixels));
    ASSERT_EQ(pixels.width, 64);
    EXPECT_TRUE(Near(pixels.At(32, 32), 255, 255, 0)) << Describe(pixels.At(32, 32));
    EXPECT_TRUE(Near(pixels.At(32, 23), 255, 0, 255)) << Describe(pixels.At(32, 23));
    EXPECT_TRUE(Near(pixels.At(1, 1), 0, 255, 0)) << Describe(pixels.At(1, 1));
}

TEST_F(GlRenderTest, WindowEventsAndAGamePadGoThroughTheOnePump) {
    // SDL drops pad events while the game's window lacks focus, and other tests' windows on the
    // same display may hold it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SdlEventPump& pump = engine->Service<SdlEventPump>();
    engine->Service<InputSystem>().OpenDevices(pump);
    int closeRequests = 0;
    RenderSystem::Get().closeRequested.Add([&] { ++closeRequests; });
    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) GTEST_SKIP() << "SDL has no virtual joysticks: " << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    Tick();
    EXPECT_EQ(Input::PadCount(), 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    Tick();
    EXPECT_TRUE(Input::GetButtonDown("Start"));
    EXPECT_EQ(closeRequests, 0);

    // F11 switches full screen on and off.
    const bool wasFull = Screen::FullScreen();
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.state = SDL_PRESSED;
    f11.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&f11);
    Tick();
    EXPECT_NE(Screen::FullScreen(), wasFull);
    SDL_PushEvent(&f11);
    Tick();
    EXPECT_EQ(Screen::FullScreen(), wasFull);

    // A resized window draws at its new size at once.
    SDL_SetWindowSize(RenderSystem::Get().GetWindow()->Handle(), 400, 300);
    RenderSystem::Get().CaptureNextFrame();
    Tick();
    ASSERT_NE(RenderSystem::Get().LastCapture(), nullptr);
    EXPECT_EQ(RenderSystem::Get().LastCapture()->width, Screen::Width());
    EXPECT_EQ(Screen::Width() * 3, Screen::Height() * 4);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = RenderSystem::Get().GetWindow()->Id();
    SDL_PushEvent(&close);
    Tick();
    EXPECT_EQ(closeRequests, 1);
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
}

TEST(ScreenshotOptionTest, RedlineWritesTheFrameAsked) {
    UseOffscreenDriverWithoutDisplay();
    TempDir dir;
    const char* bin = std::getenv("REDLINE_TEST_BINARY_DIR");
    // As above: the leak check of a sanitizer build cannot tell Mesa's allocations from ours.
    const std::string command =
        "LSAN_OPTIONS=detect_leaks=0 " + std::string(bin ? bin : "build/default") +
        "/redline --quiet --data-dir '" + dir.Path().string() + "' --scene Sandbox --screenshot '" +
        (dir / "shot.png").string() + "' --screenshot-frame 3 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1 &&
        output.find("cannot open the game window") != std::string::npos) {
        if (GlRequired()) FAIL() << "No OpenGL 3.3 window could be made here: " << output;
        GTEST_SKIP() << "No OpenGL 3.3 window could be made here: " << output;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    int w = 0, h = 0, n = 0;
    stbi_uc* png = stbi_load((dir / "shot.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr) << output;
    EXPECT_GT(w, 0);
    // The Sandbox shows sky over ground: the top row is bluer than the bottom row.
    const stbi_uc* top = png + (static_cast<size_t>(w) / 2) * 4;
    const stbi_uc* bottom = png + ((static_cast<size_t>(h) - 1) * w + w / 2) * 4;
    EXPECT_GT(top[2], bottom[2]);
    EXPECT_GT(bottom[1], bottom[2]) << "green ground";
    stbi_image_free(png);
}

}  // namespace
}  // namespace redline::test

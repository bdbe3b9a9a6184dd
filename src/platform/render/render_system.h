#pragma once
// RenderSystem: the engine's renderer. It keeps the cameras, renderers and lights that are
// enabled, simulates particle systems after the frame's updates, and in the engine's render step
// draws every enabled camera in depth order, then the overlay (the UI) on top.
//
// For each camera: renderers outside its culling mask or view volume are skipped; behaviours on
// each visible renderer's object get OnBeforeRender(camera) (once per object and camera); then the
// draws are sorted (opaque ones batched by material and mesh, transparent ones far to near) and
// drawn. Without a window the same work runs except the GL calls, so hooks fire, statistics count
// and component state reads the same.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/math/color.h"
#include "platform/render/draw_list.h"
#include "platform/render/overlay_canvas.h"
#include "platform/render/window.h"

union SDL_Event;

namespace redline {

class Camera;
class GlDevice;
class Light;
class Material;
class ParticleSystem;
class Renderer;
class RenderTexture;

/// What the last frame drew (counted the same with or without a window).
struct RenderStats {
    /// Camera passes drawn, including cameras rendered on request (reflections).
    int cameraPasses = 0;
    /// Draw calls: one per batch, transparent draw, sky and shadow batch.
    int drawCalls = 0;
    /// Distinct materials bound (opaque batches switch material only when it changes).
    int materialSwitches = 0;
    int triangles = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int shadowCasters = 0;
    /// Live particles after the frame's simulation.
    int particles = 0;
    /// Overlay triangles.
    int overlayTriangles = 0;
};

/// An image read back from the screen or a render texture: rows top first, 8-bit RGBA.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
    /// x from the left, y from the top.
    Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    /// Writes a PNG; false (with a log line) when it cannot.
    bool SavePng(const std::filesystem::path& file) const;
};

class RenderSystem : public EngineService {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;
    /// The current engine's renderer (made on first use).
    static RenderSystem& Get();

    /// Opens the game window with an OpenGL 3.3 context and starts drawing into it. False (with
    /// the reason logged) when there is no display or no suitable OpenGL.
    bool OpenWindow(const WindowSettings& settings = {});
    bool HasWindow() const { return device_ != nullptr; }
    /// Raised when the player closes the window or the desktop asks the program to quit; the
    /// app decides what quitting means.
    Event<> closeRequested;
    /// The window, or null.
    Window* GetWindow() const;

    int ScreenWidth() const;
    int ScreenHeight() const;
    void SetLogicalScreenSize(int width, int height);

    using OverlayHandler = std::function<void(OverlayCanvas&)>;
    /// Adds a handler that draws into the overlay every frame, after all cameras; handlers run by
    /// `order` (lower first, drawn below), then in the order added. Returns an id for removal.
    int AddOverlay(OverlayHandler handler, int order = 0);
    void RemoveOverlay(int id);
    /// What the overlay handlers drew in the last frame.
    const OverlayCanvas& Overlay() const { return overlay_; }

    /// Keeps a copy of the next frame's final image (after the overlay); read it with
    /// LastCapture() once that frame has rendered. Without a window nothing is captured.
    void CaptureNextFrame() { captureNext_ = true; }
    /// The last captured frame, or null.
    const Image* LastCapture() const { return capture_.width > 0 ? &capture_ : nullptr; }
    /// Reads a render texture's pixels (after it was drawn into); false without a window.
    bool ReadPixels(RenderTexture& texture, Image& out);

    /// The last rendered frame's counts.
    const RenderStats& Stats() const { return stats_; }

    /// Without a window, whether frames still go through culling, OnBeforeRender hooks and draw
    /// lists (for tests that read what would be drawn). On by default; a headless run of the
    /// game turns it off, since nobody can see the frames.
    void SetPassesWithoutWindow(bool on) { passesWithoutWindow_ = on; }
    bool PassesWithoutWindow() const { return passesWithoutWindow_; }
    /// Whether frames are drawn at all: into a window, or through the passes without one.
    bool DrawsFrames() const { return device_ || passesWithoutWindow_; }
    /// DrawsFrames() of the current engine's renderer, without making one; true when there is no
    /// engine or no renderer yet (a renderer starts out drawing). What only ever shows on the
    /// screen (scenery, the pixels of images, cameras, particles) can be left out or rest when
    /// this is false.
    static bool FramesDrawn();

    /// Enabled cameras on active objects, in drawing order (depth, then the order enabled).
    std::vector<Camera*> Cameras() const;
    /// The camera being drawn, or null outside drawing.
    Camera* CurrentCamera() const { return current_; }
    /// Draws one camera now (Camera::Render()).
    void RenderCamera(Camera& camera);

    void Register(Camera* camera);
    void Unregister(Camera* camera);
    void Register(Renderer* renderer);
    void Unregister(Renderer* renderer);
    void Register(Light* light);
    void Unregister(Light* light);

    void LateFrame() override;
    void Render() override;

    /// Scene-wide look, read through RenderSettings.
    struct Environment {
        Color ambientLight{0.2f, 0.2f, 0.25f, 1.0f};
        std::shared_ptr<Material> skybox;
        bool invertCulling = false;
    } environment;

private:
    CameraPass BuildPass(Camera& camera);
    std::vector<Renderer*> VisibleRenderers(Camera& camera, const Matrix4x4& viewProjection);
    void CallBeforeRender(const std::vector<Renderer*>& visible, Camera& camera);
    void CollectDraws(CameraPass& pass, const std::vector<Renderer*>& visible);
    void SetupLights(CameraPass& pass, const Camera& camera);
    void SetupShadows(CameraPass& pass, const Camera& camera, const Light& light);
    const Material* SkyFor(const Camera& camera);
    void CountPass(const CameraPass& pass);
    void DrawOverlay();
    void HandleWindowEvent(const SDL_Event& event);

    Engine& engine_;
    std::unique_ptr<GlDevice> device_;
    std::shared_ptr<RenderSystem*> eventToken_;
    std::vector<Camera*> cameras_;
    bool passesWithoutWindow_ = true;
    std::vector<Renderer*> renderers_;
    /// The same renderers, for asking whether one is still there without touching it.
    std::unordered_set<const Renderer*> registeredRenderers_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<Light*> lights_;
    Camera* current_ = nullptr;
    int renderDepth_ = 0;
    int logicalWidth_ = 1280;
    int logicalHeight_ = 720;

    struct OverlayEntry {
        int id;
        int order;
        OverlayHandler handler;
    };
    std::vector<OverlayEntry> overlays_;
    int nextOverlayId_ = 1;
    OverlayCanvas overlay_{1280, 720};

    bool captureNext_ = false;
    Image capture_;
    RenderStats stats_;
};

}  // namespace redline

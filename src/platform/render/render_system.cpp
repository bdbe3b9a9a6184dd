/*
 * Turns the registered cameras, renderers and lights into drawn frames. Render goes through the
 * cameras by depth; for each, BuildPass culls, runs the OnBeforeRender hooks, gathers draws and
 * sets up lights, then the pass is counted and given to the device. The overlay follows, then an
 * optional capture, then Present. Hooks can render further cameras and add or remove objects in
 * mid-frame, so the loops work on copies and check the registration lists before using a pointer.
 * Without a window the same path can run for its statistics, with the device calls skipped.
 */
#include "platform/render/render_system.h"

#include <SDL2/SDL.h>
#include <stb_image_write.h>

#include <algorithm>

#include "platform/sdl/sdl_events.h"
#include "platform/base/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/gl/gl_device.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/skybox.h"

namespace redline {
namespace {

/// Reflections may render cameras from inside OnBeforeRender; this bounds runaway nesting.
constexpr int kMaxRenderDepth = 4;

// Keeps the order of the remaining items, which the stable sorts use to break ties. An item that
// is not in the list changes nothing.
template <class T>
void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Shifting as unsigned brings in zeros even for the mask -1. The layer must be 0 to 31, as a wider
// shift is undefined.
bool InMask(int32_t mask, int layer) {
    return (static_cast<uint32_t>(mask) >> static_cast<uint32_t>(layer)) & 1u;
}

}  // namespace

bool Image::SavePng(const std::filesystem::path& file) const {
    if (width <= 0 || height <= 0) {
        Log::Error("No image to write to " + file.string());
        return false;
    }
    // Four channels of one byte each, so a row is width * 4 bytes and pixels must hold height such
    // rows.
    if (!stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4)) {
        Log::Error("Cannot write " + file.string());
        return false;
    }
    return true;
}

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {}

RenderSystem::~RenderSystem() {
    // The event handler is not removed here. Clearing the pointer it looks through keeps it from
    // calling into this object during teardown.
    if (eventToken_) *eventToken_ = nullptr;
    device_.reset();
}

RenderSystem& RenderSystem::Get() {
    return Engine::Current().Service<RenderSystem>();
}

// Also true when there is no engine or no render service yet; only an existing service that does
// not draw gives false.
bool RenderSystem::FramesDrawn() {
    const Engine* engine = Engine::CurrentOrNull();
    const RenderSystem* render = engine ? engine->FindService<RenderSystem>() : nullptr;
    return !render || render->DrawsFrames();
}

bool RenderSystem::OpenWindow(const WindowSettings& settings) {
    // A second call keeps the open window and ignores its settings, which also means the event
    // handler is added once.
    if (device_) return true;
    std::string error;
    device_ = GlDevice::Create(settings, error);
    if (!device_) {
        Log::Error("No window: " + error);
        return false;
    }
    Log::Info("Drawing with " + device_->RendererName());
    if (!eventToken_) eventToken_ = std::make_shared<RenderSystem*>(this);
    // The handler holds only a weak reference to the token, so it neither keeps this object alive
    // nor calls it after its end.
    engine_.Service<SdlEventPump>().AddHandler(
        [token = std::weak_ptr<RenderSystem*>(eventToken_)](const SDL_Event& e) {
            if (auto t = token.lock(); t && *t) (*t)->HandleWindowEvent(e);
        });
    return true;
}

Window* RenderSystem::GetWindow() const {
    return device_ ? &device_->GetWindow() : nullptr;
}

// Uses device_ without a test, because the handler is added only once the device exists. Closing
// only raises an event here; listeners decide what follows.
void RenderSystem::HandleWindowEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        closeRequested.Raise();
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
               e.window.windowID == device_->GetWindow().Id()) {
        // Compared by window id, so closing some other window of the process does not count.
        closeRequested.Raise();
    } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        Window& w = device_->GetWindow();
        w.SetFullscreen(!w.IsFullscreen());
    }
}

int RenderSystem::ScreenWidth() const {
    return device_ ? device_->GetWindow().PixelWidth() : logicalWidth_;
}

int RenderSystem::ScreenHeight() const {
    return device_ ? device_->GetWindow().PixelHeight() : logicalHeight_;
}

void RenderSystem::SetLogicalScreenSize(int width, int height) {
    // At least 1 each way, so a ratio of the two sides never divides by zero.
    logicalWidth_ = std::max(1, width);
    logicalHeight_ = std::max(1, height);
}

// Lower orders run first and so end up underneath; equal orders keep the sequence they were added
// in. The id stays valid although sorting moves the entries.
int RenderSystem::AddOverlay(OverlayHandler handler, int order) {
    const int id = nextOverlayId_++;
    overlays_.push_back({id, order, std::move(handler)});
    std::stable_sort(
        overlays_.begin(), overlays_.end(),
        [](const OverlayEntry& a, const OverlayEntry& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(overlays_, [id](const OverlayEntry& o) { return o.id == id; });
}

bool RenderSystem::ReadPixels(RenderTexture& texture, Image& out) {
    return device_ && device_->ReadTexture(texture, out);
}

void RenderSystem::Register(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::Unregister(Camera* c) {
    Remove(cameras_, c);
}

// The set rejects duplicates and later answers whether a pointer is still registered without
// touching the object behind it.
void RenderSystem::Register(Renderer* r) {
    if (!registeredRenderers_.insert(r).second) return;
    renderers_.push_back(r);
    if (auto* ps = dynamic_cast<ParticleSystem*>(r)) particleSystems_.push_back(ps);
}

void RenderSystem::Unregister(Renderer* r) {
    if (registeredRenderers_.erase(r) == 0) return;
    Remove(renderers_, r);
    // The cast finds a ParticleSystem only while that part of the object still exists, so this
    // must run before its destructor has finished.
    if (auto* ps = dynamic_cast<ParticleSystem*>(r)) Remove(particleSystems_, ps);
}

void RenderSystem::Register(Light* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderSystem::Unregister(Light* l) {
    Remove(lights_, l);
}

// Returns a sorted copy, so the caller can go on walking it while cameras come and go. Equal
// depths keep registration order.
std::vector<Camera*> RenderSystem::Cameras() const {
    std::vector<Camera*> out = cameras_;
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void RenderSystem::LateFrame() {
    // Particles live a private life (their own random numbers, no collisions): frames that
    // nobody draws need none of them.
    if (!DrawsFrames()) return;
    const float dt = Time::Delta();
    // A system may be made or removed by another's destroy hooks: walk a copy.
    const std::vector<ParticleSystem*> systems = particleSystems_;
    // The live list is searched before each step, so a system removed by an earlier one is skipped
    // and its pointer never followed.
    for (ParticleSystem* ps : systems)
        if (std::find(particleSystems_.begin(), particleSystems_.end(), ps) !=
            particleSystems_.end())
            ps->Simulate(dt);
}

void RenderSystem::Render() {
    // Cleared ahead of the early return, so a skipped frame does not report the numbers of the
    // last one.
    stats_ = {};
    if (!device_ && !passesWithoutWindow_) return;
    for (ParticleSystem* ps : particleSystems_) stats_.particles += ps->ParticleCount();
    // Reset once per frame and set by CollectDraws, so it ends up true when at least one camera
    // gathered the renderer.
    for (Renderer* r : renderers_) r->visible_ = false;
    if (device_) device_->BeginFrame();
    for (Camera* camera : Cameras()) {
        // Hooks of an earlier camera may have switched this one off.
        if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) continue;
        RenderCamera(*camera);
    }
    DrawOverlay();
    if (!device_) {
        if (captureNext_) Log::Warning("No window: the frame cannot be captured");
        captureNext_ = false;
        return;
    }
    if (captureNext_) {
        // The request is dropped even if reading fails, so one request gives one attempt. Reading
        // must come before Present, after which the back buffer's contents are no longer defined.
        captureNext_ = false;
        if (!device_->ReadScreen(capture_)) Log::Error("Cannot read the frame back");
    }
    device_->Present();
}

void RenderSystem::DrawOverlay() {
    overlay_ = OverlayCanvas(ScreenWidth(), ScreenHeight());
    // Handlers may add or remove handlers: walk a copy.
    const std::vector<OverlayEntry> handlers = overlays_;
    // Handlers run without a device too, so overlay code and its triangle count work in windowless
    // passes.
    for (const OverlayEntry& o : handlers) o.handler(overlay_);
    stats_.overlayTriangles = static_cast<int>(overlay_.Indices().size() / 3);
    if (device_) device_->DrawOverlay(overlay_);
}

// Can be entered again from a hook inside BuildPass. The inner camera is then drawn completely
// before the outer DrawPass, which is why a mirror texture is ready when its surface samples it.
// Depths 0 to 3 are drawn and a fifth nested camera is refused.
void RenderSystem::RenderCamera(Camera& camera) {
    if (renderDepth_ >= kMaxRenderDepth) {
        Log::Warning("Camera \"" + camera.Name() + "\" was not drawn: cameras nest too deep");
        return;
    }
    ++renderDepth_;
    Camera* previous = current_;
    current_ = &camera;
    CameraPass pass = BuildPass(camera);
    CountPass(pass);
    if (device_) device_->DrawPass(pass);
    // Gives the outer camera its place back, since its pass is still being built when a nested one
    // ends.
    current_ = previous;
    --renderDepth_;
}

CameraPass RenderSystem::BuildPass(Camera& camera) {
    CameraPass pass;
    pass.camera = &camera;
    pass.view = camera.WorldToCameraMatrix();
    pass.projection = camera.ProjectionMatrix();
    pass.position = camera.GetTransform().Position();
    pass.viewport = camera.PixelRect();
    pass.target = camera.targetTexture.get();
    pass.background = camera.backgroundColor;
    // Copied before the hooks run, so a mirror flipping the switch in between cannot change this
    // pass.
    pass.invertCulling = environment.invertCulling;
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            pass.clear = PassClear::Sky;
            break;
        case CameraClearFlags::SolidColor:
            pass.clear = PassClear::Color;
            break;
        case CameraClearFlags::Depth:
            pass.clear = PassClear::Depth;
            break;
        case CameraClearFlags::Nothing:
            pass.clear = PassClear::None;
            break;
    }
    if (pass.clear == PassClear::Sky) pass.sky = SkyFor(camera);

    const std::vector<Renderer*> visible = VisibleRenderers(camera, pass.projection * pass.view);
    // Hooks come before gathering draws and lights, so what they change on materials, renderers or
    // light settings takes effect in this very pass.
    CallBeforeRender(visible, camera);
    CollectDraws(pass, visible);
    SetupLights(pass, camera);
    return pass;
}

std::vector<Renderer*> RenderSystem::VisibleRenderers(Camera& camera,
                                                      const Matrix4x4& viewProjection) {
    const Frustum frustum = Frustum::FromMatrix(viewProjection);
    std::vector<Renderer*> visible;
    for (Renderer* r : renderers_) {
        if (!r->IsActiveAndEnabled() || !InMask(camera.cullingMask, r->GetGameObject().Layer()))
            continue;
        // Left out of the picture only; SetupShadows looks through the full list and still finds
        // these.
        if (r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
        if (!frustum.Intersects(r->WorldBounds())) {
            // Counted per camera, so a renderer outside two views adds two.
            ++stats_.culledRenderers;
            continue;
        }
        visible.push_back(r);
    }
    return visible;
}

void RenderSystem::CallBeforeRender(const std::vector<Renderer*>& visible, Camera& camera) {
    std::unordered_set<const GameObject*> done;
    for (Renderer* r : visible) {
        // A hook may have switched this renderer off or destroyed its object.
        if (!registeredRenderers_.contains(r)) continue;
        const GameObject* object = &r->GetGameObject();
        // An object with several renderers gets its hooks once per camera, not once per renderer.
        if (!done.insert(object).second) continue;
        for (Behaviour* b : object->GetComponents<Behaviour>())
            if (b->IsActiveAndEnabled()) b->OnBeforeRender(camera);
    }
}

void RenderSystem::CollectDraws(CameraPass& pass, const std::vector<Renderer*>& visible) {
    // The camera's right and up axes come from the view matrix rather than the transform, because
    // a mirror camera's matrix is set by hand and its pose does not match it.
    const Matrix4x4 toWorld = pass.view.Inverse();
    const DrawContext context{
        *pass.camera, pass.position, toWorld.MultiplyVector(Vector3::Right()).Normalized(),
        toWorld.MultiplyVector(Vector3::Up()).Normalized(), device_ != nullptr};
    std::vector<DrawItem> items;
    for (Renderer* r : visible) {
        // Tested again because the hooks ran after the visible list was made and may have
        // destroyed or disabled some of it.
        if (!registeredRenderers_.contains(r)) continue;
        if (!r->IsActiveAndEnabled()) continue;
        r->CollectDraws(context, items);
        r->visible_ = true;
        ++stats_.visibleRenderers;
    }
    for (DrawItem& item : items)
        (item.queue < RenderQueue::Transparent ? pass.opaque : pass.transparent).push_back(item);
    SortIntoBatches(pass.opaque, pass.opaqueBatches);
    // Blending needs what lies behind to be drawn already, so far items go first. Opaque items are
    // free to be grouped into batches instead.
    SortBackToFront(pass.transparent);
}

// The camera's own Skybox wins if it is active and has a material; otherwise the scene's sky is
// used.
const Material* RenderSystem::SkyFor(const Camera& camera) {
    if (auto* sky = camera.GetComponent<Skybox>();
        sky && sky->IsActiveAndEnabled() && sky->material)
        return sky->material.get();
    return RenderSettings::Skybox().get();
}

void RenderSystem::CountPass(const CameraPass& pass) {
    ++stats_.cameraPasses;
    const Material* lastMaterial = nullptr;
    auto count = [&](const DrawItem& item, size_t instances) {
        ++stats_.drawCalls;
        if (item.material != lastMaterial) ++stats_.materialSwitches;
        lastMaterial = item.material;
        // A negative count stands for the whole submesh, whose size is worked out from its three
        // indices per triangle.
        const size_t triangles = item.triangles >= 0
                                     ? static_cast<size_t>(item.triangles)
                                     : item.mesh->Triangles(item.subMesh).size() / 3;
        stats_.triangles += static_cast<int>(triangles * instances);
    };
    if (pass.sky) ++stats_.drawCalls;
    // A batch counts as one draw call with its first item standing for all: ten instances of 200
    // triangles add 1 call and 2000 triangles.
    for (const DrawBatch& b : pass.opaqueBatches) count(pass.opaque[b.first], b.count);
    for (const DrawItem& item : pass.transparent) count(item, 1);
    // Shadow batches add to the draw calls, but their triangles are not part of the triangle
    // count.
    stats_.drawCalls += static_cast<int>(pass.shadowBatches.size());
    stats_.shadowCasters += static_cast<int>(pass.shadowCasters.size());
}

}  // namespace redline

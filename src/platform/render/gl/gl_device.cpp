/*
 * Draws camera passes and the 2D overlay with OpenGL 3.3 and reads the results back. A frame runs
 * BeginFrame, then DrawPass per camera, then DrawOverlay and Present. Passes without a render
 * texture go to an offscreen scene image, which DrawOverlay resolves and stretches to the window
 * before drawing the canvas. Each pass puts its model matrices in one shared instance buffer, and
 * draws address it by offset. OpenGL state persists between calls, so methods set what they depend
 * on, and a pass serial tells which programs still hold an earlier pass's uniforms.
 */
#include "platform/render/gl/gl_device.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/render/gl/shader_sources.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/overlay_canvas.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"

namespace redline {
namespace {

// One 4x4 model matrix per instance; DrawMesh turns instance offsets into byte offsets with it.
constexpr size_t kFloatsPerInstance = 16;
/// Material textures use units 0 .. kShadowUnit - 1.
constexpr int kMaxMaterialTextures = gl::kShadowUnit;

// Additive keeps the whole destination and adds the source to it; other blended modes fade the
// destination by the source's alpha.
GLenum BlendDestination(BlendMode m) {
    return m == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
}

/// Rows of the bound read framebuffer, flipped so the top row comes first.
void ReadRows(int x, int y, int width, int height, Image& out) {
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height, Color32{});
    std::vector<Color32> rows(out.pixels.size());
    // RGBA rows are multiples of four bytes, so this alignment adds no padding and the rows land
    // tightly in the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL returns the bottom row first, so row 0 goes to output row height - 1.
    for (int row = 0; row < height; ++row)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(row) * width, width,
                    out.pixels.begin() + static_cast<std::ptrdiff_t>(height - 1 - row) * width);
}

}  // namespace

// The window has to be open before Init, which issues OpenGL calls. If either step fails, the
// half-built device is destroyed on return and the caller gets null with `error` filled by that
// step.
std::unique_ptr<GlDevice> GlDevice::Create(const WindowSettings& settings, std::string& error) {
    auto device = std::unique_ptr<GlDevice>(new GlDevice());
    device->window_ = Window::Open(settings, error);
    if (!device->window_) return nullptr;
    if (!device->Init(error)) return nullptr;
    return device;
}

GlDevice::~GlDevice() = default;

std::string GlDevice::RendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(name ? name : "?") + ", OpenGL " + (version ? version : "?");
}

// Creates the objects that live as long as the device and sets state that is not changed again
// here, such as the default vertex attributes, winding and depth function. On false the device
// must not be used.
bool GlDevice::Init(std::string& error) {
    // epoxy encodes the version as 10 * major + minor, so 33 is 3.3, and a driver at 21 is
    // reported as "2.1".
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed; the driver offers " +
                std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    // Keeps the range 1..maxSamples_ valid for the clamp in BeginFrame, even if the query gives 0.
    maxSamples_ = std::max(1, maxSamples_);
    instances_ = gl::MakeBuffer();
    emptyVertexArray_ = gl::MakeVertexArray();
    shadowProgram_ = gl::GlProgram::Build(gl::kShadowVertex, gl::kShadowFragment, error);
    if (!shadowProgram_) return false;
    overlayProgram_ = gl::GlProgram::Build(gl::kOverlayVertex, gl::kOverlayFragment, error);
    if (!overlayProgram_) return false;

    // Meshes without colours draw white, without normals face up.
    glVertexAttrib4f(gl::kColor, 1, 1, 1, 1);
    glVertexAttrib3f(gl::kNormal, 0, 1, 0);
    glVertexAttrib4f(gl::kTangent, 1, 0, 0, 1);
    glVertexAttrib2f(gl::kUV, 0, 0);
    // Our meshes wind their front faces clockwise, and view space keeps the world's handedness.
    glFrontFace(GL_CW);
    // At equal depth the surface drawn first stays.
    glDepthFunc(GL_LESS);

    // Starts as a single texel so that SetPassUniforms has a real depth texture to bind before any
    // shadows are drawn. DrawShadowMap gives it its working size and attaches it to the
    // framebuffer.
    shadowMap_ = gl::MakeTexture();
    glBindTexture(GL_TEXTURE_2D, shadowMap_.Get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a depth comparison instead of the depth: 1 where the
    // reference is at or nearer than the stored value. Shaders must read it through a shadow
    // sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowSize_ = 1;
    shadowFramebuffer_ = gl::MakeFramebuffer();

    overlayVertexArray_ = gl::MakeVertexArray();
    overlayVertices_ = gl::MakeBuffer();
    overlayIndices_ = gl::MakeBuffer();
    // The vertex array records the attribute layout and the index buffer binding, so DrawOverlay
    // only has to bind it again. Both buffers must be bound while it is being set up.
    glBindVertexArray(overlayVertexArray_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, overlayVertices_.Get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndices_.Get());
    const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised bytes: a channel of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, color)));
    glBindVertexArray(0);
    return true;
}

// Remembers the binding so that ReadTexture can put it back. Code that calls glBindFramebuffer
// directly leaves boundFramebuffer_ behind and has to restore the binding or end with a call to
// this.
void GlDevice::BindFramebuffer(GLuint framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    boundFramebuffer_ = framebuffer;
}

void GlDevice::MakeSceneTarget(int width, int height, int samples) {
    SceneTarget& s = scene_;
    // Starts from an empty target, which also resets the stored version; BeginFrame writes the
    // version again after this call.
    s = SceneTarget{};
    s.width = width;
    s.height = height;
    s.samples = samples;
    auto storage = [&](gl::Renderbuffer& rb, GLenum format, int n) {
        rb = gl::MakeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, rb.Get());
        if (n > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    auto attach = [](gl::Framebuffer& fb, gl::Renderbuffer& color, gl::Renderbuffer& depth) {
        fb = gl::MakeFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, fb.Get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  color.Get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depth.Get());
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    // The single-sampled image is needed at any sample count: DrawOverlay copies from it, and
    // without anti-aliasing the cameras draw straight into it.
    storage(s.resolvedColor, GL_RGBA8, 1);
    storage(s.resolvedDepth, GL_DEPTH_COMPONENT24, 1);
    if (!attach(s.resolved, s.resolvedColor, s.resolvedDepth))
        Log::Error("The scene image cannot be drawn into");
    if (samples > 1) {
        storage(s.multisampledColor, GL_RGBA8, samples);
        storage(s.multisampledDepth, GL_DEPTH_COMPONENT24, samples);
        if (!attach(s.multisampled, s.multisampledColor, s.multisampledDepth)) {
            Log::Warning("Anti-aliasing is not available at " + std::to_string(samples) +
                         " samples; drawing without it");
            s.multisampled = {};
            s.samples = 1;
        }
    }
    // The attach helper binds framebuffers directly; this brings the real and the remembered
    // binding back together.
    BindFramebuffer(0);
}

// Sizes the scene image for this frame and clears it. It must run before DrawPass, which divides
// by the screen size and draws into the scene image set up here.
void GlDevice::BeginFrame() {
    // A window reporting zero pixels still gives a size of 1, which keeps the divisions in
    // DrawPass valid.
    screenWidth_ = std::max(1, window_->PixelWidth());
    screenHeight_ = std::max(1, window_->PixelHeight());
    QualityState& quality = Engine::Current().Service<QualityState>();
    const float scale = std::clamp(QualitySettings::RenderScale(), 0.1f, 2.0f);
    // A 1920 x 1080 window at scale 0.5 gives a 960 x 540 scene image.
    int width = std::max(1, static_cast<int>(std::lround(screenWidth_ * scale)));
    int height = std::max(1, static_cast<int>(std::lround(screenHeight_ * scale)));
    if (width != scene_.width || height != scene_.height) {
        // A new size rebuilds the targets anyway: held-back expensive settings apply now.
        quality.ApplyPending();
        // Applying the held-back settings may have changed the render scale, so the size is worked
        // out again. The sample count is read after this for the same reason.
        const float s = std::clamp(QualitySettings::RenderScale(), 0.1f, 2.0f);
        width = std::max(1, static_cast<int>(std::lround(screenWidth_ * s)));
        height = std::max(1, static_cast<int>(std::lround(screenHeight_ * s)));
    }
    const int samples = std::clamp(QualitySettings::AntiAliasing(), 1, maxSamples_);
    // The version check lets the quality settings force a rebuild even when size and sample count
    // stay the same.
    if (width != scene_.width || height != scene_.height || samples != scene_.samples ||
        quality.targetsVersion != scene_.version) {
        MakeSceneTarget(width, height, samples);
        // Stored after MakeSceneTarget, which resets the whole struct.
        scene_.version = quality.targetsVersion;
    }
    BindFramebuffer(scene_.samples > 1 ? scene_.multisampled.Get() : scene_.resolved.Get());
    // glClear obeys the scissor box and the colour and depth masks, so leftovers from the last
    // frame would leave parts of the image uncleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, scene_.width, scene_.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws one camera: instance upload, shadow map, clear, sky, opaque items, then transparent ones.
// The shadow map goes first because it switches framebuffer and viewport, and because the lit
// items sample it.
void GlDevice::DrawPass(const CameraPass& pass) {
    // A new serial makes the uniforms held by every program stale; DrawItems sets them again when
    // it first uses a program in this pass.
    ++passSerial_;
    UploadInstances(pass);
    // The instance buffer holds opaque, transparent, then caster matrices. With 10 opaque and 4
    // transparent items, the casters start at instance 14.
    const size_t shadowBase = pass.opaque.size() + pass.transparent.size();
    if (pass.shadows && !pass.shadowCasters.empty()) DrawShadowMap(pass, shadowBase);

    const RenderTexture* target = pass.target;
    int x = 0, y = 0, w = 0, h = 0;
    if (target) {
        gl::GpuRenderTarget* rt = gl::RenderTarget(*target);
        // Without a GPU target the whole camera is skipped, not sent to the screen.
        if (!rt) return;
        BindFramebuffer(rt->framebuffer.Get());
        x = static_cast<int>(std::lround(pass.viewport.x));
        y = static_cast<int>(std::lround(pass.viewport.y));
        w = static_cast<int>(std::lround(pass.viewport.width));
        h = static_cast<int>(std::lround(pass.viewport.height));
    } else {
        BindFramebuffer(scene_.samples > 1 ? scene_.multisampled.Get() : scene_.resolved.Get());
        // The camera's rect is in window pixels; the scene image may be smaller or larger.
        const float sx = static_cast<float>(scene_.width) / static_cast<float>(screenWidth_);
        const float sy = static_cast<float>(scene_.height) / static_cast<float>(screenHeight_);
        // With a 1920 pixel wide window and a 960 pixel wide scene image sx is 0.5, so a viewport
        // x of 200 becomes 100.
        x = static_cast<int>(std::lround(pass.viewport.x * sx));
        y = static_cast<int>(std::lround(pass.viewport.y * sy));
        w = static_cast<int>(std::lround(pass.viewport.width * sx));
        h = static_cast<int>(std::lround(pass.viewport.height * sy));
    }
    // A negative size would be an OpenGL error and an empty one has nothing to show. This returns
    // before the scissor test is switched on, so no state needs undoing.
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    // The viewport does not limit glClear; the scissor box does, and keeps this camera's clear
    // inside its own rect.
    glEnable(GL_SCISSOR_TEST);
    ClearPass(pass);
    if (pass.clear == PassClear::Sky && pass.sky) DrawSky(pass);

    glEnable(GL_DEPTH_TEST);
    DrawItems(pass, pass.opaque, &pass.opaqueBatches, 0, target);
    // No batches are passed, so these items are drawn one by one in their sorted order. Their
    // matrices follow the opaque ones.
    DrawItems(pass, pass.transparent, nullptr, pass.opaque.size(), target);
    glDisable(GL_SCISSOR_TEST);
    // The last material may have turned depth writes off, which would also block later depth
    // clears.
    glDepthMask(GL_TRUE);
}

void GlDevice::ClearPass(const CameraPass& pass) {
    // Clears obey these masks, and an earlier material or overlay may have changed them.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    switch (pass.clear) {
        case PassClear::Sky:
            // The background colour is cleared here as well, so it shows when there is no sky
            // material or its shader has no program.
            glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case PassClear::Color:
            glClearColor(pass.background.r, pass.background.g, pass.background.b,
                         pass.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case PassClear::Depth:
            // Leaves the colours of earlier cameras in place, so this one draws on top of them
            // whatever their depth.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case PassClear::None:
            break;
    }
}

// Covers the viewport with one triangle and passes the shader what it needs to turn a screen
// position into a world direction. It runs before the opaque items, which simply draw over it.
void GlDevice::DrawSky(const CameraPass& pass) {
    const Shader& shader = pass.sky->ShaderInUse();
    gl::GlProgram* program = gl::ShaderProgram(shader);
    if (!program) return;
    glUseProgram(program->Id());
    SetMaterial(*program, *pass.sky, pass.target);
    const Matrix4x4& p = pass.projection;
    // The two scales and the two off-centre terms of the projection.
    glUniform4f(program->Uniform("u_skyProjection"), p(0, 0), p(1, 1), p(0, 2), p(1, 2));
    // Element (3, 3) is 0 in a perspective matrix and 1 in an orthographic one.
    glUniform1i(program->Uniform("u_skyOrthographic"), p(3, 3) != 0.0f ? 1 : 0);
    const Matrix4x4 toWorld = pass.view.Inverse();
    // The rotation part of the inverse view, column by column as OpenGL expects. The translation
    // is left out because the sky does not depend on where the camera stands.
    const float basis[9] = {toWorld(0, 0), toWorld(1, 0), toWorld(2, 0),
                            toWorld(0, 1), toWorld(1, 1), toWorld(2, 1),
                            toWorld(0, 2), toWorld(1, 2), toWorld(2, 2)};
    glUniformMatrix3fv(program->Uniform("u_viewToWorld"), 1, GL_FALSE, basis);
    // Used when the pass has no directional light: straight up, and black so that it adds no
    // light.
    Vector3 sun{0, 1, 0};
    Color sunColor{0, 0, 0, 1};
    // Pixel lights are searched first, so a directional light there wins over one among the vertex
    // lights.
    for (const auto* lights : {&pass.pixelLights, &pass.vertexLights}) {
        auto it = std::find_if(lights->begin(), lights->end(),
                               [](const LightData& l) { return l.position.w == 0.0f; });
        if (it != lights->end()) {
            sun = Vector3{it->position.x, it->position.y, it->position.z}.Normalized();
            sunColor = it->color;
            break;
        }
    }
    glUniform3f(program->Uniform("u_sunDirection"), sun.x, sun.y, sun.z);
    glUniform3f(program->Uniform("u_sunColor"), sunColor.r, sunColor.g, sunColor.b);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The triangle has no vertex attributes, but a core profile still requires a vertex array to
    // be bound.
    glBindVertexArray(emptyVertexArray_.Get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Packs the model matrices of the three lists in a fixed order, which the base offsets in DrawPass
// rely on. The vector keeps its capacity between passes. An empty pass still allocates room for
// one matrix, so the buffer never has size zero.
void GlDevice::UploadInstances(const CameraPass& pass) {
    instanceData_.clear();
    for (const auto* list : {&pass.opaque, &pass.transparent, &pass.shadowCasters})
        for (const DrawItem& item : *list)
            instanceData_.insert(instanceData_.end(), item.model.m, item.model.m + 16);
    glBindBuffer(GL_ARRAY_BUFFER, instances_.Get());
    // A fresh store each pass: the driver need not wait for the last pass's draws.
    glBufferData(
        GL_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(std::max<size_t>(instanceData_.size(), 16) * sizeof(float)),
        instanceData_.empty() ? nullptr : instanceData_.data(), GL_STREAM_DRAW);
}

void GlDevice::DrawShadowMap(const CameraPass& pass, size_t instanceBase) {
    // The texture is reallocated only when the resolution changes; otherwise the previous storage
    // is cleared and reused.
    if (shadowSize_ != pass.shadowResolution) {
        shadowSize_ = pass.shadowResolution;
        glBindTexture(GL_TEXTURE_2D, shadowMap_.Get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        BindFramebuffer(shadowFramebuffer_.Get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.Get(),
                               0);
        // The framebuffer has depth but no colour attachment, so colour drawing and reading are
        // switched off. This is stored in the framebuffer itself and need not be repeated each
        // pass.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    BindFramebuffer(shadowFramebuffer_.Get());
    // A scissor box left on would cut both the clear and the casters.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Both sides of a triangle cast, so open meshes throw a shadow whichever way they face the
    // light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, by 1.5 times the polygon's depth slope plus 2 of
    // the smallest depth steps. Without it, lit surfaces would tend to shadow themselves in
    // stripes.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadowProgram_->Id());
    glUniformMatrix4fv(shadowProgram_->Uniform("u_lightViewProjection"), 1, GL_FALSE,
                       pass.shadowViewProjection.Data());
    for (const DrawBatch& b : pass.shadowBatches) {
        // The first item stands for the whole batch because they share a mesh; the others differ
        // in their instance matrices.
        const DrawItem& item = pass.shadowCasters[b.first];
        DrawMesh(*item.mesh, item.subMesh, instanceBase + b.first, b.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Issues the draws for one list and skips state changes when neighbours share a program or
// material, which is why sorted lists are cheaper. `instanceBase` is where this list's matrices
// start in the instance buffer. With null `batches` each item is its own draw, which preserves the
// list order.
void GlDevice::DrawItems(const CameraPass& pass, const std::vector<DrawItem>& items,
                         const std::vector<DrawBatch>* batches, size_t instanceBase,
                         const RenderTexture* target) {
    // These start empty on each call, so nothing is assumed about the program or state left by the
    // sky or shadow drawing.
    const Material* lastMaterial = nullptr;
    gl::GlProgram* lastProgram = nullptr;
    auto draw = [&](const DrawItem& item, size_t offset, size_t count) {
        gl::GlProgram* program = gl::ShaderProgram(*item.shader);
        if (!program) return;
        if (program != lastProgram) {
            glUseProgram(program->Id());
            lastProgram = program;
            // Material uniforms live in the program, so the same material must be sent again after
            // a switch.
            lastMaterial = nullptr;
        }
        // A program keeps its uniforms while others are in use, so the camera and light values are
        // sent once per program and pass.
        if (program->passSerial != passSerial_) {
            SetPassUniforms(*program, pass);
            program->passSerial = passSerial_;
        }
        if (item.material != lastMaterial) {
            SetMaterial(*program, *item.material, target);
            SetState(item.shader->Desc(), pass.invertCulling);
            lastMaterial = item.material;
        }
        // Set for each draw and not with the material, because two batches can share a material
        // and differ in shadow receiving.
        glUniform1i(program->Uniform("u_shadowOn"), pass.shadows && item.receiveShadows ? 1 : 0);
        DrawMesh(*item.mesh, item.subMesh, instanceBase + offset, count);
    };
    if (batches) {
        for (const DrawBatch& b : *batches) draw(items[b.first], b.first, b.count);
    } else {
        for (size_t i = 0; i < items.size(); ++i) draw(items[i], i, 1);
    }
}

// Sends camera, light and shadow values to `program`, which must already be in use, since
// glUniform calls act on the current program.
void GlDevice::SetPassUniforms(gl::GlProgram& program, const CameraPass& pass) {
    glUniformMatrix4fv(program.Uniform("u_view"), 1, GL_FALSE, pass.view.Data());
    glUniformMatrix4fv(program.Uniform("u_projection"), 1, GL_FALSE, pass.projection.Data());
    glUniform3f(program.Uniform("u_cameraPosition"), pass.position.x, pass.position.y,
                pass.position.z);
    glUniform3f(program.Uniform("u_ambient"), pass.ambient.r, pass.ambient.g, pass.ambient.b);
    auto lights = [&](const std::vector<LightData>& list, const char* count, const char* position,
                      const char* color) {
        // Lights beyond gl::kMaxLights are dropped from the end of the list, so its order decides
        // which ones stay.
        const int n = static_cast<int>(std::min<size_t>(list.size(), gl::kMaxLights));
        float p[4 * gl::kMaxLights] = {}, c[4 * gl::kMaxLights] = {};
        for (int i = 0; i < n; ++i) {
            const LightData& l = list[static_cast<size_t>(i)];
            // Copies x, y, z and w in one go, which relies on the four floats lying next to each
            // other in Vector4.
            std::copy_n(&l.position.x, 4, p + 4 * i);
            c[4 * i] = l.color.r;
            c[4 * i + 1] = l.color.g;
            c[4 * i + 2] = l.color.b;
            // The range travels in the colour's fourth component, since the light's alpha is not
            // used.
            c[4 * i + 3] = l.range;
        }
        glUniform1i(program.Uniform(count), n);
        glUniform4fv(program.Uniform(position), gl::kMaxLights, p);
        glUniform4fv(program.Uniform(color), gl::kMaxLights, c);
    };
    lights(pass.pixelLights, "u_pixelLightCount", "u_pixelLightPosition", "u_pixelLightColor");
    lights(pass.vertexLights, "u_vertexLightCount", "u_vertexLightPosition", "u_vertexLightColor");

    // Clip space -1..1 to the shadow map's 0..1.
    Matrix4x4 bias =
        Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    // The scale applies first, then the shift: -1 becomes -0.5 + 0.5 = 0 and 1 becomes 0.5 + 0.5 =
    // 1.
    const Matrix4x4 shadow = bias * pass.shadowViewProjection;
    glUniformMatrix4fv(program.Uniform("u_shadowMatrix"), 1, GL_FALSE, shadow.Data());
    glUniform1i(program.Uniform("u_shadowSoft"), pass.softShadows ? 1 : 0);
    glUniform1f(program.Uniform("u_shadowStrength"), pass.shadowStrength);
    // The width of one shadow texel in texture coordinates: 1 / 1024 for a 1024 map.
    glUniform1f(program.Uniform("u_shadowTexel"),
                1.0f / static_cast<float>(std::max(1, shadowSize_)));
    glUniform1f(program.Uniform("u_shadowNormalOffset"), pass.shadowNormalOffset);
    // The unit lies just past those used for material textures, so SetMaterial does not replace
    // the shadow map. It is bound even when shadows are off, so the sampler refers to a depth
    // texture.
    glUniform1i(program.Uniform("u_shadowMap"), gl::kShadowUnit);
    glActiveTexture(GL_TEXTURE0 + gl::kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.Get());
}

GLuint GlDevice::TextureOrFallback(const Texture* texture, const std::string& fallback,
                                   const RenderTexture* target) {
    // A texture being drawn into cannot be sampled in the same pass.
    if (texture && texture != target) {
        // An id of 0 means there is no usable GPU texture, and the fallback is taken.
        if (GLuint id = gl::TextureId(*texture)) return id;
    }
    // An unknown fallback name ends in plain white.
    auto builtin = Texture2D::FindBuiltin(fallback);
    return gl::TextureId(builtin ? *builtin : *Texture2D::White());
}

// Walks the properties declared by the shader, so values the material holds under other names are
// ignored. `program` must be current. `target` is passed on so that a texture being drawn into is
// replaced by its fallback.
void GlDevice::SetMaterial(gl::GlProgram& program, const Material& material,
                           const RenderTexture* target) {
    int unit = 0;
    for (const ShaderProperty& p : material.ShaderInUse().Desc().properties) {
        const GLint location = program.Uniform(p.name);
        switch (p.type) {
            case ShaderPropertyType::Color:
            case ShaderPropertyType::Vector: {
                const Vector4 v = material.GetVector(p.name);
                glUniform4f(location, v.x, v.y, v.z, v.w);
                break;
            }
            case ShaderPropertyType::Float:
                glUniform1f(location, material.GetFloat(p.name));
                break;
            case ShaderPropertyType::Texture: {
                // Textures past the limit are skipped, which keeps them from taking the shadow
                // map's unit.
                if (unit >= kMaxMaterialTextures) break;
                const std::shared_ptr<Texture> t = material.GetTexture(p.name);
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
                glBindTexture(GL_TEXTURE_2D, TextureOrFallback(t.get(), p.defaultTexture, target));
                glUniform1i(location, unit);
                // Tiling in x and y, offset in z and w. The default leaves coordinates unchanged;
                // _MainTex takes the material's own fields, and other textures use their "_ST"
                // vector if one is set.
                Vector4 st{1, 1, 0, 0};
                if (p.name == "_MainTex")
                    st = {material.mainTextureScale.x, material.mainTextureScale.y,
                          material.mainTextureOffset.x, material.mainTextureOffset.y};
                else if (material.Vectors().contains(p.name + "_ST"))
                    st = material.GetVector(p.name + "_ST");
                glUniform4f(program.Uniform(p.name + "_ST"), st.x, st.y, st.z, st.w);
                ++unit;
                break;
            }
        }
    }
}

void GlDevice::SetState(const ShaderDesc& desc, bool invertCulling) {
    if (desc.blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        // Colour blends by alpha; the target's alpha accumulates coverage.
        glBlendFuncSeparate(GL_SRC_ALPHA, BlendDestination(desc.blend), GL_ONE,
                            GL_ONE_MINUS_SRC_ALPHA);
    }
    // This also governs depth clears, which is why ClearPass and DrawPass turn writes on again.
    glDepthMask(desc.zWrite ? GL_TRUE : GL_FALSE);
    if (desc.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // Inverting swaps the culled side: Back with invertCulling culls front faces, and Front
        // culls back faces. Mirrored views need this because mirroring reverses the winding.
        // CullMode::Off is not affected.
        const bool back = (desc.cull == CullMode::Back) != invertCulling;
        glCullFace(back ? GL_BACK : GL_FRONT);
    }
}

// Draws `instances` copies of one sub-mesh, taking matrices from `instanceOffset` onwards in the
// buffer filled by UploadInstances. A sub-mesh index out of range or a sub-mesh without indices
// draws nothing.
void GlDevice::DrawMesh(const Mesh& mesh, int subMesh, size_t instanceOffset, size_t instances) {
    gl::GpuMesh& g = gl::UploadMesh(mesh, instances_.Get());
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= g.subMeshes.size()) return;
    const auto [first, count] = g.subMeshes[static_cast<size_t>(subMesh)];
    if (count == 0) return;
    glBindVertexArray(g.vao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, instances_.Get());
    // OpenGL 3.3 has no base-instance draw, so the matrix attributes are pointed at the right
    // place instead: offset 3 is 3 * 16 * 4 = 192 bytes. The mesh's vertex array and the instance
    // buffer must be bound at this point.
    gl::PointInstances(instanceOffset * kFloatsPerInstance * sizeof(float));
    // The pointer argument is a byte offset into the index buffer: first index 300 gives 1200.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(first * sizeof(uint32_t)),
                            static_cast<GLsizei>(instances));
}

// Brings the scene image to the window, then draws the canvas over it at the window's full
// resolution, whatever the render scale. It comes after the camera passes, because later drawing
// into the scene image would not be shown.
void GlDevice::DrawOverlay(const OverlayCanvas& canvas) {
    // A multisampled image cannot be resolved and resized in one blit, so it is first resolved at
    // its own size and then stretched below.
    if (scene_.samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.multisampled.Get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_.resolved.Get());
        glBlitFramebuffer(0, 0, scene_.width, scene_.height, 0, 0, scene_.width, scene_.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.resolved.Get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Blits obey the scissor box of the draw framebuffer.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, scene_.width, scene_.height, 0, 0, screenWidth_, screenHeight_,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The separate read and draw bindings above bypass the remembered one; this sets all of them
    // to the window.
    BindFramebuffer(0);
    glViewport(0, 0, screenWidth_, screenHeight_);

    // The scene has already been copied, so an empty canvas still leaves a complete picture.
    if (canvas.Indices().empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlayProgram_->Id());
    glUniform2f(overlayProgram_->Uniform("u_screenSize"), static_cast<float>(canvas.Width()),
                static_cast<float>(canvas.Height()));
    glUniform1i(overlayProgram_->Uniform("u_texture"), 0);
    glBindVertexArray(overlayVertexArray_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, overlayVertices_.Get());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(canvas.Vertices().size() * sizeof(OverlayVertex)),
                 canvas.Vertices().data(), GL_STREAM_DRAW);
    // Goes into the index buffer recorded in the vertex array bound above, so that array must be
    // bound first.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(canvas.Indices().size() * sizeof(uint32_t)),
                 canvas.Indices().data(), GL_STREAM_DRAW);
    // The canvas may be laid out at another size than the window's pixels.
    const float sx = static_cast<float>(screenWidth_) / static_cast<float>(canvas.Width());
    // A canvas 720 high in a window 1080 high gives 1.5. Clip boxes need this factor because
    // glScissor works in window pixels, whereas vertices are scaled through u_screenSize.
    const float sy = static_cast<float>(screenHeight_) / static_cast<float>(canvas.Height());
    glActiveTexture(GL_TEXTURE0);
    for (const OverlayBatch& b : canvas.Batches()) {
        // A clip width of 0 means the batch is not clipped, so the test has to be switched off
        // again after a clipped one.
        if (b.clip.width > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(b.clip.x * sx)),
                      static_cast<GLint>(std::floor(b.clip.y * sy)),
                      static_cast<GLsizei>(std::ceil(b.clip.width * sx)),
                      static_cast<GLsizei>(std::ceil(b.clip.height * sy)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Batches without a texture sample white, which leaves their vertex colours to decide the
        // result.
        glBindTexture(GL_TEXTURE_2D, TextureOrFallback(b.texture.get(), "White", nullptr));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(b.firstIndex * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Reads the back buffer, so call it after DrawOverlay and before Present: the buffer's contents
// are undefined once it has been swapped.
bool GlDevice::ReadScreen(Image& out) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    ReadRows(0, 0, screenWidth_, screenHeight_, out);
    return glGetError() == GL_NO_ERROR;
}

bool GlDevice::ReadTexture(RenderTexture& texture, Image& out) {
    gl::GpuRenderTarget* rt = gl::RenderTarget(texture);
    if (!rt) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, rt->framebuffer.Get());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    ReadRows(0, 0, rt->width, rt->height, out);
    // Puts the read binding back to the framebuffer last set through BindFramebuffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, boundFramebuffer_);
    return glGetError() == GL_NO_ERROR;
}

void GlDevice::Present() {
    const GLenum error = glGetError();
    // Logged once per device, since a faulty draw would otherwise fill the log with a message
    // every frame.
    if (error != GL_NO_ERROR && !reportedError_) {
        reportedError_ = true;
        Log::Error("OpenGL reported error " + std::to_string(error) +
                   " while drawing a frame (reported once)");
    }
    window_->Swap();
}

}  // namespace redline

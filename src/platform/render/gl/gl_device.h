#pragma once
// GlDevice: draws camera passes and the overlay with OpenGL 3.3 into the window. Cameras that draw
// to the screen draw into an off-screen scene image sized by the quality level's render scale and
// anti-aliasing; at the end of the frame that image is scaled onto the window, the overlay is drawn
// over it at full resolution, and the frame is shown.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/gl/gl_handle.h"
#include "platform/render/gl/gl_resources.h"
#include "platform/render/shader.h"
#include "platform/render/window.h"

namespace redline {

class Material;
class OverlayCanvas;
class RenderTexture;
class Texture;
struct Image;

class GlDevice {
public:
    /// Opens the window; null with `error` when there is no display or no OpenGL 3.3.
    static std::unique_ptr<GlDevice> Create(const WindowSettings& settings, std::string& error);
    ~GlDevice();

    Window& GetWindow() { return *window_; }
    /// Starts a frame: (re)makes the scene image for the window size and quality, and clears it.
    void BeginFrame();
    void DrawPass(const CameraPass& pass);
    /// Puts the scene image on the window, then draws the overlay over it.
    void DrawOverlay(const OverlayCanvas& canvas);
    /// Reads the window's frame (after DrawOverlay, before Present).
    bool ReadScreen(Image& out);
    bool ReadTexture(RenderTexture& texture, Image& out);
    void Present();
    /// The OpenGL renderer's name ("llvmpipe ..."), for the log.
    std::string RendererName() const;

private:
    GlDevice() = default;
    [[nodiscard]] bool Init(std::string& error);
    void MakeSceneTarget(int width, int height, int samples);
    void BindFramebuffer(GLuint framebuffer);

    void ClearPass(const CameraPass& pass);
    void DrawSky(const CameraPass& pass);
    void DrawShadowMap(const CameraPass& pass, size_t instanceBase);
    void UploadInstances(const CameraPass& pass);
    void DrawItems(const CameraPass& pass, const std::vector<DrawItem>& items,
                   const std::vector<DrawBatch>* batches, size_t instanceBase,
                   const RenderTexture* target);
    void SetPassUniforms(gl::GlProgram& program, const CameraPass& pass);
    void SetMaterial(gl::GlProgram& program, const Material& material, const RenderTexture* target);
    void SetState(const ShaderDesc& desc, bool invertCulling);
    void DrawMesh(const Mesh& mesh, int subMesh, size_t instanceOffset, size_t instances);
    GLuint TextureOrFallback(const Texture* texture, const std::string& fallback,
                             const RenderTexture* target);

    // The window comes first so it is destroyed last, after every GL object.
    std::unique_ptr<Window> window_;

    struct SceneTarget {
        gl::Framebuffer multisampled;
        gl::Renderbuffer multisampledColor;
        gl::Renderbuffer multisampledDepth;
        gl::Framebuffer resolved;
        gl::Renderbuffer resolvedColor;
        gl::Renderbuffer resolvedDepth;
        int width = 0;
        int height = 0;
        int samples = 1;
        int version = -1;
    } scene_;
    int screenWidth_ = 1;
    int screenHeight_ = 1;
    int maxSamples_ = 1;

    gl::Buffer instances_;
    std::vector<float> instanceData_;
    gl::VertexArray emptyVertexArray_;
    std::unique_ptr<gl::GlProgram> shadowProgram_;
    std::unique_ptr<gl::GlProgram> overlayProgram_;
    gl::Framebuffer shadowFramebuffer_;
    gl::TextureName shadowMap_;
    int shadowSize_ = 0;

    gl::VertexArray overlayVertexArray_;
    gl::Buffer overlayVertices_;
    gl::Buffer overlayIndices_;

    uint64_t passSerial_ = 0;
    GLuint boundFramebuffer_ = 0;
    bool reportedError_ = false;
};

}  // namespace redline

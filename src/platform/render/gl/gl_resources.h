#pragma once
// Device copies of meshes, textures, render textures and shaders, made on first use and remade
// when the asset changed or the context is new.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl/gl_handle.h"
#include "platform/render/gpu_resource.h"

namespace redline {
class Mesh;
class RenderTexture;
class Shader;
class Texture;
}  // namespace redline

namespace redline::gl {

struct GpuMesh : GpuResource {
    VertexArray vao;
    Buffer vertices;
    Buffer indices;
    size_t vertexBytes = 0;
    size_t indexBytes = 0;
    /// First index and index count of each sub-mesh.
    std::vector<std::pair<size_t, size_t>> subMeshes;
    bool hasNormals = false, hasTangents = false, hasColors = false, hasUVs = false;
};

struct GpuTexture : GpuResource {
    TextureName texture;
};

struct GpuRenderTarget : GpuResource {
    TextureName color;
    Renderbuffer depth;
    Framebuffer framebuffer;
    int width = 0;
    int height = 0;
    bool complete = false;
};

class GlProgram;

struct GpuShader : GpuResource {
    std::unique_ptr<GlProgram> program;
    bool failed = false;
};

/// A linked program with its uniform locations looked up once.
class GlProgram {
public:
    /// Null with `error` (the compiler's log) when a stage does not compile or link.
    static std::unique_ptr<GlProgram> Build(const std::string& vertex, const std::string& fragment,
                                            std::string& error);
    GLuint Id() const { return program_.Get(); }
    /// The location of a uniform, -1 when the program does not use it.
    GLint Uniform(const std::string& name);
    /// Uniform locations set once per pass are checked against this pass number.
    uint64_t passSerial = 0;

private:
    Program program_;
    std::vector<std::pair<std::string, GLint>> locations_;
};

/// The mesh's buffers, uploaded when it changed; dynamic meshes reuse their buffers.
GpuMesh& UploadMesh(const Mesh& mesh, GLuint instanceBuffer);
/// The texture's name, uploaded when it changed; render textures get their target made.
GLuint TextureId(const Texture& texture);
/// The render texture's framebuffer, made (or remade at a new size) when needed; null when the
/// framebuffer is incomplete.
GpuRenderTarget* RenderTarget(const RenderTexture& texture);
/// The shader's program, built on first use; null when it failed (logged once).
GlProgram* ShaderProgram(const Shader& shader);
/// Points the instance attributes of the bound vertex array at `byteOffset` in the bound
/// instance buffer.
void PointInstances(size_t byteOffset);

}  // namespace redline::gl

/*
 * Turns meshes, textures, render textures and shaders into OpenGL objects the first time they are
 * drawn, and keeps the result in the asset's own `gpu` slot. A later call reuses that result while
 * its context generation still matches, so a new context leads to a rebuild on next use. Meshes
 * and textures also carry a version: when it is behind the asset's, the data is sent again into
 * the same GL names. The functions need a current context, and an upload changes GL bindings, so
 * callers should bind what they need after the call.
 */
#include "platform/render/gl/gl_resources.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/base/log.h"
#include "platform/render/gl/shader_sources.h"
#include "platform/render/mesh.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace redline::gl {
namespace {

// Null for an empty slot, for a resource of another type, or for one made in an earlier context,
// whose GL names mean nothing now.
template <class G>
G* Current(const std::unique_ptr<GpuResource>& slot) {
    auto* g = dynamic_cast<G*>(slot.get());
    return g && g->context == ContextGeneration() ? g : nullptr;
}

// Replaces whatever the slot held. The reference stays valid after the move because only the
// pointer changes hands, not the object.
template <class G>
G& Make(std::unique_ptr<GpuResource>& slot) {
    auto made = std::make_unique<G>();
    made->context = ContextGeneration();
    G& ref = *made;
    slot = std::move(made);
    return ref;
}

// On failure returns an empty handle, and `s` deletes the shader object on the way out. The
// driver's log is cut to 2047 characters.
ShaderObject Compile(GLenum stage, const std::string& source, std::string& error) {
    ShaderObject s(glCreateShader(stage));
    const char* text = source.c_str();
    glShaderSource(s.Get(), 1, &text, nullptr);
    glCompileShader(s.Get());
    GLint ok = 0;
    glGetShaderiv(s.Get(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s.Get(), sizeof log, nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + log;
        return {};
    }
    return s;
}

/// Uploads one attribute array into the vertex buffer at `offset` and points `location` at it.
template <class T>
size_t PutAttribute(std::span<const T> data, size_t offset, GLuint location, GLint components,
                    GLenum type, bool normalized) {
    // With the array disabled, the shader reads one constant value for this attribute, and the
    // unchanged offset means the missing array takes no room.
    if (data.empty()) {
        glDisableVertexAttribArray(location);
        return offset;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                    static_cast<GLsizeiptr>(data.size_bytes()), data.data());
    glEnableVertexAttribArray(location);
    // Stride 0 means tightly packed. The pointer argument is a byte offset into the buffer bound
    // to GL_ARRAY_BUFFER at this moment, so that binding must already be the vertex buffer.
    glVertexAttribPointer(location, components, type, normalized ? GL_TRUE : GL_FALSE, 0,
                          reinterpret_cast<const void*>(offset));
    return offset + data.size_bytes();
}

/// An attribute is drawn only when it has one entry per vertex.
template <class T>
std::span<const T> IfComplete(std::span<const T> data, size_t vertices) {
    return data.size() == vertices ? data : std::span<const T>{};
}

// The mesh's vertex array must be bound, since it records the attribute pointers and the index
// buffer binding set here. Attributes lie one after another, not interleaved: with 100 vertices
// and every array present, positions start at byte 0, normals at 1200, tangents at 2400, colors at
// 4000 and UVs at 4400, 5200 bytes in all.
void FillBuffers(GpuMesh& g, const Mesh& mesh) {
    const size_t n = mesh.Vertices().size();
    const auto normals = IfComplete(mesh.Normals(), n);
    const auto tangents = IfComplete(mesh.Tangents(), n);
    const auto colors = IfComplete(mesh.Colors(), n);
    const auto uvs = IfComplete(mesh.UVs(), n);
    // Must count the same spans that are written below, or the last writes would run past the end
    // of the store.
    const size_t bytes = mesh.Vertices().size_bytes() + normals.size_bytes() +
                         tangents.size_bytes() + colors.size_bytes() + uvs.size_bytes();
    const GLenum usage = mesh.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices.Get());
    // A new store of the same size lets the driver hand out fresh memory instead of waiting for
    // draws still reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(bytes, 4)), nullptr,
                 usage);
    g.vertexBytes = bytes;
    size_t offset = PutAttribute(mesh.Vertices(), 0, kPosition, 3, GL_FLOAT, false);
    offset = PutAttribute(normals, offset, kNormal, 3, GL_FLOAT, false);
    offset = PutAttribute(tangents, offset, kTangent, 4, GL_FLOAT, false);
    offset = PutAttribute(colors, offset, kColor, 4, GL_UNSIGNED_BYTE, true);
    PutAttribute(uvs, offset, kUV, 2, GL_FLOAT, false);
    g.hasNormals = !normals.empty();
    g.hasTangents = !tangents.empty();
    g.hasColors = !colors.empty();
    g.hasUVs = !uvs.empty();

    // All submeshes share one index buffer, each remembered as first index and count, in indices
    // rather than bytes. Submeshes of 6 and 3 indices give {0, 6} and {6, 3}.
    std::vector<uint32_t> indices;
    g.subMeshes.clear();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto tris = mesh.Triangles(s);
        g.subMeshes.push_back({indices.size(), tris.size()});
        indices.insert(indices.end(), tris.begin(), tris.end());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(std::max<size_t>(indices.size() * 4, 4)),
                 indices.empty() ? nullptr : indices.data(), usage);
    g.indexBytes = indices.size() * 4;
}

// Works on the texture bound to GL_TEXTURE_2D. `mipmaps` must be true only when the levels exist,
// because a mipmap filter on a texture with a single level makes it incomplete and it would not
// sample properly.
void ApplySampling(const Texture& t, bool mipmaps) {
    const bool point = t.filterMode == FilterMode::Point;
    GLint minFilter = point ? GL_NEAREST : GL_LINEAR;
    if (mipmaps)
        minFilter = point ? GL_NEAREST_MIPMAP_NEAREST
                          : (t.filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                                   : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::Build(const std::string& vertex, const std::string& fragment,
                                            std::string& error) {
    ShaderObject vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return nullptr;
    ShaderObject fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) return nullptr;
    // Both stages can be deleted when this function returns: GL keeps an attached shader alive
    // until its program goes.
    auto p = std::unique_ptr<GlProgram>(new GlProgram());
    p->program_ = Program(glCreateProgram());
    glAttachShader(p->Id(), vs.Get());
    glAttachShader(p->Id(), fs.Get());
    glLinkProgram(p->Id());
    GLint ok = 0;
    glGetProgramiv(p->Id(), GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p->Id(), sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        return nullptr;
    }
    return p;
}

// Names that are not found are cached too, as -1, which glUniform calls silently ignore. Locations
// hold for the program's life because it is linked only once, in Build.
GLint GlProgram::Uniform(const std::string& name) {
    for (const auto& [n, location] : locations_)
        if (n == name) return location;
    const GLint location = glGetUniformLocation(Id(), name.c_str());
    locations_.emplace_back(name, location);
    return location;
}

// `instanceBuffer` is read only when the GPU mesh is first made. An up-to-date mesh returns early
// without binding its vertex array, so callers must not count on it being bound.
GpuMesh& UploadMesh(const Mesh& mesh, GLuint instanceBuffer) {
    GpuMesh* g = Current<GpuMesh>(mesh.gpu);
    if (g && g->version == mesh.Version()) return *g;
    if (!g) {
        g = &Make<GpuMesh>(mesh.gpu);
        g->vao = MakeVertexArray();
        g->vertices = MakeBuffer();
        g->indices = MakeBuffer();
        glBindVertexArray(g->vao.Get());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // A 4x4 matrix attribute takes four consecutive locations, one per column. Divisor 1 moves
        // to the next matrix per instance instead of per vertex.
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(kModel + c);
            glVertexAttribDivisor(kModel + c, 1);
        }
        PointInstances(0);
    }
    glBindVertexArray(g->vao.Get());
    FillBuffers(*g, mesh);
    g->version = mesh.Version();
    return *g;
}

// Needs the mesh's vertex array and the instance buffer bound. Each instance is 64 bytes, four
// columns of 16, so offset 128 starts drawing at the third matrix, with columns at 128, 144, 160
// and 176. Moving the pointers stands in for a base instance, which OpenGL 3.3 draw calls lack.
void PointInstances(size_t byteOffset) {
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kModel + c, 4, GL_FLOAT, GL_FALSE, 64,
                              reinterpret_cast<const void*>(byteOffset + c * 16));
}

// Returns 0 for a render texture whose framebuffer is incomplete. The texture is left bound only
// when it had to be uploaded.
GLuint TextureId(const Texture& texture) {
    if (texture.IsRenderTexture()) {
        GpuRenderTarget* t = RenderTarget(static_cast<const RenderTexture&>(texture));
        return t ? t->color.Get() : 0;
    }
    const auto& t2d = static_cast<const Texture2D&>(texture);
    GpuTexture* g = Current<GpuTexture>(texture.gpu);
    if (g && g->version == texture.Version()) return g->texture.Get();
    if (!g) {
        g = &Make<GpuTexture>(texture.gpu);
        g->texture = MakeTexture();
    }
    glBindTexture(GL_TEXTURE_2D, g->texture.Get());
    // Unpack alignment is global state, so it is set before each upload; RGBA8 rows are always a
    // multiple of 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2d.Width(), t2d.Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, t2d.Pixels32().data());
    // Has to follow the upload of level 0, from which the smaller levels are computed.
    if (t2d.HasMipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
    ApplySampling(texture, t2d.HasMipmaps());
    g->version = texture.Version();
    return g->texture.Get();
}

// A change of size makes a whole new target, losing the old picture; a new version at the same
// size only refreshes filtering and wrapping. Returns null when the target cannot be drawn into.
GpuRenderTarget* RenderTarget(const RenderTexture& texture) {
    GpuRenderTarget* g = Current<GpuRenderTarget>(texture.gpu);
    if (g && g->width == texture.Width() && g->height == texture.Height()) {
        if (g->complete && g->version != texture.Version()) {
            glBindTexture(GL_TEXTURE_2D, g->color.Get());
            ApplySampling(texture, false);
            g->version = texture.Version();
        }
        return g->complete ? g : nullptr;
    }
    g = &Make<GpuRenderTarget>(texture.gpu);
    g->width = texture.Width();
    g->height = texture.Height();
    g->color = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, g->color.Get());
    const bool half = texture.Format() == RenderTextureFormat::RGBA16F;
    // Null data reserves storage without filling it, so the contents are undefined until something
    // clears or draws the target.
    glTexImage2D(GL_TEXTURE_2D, 0, half ? GL_RGBA16F : GL_RGBA8, g->width, g->height, 0, GL_RGBA,
                 half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    ApplySampling(texture, false);
    g->framebuffer = MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, g->framebuffer.Get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->color.Get(), 0);
    // Depth 0 means no depth buffer, 1 to 16 gives 16 bits, and anything above, such as 32, gives
    // 24.
    if (texture.Depth() > 0) {
        g->depth = MakeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, g->depth.Get());
        glRenderbufferStorage(GL_RENDERBUFFER,
                              texture.Depth() <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                              g->width, g->height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  g->depth.Get());
    }
    g->complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The framebuffer bound before the call is not restored, so a caller in the middle of a pass
    // must bind its own again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g->version = texture.Version();
    // The incomplete target stays in the slot, so later calls at this size return null above
    // without logging again.
    if (!g->complete) {
        Log::Error("Render texture \"" + texture.name + "\" cannot be drawn into");
        return nullptr;
    }
    return g;
}

// Built once per context with no version check. A failure is remembered as well, so a broken
// shader is compiled and logged once rather than on every draw.
GlProgram* ShaderProgram(const Shader& shader) {
    if (auto* g = Current<GpuShader>(shader.gpu)) return g->failed ? nullptr : g->program.get();
    GpuShader& g = Make<GpuShader>(shader.gpu);
    std::string error;
    g.program = GlProgram::Build(VertexSource(shader.Desc()), FragmentSource(shader.Desc()), error);
    if (!g.program) {
        g.failed = true;
        Log::Error("Shader \"" + shader.Name() + "\" does not compile: " + error);
        return nullptr;
    }
    return g.program.get();
}

}  // namespace redline::gl

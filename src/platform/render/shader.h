#pragma once
// Shaders by name ("Standard", "Transparent/Diffuse", ...): how a material is drawn. The built-in
// shaders are listed in builtin_shaders.cpp; game code may register more.
//
// A shader's fragment source (GLSL 3.30) sees, besides its own properties:
//   varyings  v_worldPos (metres), v_normal (world, not normalised), v_color (vertex colour),
//             v_uv, v_vertexLight (light summed per vertex), v_clipPos
//   helpers   vec3 SurfaceLight(vec3 worldPos, vec3 normal)  ambient + vertex + per-pixel lights,
//                                                           shadowed by the main light's shadows
//             vec2 ScreenUV()                               0..1 position on the render target
//             vec2 TexUV(vec4 st)                           v_uv scaled and offset by a NAME_ST
//   output    out vec4 fragColor (straight alpha)
// Each property becomes a uniform of the same name: a Color or Vector a vec4, a Float a float, a
// Texture a sampler2D plus a vec4 NAME_ST (xy scale, zw offset).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/asset.h"
#include "platform/core/enum_names.h"
#include "platform/math/vector4.h"
#include "platform/render/gpu_resource.h"

namespace redline {

REDLINE_ENUM(BlendMode, Opaque, AlphaBlend, Additive)
REDLINE_ENUM(CullMode, Back, Front, Off)
REDLINE_ENUM(ShaderPropertyType, Color, Float, Vector, Texture)

/// Draw order bands: lower draws first. Queues from Transparent up are sorted back to front.
namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Color;
    /// Default of a Color, Vector or Float (x) property.
    Vector4 defaultValue{1, 1, 1, 1};
    /// Built-in texture a Texture property samples while unset: "White", "Black" or "Gray".
    std::string defaultTexture = "White";
};

/// Everything that defines a shader; checked once by Shader::Register.
struct ShaderDesc {
    std::string name;
    int queue = RenderQueue::Geometry;
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    CullMode cull = CullMode::Back;
    /// Lit shaders take the scene's lights and shadows (SurfaceLight); unlit ones ignore them.
    bool lit = false;
    /// Renderers with this shader cast shadows (when they are set to).
    bool castsShadows = true;
    std::vector<ShaderProperty> properties;
    /// GLSL vertex stage; empty: the standard mesh vertex stage that feeds the varyings above.
    std::string vertexSource;
    std::string fragmentSource;
};

class Shader : public Asset {
public:
    static constexpr std::string_view kAssetType = "Shader";
    static constexpr std::string_view kExtensions = ".shader";
    /// Shaders are only made in code; a file never loads.
    static std::shared_ptr<Shader> LoadFile(const std::filesystem::path& file, std::string& error);
    /// The registered shader of that name, or null (quietly: the asset loader tries files next).
    static std::shared_ptr<Shader> FindBuiltin(std::string_view name);

    /// The shader with this name, or null (and a warning) when there is none.
    static std::shared_ptr<Shader> Find(std::string_view name);
    /// Adds a shader; false (and an error naming the field) when the description is unusable or
    /// the name is taken.
    static bool Register(ShaderDesc desc);

    explicit Shader(ShaderDesc desc) : desc_(std::move(desc)) {}
    const std::string& Name() const { return desc_.name; }
    const ShaderDesc& Desc() const { return desc_; }
    int Queue() const { return desc_.queue; }
    bool IsTransparent() const { return desc_.blend != BlendMode::Opaque; }
    bool HasProperty(std::string_view name) const { return FindProperty(name) != nullptr; }
    const ShaderProperty* FindProperty(std::string_view name) const;
    /// Order of registration; batching sorts by it.
    int Index() const { return index_; }

    /// The compiled program, kept by the renderer.
    mutable std::unique_ptr<GpuResource> gpu;

private:
    ShaderDesc desc_;
    int index_ = 0;
};

/// Adds the built-in shaders to the registry (done on first lookup).
void RegisterBuiltinShaders();

}  // namespace redline

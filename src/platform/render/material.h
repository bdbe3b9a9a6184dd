#pragma once
// Material: a shader plus the values it draws with (colour, main texture, named textures such as
// "_ReflectionTex", floats, vectors). Renderers share materials; a renderer's own copy is made by
// Renderer::GetMaterial() and named "<name> (Instance)".
//
// Material files (resources/materials/*.mat) are JSON:
//   {"shader": "Transparent/Diffuse", "color": [1, 0, 0, 0.5], "mainTexture": "textures/road.png",
//    "mainTextureScale": [4, 4], "renderQueue": 3000,
//    "textures": {"_ReflectionTex": "textures/x.png"}, "floats": {"_ReflectionStrength": 0.4},
//    "colors": {"_HorizonColor": [0.8, 0.9, 1]}, "vectors": {"_Wind": [1, 0, 0, 0]}}

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/data/asset.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/math/vector4.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace redline {

class Material : public Asset {
public:
    static constexpr std::string_view kAssetType = "Material";
    static constexpr std::string_view kExtensions = ".mat";
    static std::shared_ptr<Material> LoadFile(const std::filesystem::path& file,
                                              std::string& error);
    /// Parses the text of a material file; null with `error` naming the field when it cannot.
    static std::shared_ptr<Material> Parse(std::string_view json, std::string& error);
    /// "Default-Material": white, lit ("Standard").
    static std::shared_ptr<Material> FindBuiltin(std::string_view name);
    static std::shared_ptr<Material> Default();

    /// A material of `shader`, or of "Standard" when it is null.
    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    /// A copy with the same shader and values (and a fresh identity for batching).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name = "New Material";
    /// Never null once drawn: setting null falls back to "Standard" at the next draw.
    std::shared_ptr<Shader> shader;
    /// The "_Color" property. Transparent shaders take its alpha as opacity.
    Color color = Color::White();
    /// The "_MainTex" property, with its tiling (scale) and offset in texture coordinates.
    std::shared_ptr<Texture> mainTexture;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    /// Draw order band; -1 takes the shader's queue.
    int renderQueue = -1;

    int RenderQueue() const;
    bool IsTransparent() const { return RenderQueue() >= RenderQueue::Transparent; }
    /// True when the shader declares the property ("_Color", "_MainTex", "_ReflectionTex", ...).
    bool HasProperty(std::string_view name) const;

    void SetColor(std::string_view name, Color value);
    /// The value set, else the shader's default (white when the shader has no such property).
    Color GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetVector(std::string_view name, Vector4 value);
    Vector4 GetVector(std::string_view name) const;
    /// Sets a texture property (also ones the shader lacks, which then go unused).
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    /// The texture set, or null.
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;

    /// The shader in use: `shader`, or "Standard" when that is null.
    const Shader& ShaderInUse() const;
    /// Grows with every material created, so batches sort in a stable order.
    uint64_t SortId() const { return sortId_; }

    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Textures() const {
        return textures_;
    }
    const std::map<std::string, Vector4, std::less<>>& Vectors() const { return vectors_; }
    const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }

private:
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, float, std::less<>> floats_;
    uint64_t sortId_;
};

}  // namespace redline

#pragma once
// TerrainData: a terrain's height field and its texture layers with their per-texel weights
// (the alpha map). Shared by the Terrain that shows it and the TerrainCollider that collides
// with it. Grids run from the terrain's corner (its object's position): sample x along world +X,
// sample z (alpha-map row y) along world +Z.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/asset.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace redline {

class FieldVisitor;

/// One texture layer of a terrain.
struct TerrainLayer {
    std::string name;
    /// Resource path of the layer's colour texture ("textures/grass.png").
    std::string diffuseTexture;
    /// World size of one repeat of the texture (metres).
    Vector2 tileSize{10.0f, 10.0f};

    void Fields(FieldVisitor& v);
};

class TerrainData : public Asset {
public:
    static constexpr std::string_view kAssetType = "TerrainData";
    static constexpr std::string_view kExtensions = ".terrain";
    /// Reads {"heightmapResolution", "size", "heights" (normalised, row by row), "alphamapResolution",
    /// "terrainLayers": [{"name", "diffuseTexture", "tileSize"}], "alphamaps" (weights per texel,
    /// layer by layer)}.
    static std::shared_ptr<TerrainData> LoadFile(const std::filesystem::path& file,
                                                 std::string& error);

    TerrainData();

    /// Samples per side of the height grid (at least 2).
    int HeightmapResolution() const { return resolution_; }
    /// Width (x), greatest height (y) and length (z) in metres.
    Vector3 Size() const { return size_; }
    void SetSize(const Vector3& size);
    /// Heights as a share of Size().y (0..1), resolution x resolution values, row z by row z.
    /// False (and nothing changes) when the count is wrong or a value is not a number.
    bool SetHeights(int resolution, std::vector<float> normalized);
    /// Height of sample (x, z) above the terrain's corner (metres).
    float GetHeight(int x, int z) const;
    /// Height above the corner at a point given as shares (0..1) of width and length, following
    /// the surface the collider uses.
    float GetInterpolatedHeight(float u, float v) const;
    const std::vector<float>& NormalizedHeights() const { return heights_; }

    std::vector<TerrainLayer> terrainLayers;
    int AlphamapWidth() const { return alphaResolution_; }
    int AlphamapHeight() const { return alphaResolution_; }
    int AlphamapLayers() const { return static_cast<int>(terrainLayers.size()); }
    /// Weights: resolution x resolution texels, each with AlphamapLayers() values.
    bool SetAlphamaps(int resolution, std::vector<float> weights);
    /// The weights of a block of texels: height rows of width texels, each with one weight per
    /// layer in layer order. Texels outside the map are clamped to its edge.
    std::vector<float> GetAlphamaps(int x, int y, int width, int height) const;

    /// Changes with every edit of heights or size, so colliders rebuild.
    uint64_t Version() const { return version_; }

private:
    int resolution_ = 2;
    Vector3 size_{100.0f, 50.0f, 100.0f};
    std::vector<float> heights_;
    int alphaResolution_ = 0;
    std::vector<float> alphamaps_;
    uint64_t version_ = 1;
};

}  // namespace redline

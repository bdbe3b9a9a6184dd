/*
 * Holds a terrain's square height grid and layer weights, samples them, and builds them from a
 * JSON file. Heights are stored as shares and multiplied by size_.y on reading, so a new size
 * rescales them without touching the grid. The setters for both grids check the whole input before
 * storing it, so a refused call leaves the old data in place. LoadFile goes through these setters
 * and must add the layers before the weights, whose expected count depends on them.
 */
#include "platform/physics/terrain_data.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/field.h"
#include "platform/data/json_file.h"

namespace redline {

void TerrainLayer::Fields(FieldVisitor& v) {
    v("name", name);
    v("diffuseTexture", diffuseTexture);
    v("tileSize", tileSize);
}

// Four zeros match the default resolution_ of 2, so a new object is already a flat grid that can
// be sampled.
TerrainData::TerrainData() : heights_(4, 0.0f) {}

void TerrainData::SetSize(const Vector3& size) {
    size_ = size;
    ++version_;
}

bool TerrainData::SetHeights(int resolution, std::vector<float> normalized) {
    // Two samples per side make the one cell that GetInterpolatedHeight needs at least. The cast
    // keeps the product out of int, which 50000 x 50000 would overflow.
    if (resolution < 2 || normalized.size() != static_cast<size_t>(resolution) * resolution)
        return false;
    if (!std::all_of(normalized.begin(), normalized.end(), [](float h) { return std::isfinite(h); }))
        return false;
    resolution_ = resolution;
    heights_ = std::move(normalized);
    ++version_;
    return true;
}

float TerrainData::GetHeight(int x, int z) const {
    x = std::clamp(x, 0, resolution_ - 1);
    z = std::clamp(z, 0, resolution_ - 1);
    // Row by row: with resolution 3, sample (1, 2) is at index 2 * 3 + 1 = 7.
    return heights_[static_cast<size_t>(z) * resolution_ + x] * size_.y;
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    const float gx = std::clamp(u, 0.0f, 1.0f) * (resolution_ - 1);
    const float gz = std::clamp(v, 0.0f, 1.0f) * (resolution_ - 1);
    // The far edge has no cell beyond it, so it belongs to the last one: with resolution 5, u = 1
    // gives gx = 4, x = 3 and fx = 1.
    const int x = std::min(static_cast<int>(gx), resolution_ - 2);
    const int z = std::min(static_cast<int>(gz), resolution_ - 2);
    const float fx = gx - x, fz = gz - z;
    // Each cell is two triangles split from corner (x, z) to corner (x + 1, z + 1).
    const float h00 = GetHeight(x, z), h10 = GetHeight(x + 1, z), h01 = GetHeight(x, z + 1),
                h11 = GetHeight(x + 1, z + 1);
    // Walks the edges of the triangle holding the point, here along x and then z. With h00 = 0,
    // h10 = 2, h11 = 6, fx = 0.75 and fz = 0.5 the height is 0 + 1.5 + 2 = 3.5. On the diagonal
    // both formulas agree.
    if (fx >= fz) return h00 + (h10 - h00) * fx + (h11 - h10) * fz;
    return h00 + (h01 - h00) * fz + (h11 - h01) * fx;
}

bool TerrainData::SetAlphamaps(int resolution, std::vector<float> weights) {
    // The count is checked against the layers present now, while GetAlphamaps steps by those
    // present when it is called, so set the weights again after adding or removing layers.
    const size_t layers = terrainLayers.size();
    if (resolution < 1 || weights.size() != static_cast<size_t>(resolution) * resolution * layers)
        return false;
    alphaResolution_ = resolution;
    alphamaps_ = std::move(weights);
    return true;
}

std::vector<float> TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
    const int layers = AlphamapLayers();
    std::vector<float> out;
    // Without a map the clamps below would have an upper bound of -1, under their lower bound.
    if (width <= 0 || height <= 0 || layers == 0 || alphaResolution_ == 0) return out;
    out.reserve(static_cast<size_t>(width) * height * layers);
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col) {
            const int cx = std::clamp(col, 0, alphaResolution_ - 1);
            const int cy = std::clamp(row, 0, alphaResolution_ - 1);
            // A texel's weights lie side by side: at resolution 4 with 3 layers, texel (1, 2)
            // starts at (2 * 4 + 1) * 3 = 27.
            const size_t base = (static_cast<size_t>(cy) * alphaResolution_ + cx) * layers;
            out.insert(out.end(), alphamaps_.begin() + base, alphamaps_.begin() + base + layers);
        }
    return out;
}

std::shared_ptr<TerrainData> TerrainData::LoadFile(const std::filesystem::path& file,
                                                   std::string& error) {
    nlohmann::json data;
    if (!ReadJsonFile(file, data, error)) return nullptr;
    auto terrain = std::make_shared<TerrainData>();
    // Numbers are taken only when they fit: a height of 1e39 is an error, not infinity.
    const auto floats = [](const nlohmann::json& v, const char* key) {
        if (!v.is_array())
            throw std::runtime_error(std::string(key) + ": expected a list of numbers");
        std::vector<float> out;
        out.reserve(v.size());
        for (const auto& item : v) {
            auto n = JsonFloat(item);
            if (!n)
                throw std::runtime_error(std::string(key) + ": " + item.dump() + " is not a float");
            out.push_back(*n);
        }
        return out;
    };
    const auto resolution = [&](const char* key) {
        auto n = JsonInt(data.at(key));
        if (!n) throw std::runtime_error(std::string(key) + ": expected a whole number");
        return *n;
    };
    // A missing required key, a wrong type and the throws here all reach the catch below, so a
    // partly filled terrain is never returned.
    try {
        const auto size = floats(data.at("size"), "size");
        if (size.size() != 3) throw std::runtime_error("size needs three numbers");
        terrain->SetSize({size[0], size[1], size[2]});
        if (!terrain->SetHeights(resolution("heightmapResolution"),
                                 floats(data.at("heights"), "heights")))
            throw std::runtime_error("heights do not match heightmapResolution");
        for (const auto& layer : data.value("terrainLayers", nlohmann::json::array())) {
            TerrainLayer l;
            l.name = layer.value("name", "");
            l.diffuseTexture = layer.value("diffuseTexture", "");
            if (auto tile = layer.find("tileSize"); tile != layer.end()) {
                const auto n = floats(*tile, "tileSize");
                if (n.size() != 2) throw std::runtime_error("tileSize needs two numbers");
                l.tileSize = {n[0], n[1]};
            }
            terrain->terrainLayers.push_back(l);
        }
        // Weights are optional, but once present they need alphamapResolution too.
        if (data.contains("alphamaps") &&
            !terrain->SetAlphamaps(resolution("alphamapResolution"),
                                   floats(data.at("alphamaps"), "alphamaps")))
            throw std::runtime_error("alphamaps do not match alphamapResolution and the layers");
    } catch (const std::exception& e) {
        error = file.string() + ": " + e.what();
        return nullptr;
    }
    return terrain;
}

}  // namespace redline

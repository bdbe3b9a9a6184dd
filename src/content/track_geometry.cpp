#include "content/track_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/base/assert.h"
#include "platform/core/random.h"
#include "platform/core/field.h"
#include "platform/math/mathf.h"

namespace redline {

namespace {

Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

void AddTriangle(MeshData& mesh, int32_t a, int32_t b, int32_t c) {
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
}

/// Two triangles over a strip quad whose front faces up: `l0`, `r0` across the start, `l1`,
/// `r1` across the end, left and right as seen along the direction of travel.
void AddStripQuad(MeshData& mesh, int32_t l0, int32_t r0, int32_t l1, int32_t r1) {
    AddTriangle(mesh, l0, l1, r0);
    AddTriangle(mesh, r0, l1, r1);
}

/// Where the road is, for the ground around it: each centre-line segment filed under every cell
/// of a coarse grid that lies within `reach` of it, so a query looks only at nearby segments.
class RoadProximity {
public:
    struct Nearest {
        float distance = kInfinity;
        /// Height of the road surface at the closest point.
        float roadHeight = 0;
        /// Distance along the route of the closest point.
        float along = 0;
    };
    /// Up to this many separate stretches of road near one point (where the route doubles back
    /// close to itself).
    static constexpr int kMaxStretches = 3;
    struct Stretches {
        std::array<Nearest, kMaxStretches> nearest;
        int count = 0;
    };

    RoadProximity(const TrackPath& path, float reach) : path_(path), reach_(reach) {
        Vector3 lo{kInfinity, 0, kInfinity};
        Vector3 hi{-kInfinity, 0, -kInfinity};
        for (size_t i = 0; i < path.Count(); ++i) {
            lo = Vector3::Min(lo, path.Point(i));
            hi = Vector3::Max(hi, path.Point(i));
        }
        origin_ = {lo.x - reach - kCell, 0, lo.z - reach - kCell};
        columns_ = static_cast<int>((hi.x - origin_.x + reach) / kCell) + 2;
        rows_ = static_cast<int>((hi.z - origin_.z + reach) / kCell) + 2;
        cells_.resize(static_cast<size_t>(columns_) * rows_);
        for (size_t i = 0; i < path.Count(); ++i) {
            Vector3 a = path.Point(i);
            Vector3 b = path.Point(i + 1);
            int x0 = CellX(std::min(a.x, b.x) - reach);
            int x1 = CellX(std::max(a.x, b.x) + reach);
            int z0 = CellZ(std::min(a.z, b.z) - reach);
            int z1 = CellZ(std::max(a.z, b.z) + reach);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    cells_[static_cast<size_t>(z) * columns_ + x].push_back(static_cast<int>(i));
        }
    }

    /// How far the closest road point in the ground plane is, when one lies within the reach;
    /// infinity otherwise.
    float NearestDistance(float x, float z) const {
        Collect(x, z);
        float nearest = kInfinity;
        for (const Nearest& c : candidates_) nearest = std::min(nearest, c.distance);
        return nearest;
    }

    /// The closest point of each stretch of road within the reach, nearest first. Points count
    /// as one stretch when they lie closer than twice the reach to each other along the route.
    Stretches FindStretches(float x, float z) const {
        Stretches found;
        Collect(x, z);
        // Points of neighbouring segments are often exactly as near (where both end at their
        // shared corner); which of them comes first is this sort's, and the ground's heights
        // follow from it to the last bit.
        std::sort(candidates_.begin(), candidates_.end(),
                  [](const Nearest& l, const Nearest& r) { return l.distance < r.distance; });
        float loop = path_.Length();
        for (const Nearest& c : candidates_) {
            bool separate = true;
            for (int k = 0; k < found.count && separate; ++k) {
                float gap = std::abs(c.along - found.nearest[k].along);
                separate = std::min(gap, loop - gap) > 2 * reach_;
            }
            if (!separate) continue;
            found.nearest[found.count++] = c;
            if (found.count == kMaxStretches) break;
        }
        return found;
    }

private:
    /// The closest point of every segment of road within the reach of (x, z), into candidates_.
    void Collect(float x, float z) const {
        candidates_.clear();
        const std::vector<int>& cell = cells_[static_cast<size_t>(CellZ(z)) * columns_ + CellX(x)];
        // Segments clearly out of reach are passed over before the square root (the margin
        // keeps every segment the exact test below would keep).
        const float outOfReach2 = reach_ * reach_ * 1.001f;
        for (int i : cell) {
            Vector3 a = path_.Point(i);
            Vector3 b = path_.Point(i + 1);
            Vector3 ab = Flat(b - a);
            Vector3 ap{x - a.x, 0, z - a.z};
            float len2 = ab.SqrMagnitude();
            float t = len2 > 0 ? Clamp01(Vector3::Dot(ap, ab) / len2) : 0.0f;
            const Vector3 off = ap - ab * t;
            if (off.SqrMagnitude() > outOfReach2) continue;
            float d = off.Magnitude();
            if (d > reach_) continue;
            float along = path_.Distance(i) + (path_.Distance(i + 1) - path_.Distance(i)) * t;
            candidates_.push_back({d, a.y + (b.y - a.y) * t, along});
        }
    }

    static constexpr float kCell = 16.0f;
    int CellX(float x) const {
        return std::clamp(static_cast<int>((x - origin_.x) / kCell), 0, columns_ - 1);
    }
    int CellZ(float z) const {
        return std::clamp(static_cast<int>((z - origin_.z) / kCell), 0, rows_ - 1);
    }

    const TrackPath& path_;
    float reach_;
    Vector3 origin_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::vector<int>> cells_;
    /// Scratch space of Collect(), kept between calls.
    mutable std::vector<Nearest> candidates_;
};

}  // namespace

void TrackParameters::Fields(FieldVisitor& v) {
    v("roadWidth", roadWidth);
    v("roadTextureLength", roadTextureLength);
    v("kerbWidth", kerbWidth);
    v("kerbHeight", kerbHeight);
    v("kerbRadius", kerbRadius);
    v("barrierOffset", barrierOffset);
    v("barrierHeight", barrierHeight);
    v("barrierThickness", barrierThickness);
    v("barrierPieceLength", barrierPieceLength);
    v("shoulderWidth", shoulderWidth);
    v("blendWidth", blendWidth);
    v("groundDrop", groundDrop);
    v("terrainMargin", terrainMargin);
    v("terrainResolution", terrainResolution);
    v("alphamapResolution", alphamapResolution);
    v("hillHeight", hillHeight);
    v("hillScale", hillScale);
    v("groundSlope", groundSlope);
    v("edgeDrop", edgeDrop);
    v("seed", seed);
}

TrackPath::TrackPath(std::vector<Vector3> points) : points_(std::move(points)) {
    if (points_.size() > 1 && Vector3::Distance(points_.front(), points_.back()) < 1e-4f)
        points_.pop_back();
    REDLINE_ASSERT(points_.size() >= 3, "a track path needs at least three points");
    distances_.resize(points_.size() + 1);
    distances_[0] = 0;
    for (size_t i = 0; i < points_.size(); ++i)
        distances_[i + 1] = distances_[i] + Vector3::Distance(Point(i), Point(i + 1));
}

Vector3 TrackPath::Heading(size_t i) const {
    size_t n = points_.size();
    Vector3 d = Flat(Point(i + 1) - Point(i + n - 1));
    return d.SqrMagnitude() > 0 ? d.Normalized() : Vector3::Forward();
}

Vector3 TrackPath::Right(size_t i) const {
    return Vector3::Cross(Vector3::Up(), Heading(i)).Normalized();
}

float TrackPath::BendRadius(size_t i) const {
    // Measured over a chord of about 12 m, so closely spaced points do not turn small wiggles
    // into tight bends.
    size_t n = points_.size();
    float spacing = Length() / static_cast<float>(n);
    size_t k =
        std::clamp<size_t>(static_cast<size_t>(6.0f / std::max(spacing, 0.01f)), 1, (n - 1) / 2);
    Vector3 a = Flat(Point(i + n - k));
    Vector3 b = Flat(Point(i));
    Vector3 c = Flat(Point(i + k));
    float area2 = Vector3::Cross(b - a, c - a).Magnitude();
    if (area2 < 1e-6f) return kInfinity;
    return Vector3::Distance(a, b) * Vector3::Distance(b, c) * Vector3::Distance(c, a) /
           (2.0f * area2);
}

float TerrainGrid::SampleHeight(float worldX, float worldZ) const {
    float fx = Clamp01((worldX - corner.x) / size.x) * static_cast<float>(resolution - 1);
    float fz = Clamp01((worldZ - corner.z) / size.z) * static_cast<float>(resolution - 1);
    int x0 = std::min(static_cast<int>(fx), resolution - 2);
    int z0 = std::min(static_cast<int>(fz), resolution - 2);
    float tx = fx - static_cast<float>(x0);
    float tz = fz - static_cast<float>(z0);
    float h0 = HeightAt(x0, z0) + (HeightAt(x0 + 1, z0) - HeightAt(x0, z0)) * tx;
    float h1 = HeightAt(x0, z0 + 1) + (HeightAt(x0 + 1, z0 + 1) - HeightAt(x0, z0 + 1)) * tx;
    return h0 + (h1 - h0) * tz;
}

void ComputeNormals(MeshData& mesh) {
    mesh.normals.assign(mesh.vertices.size(), Vector3::Zero());
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        int32_t a = mesh.triangles[t];
        int32_t b = mesh.triangles[t + 1];
        int32_t c = mesh.triangles[t + 2];
        // Front faces wind clockwise seen from outside, which in these axes makes this cross
        // product point out of the front.
        Vector3 n = Vector3::Cross(mesh.vertices[b] - mesh.vertices[a],
                                   mesh.vertices[c] - mesh.vertices[a]);
        mesh.normals[a] += n;
        mesh.normals[b] += n;
        mesh.normals[c] += n;
    }
    for (Vector3& n : mesh.normals) n = n.SqrMagnitude() > 0 ? n.Normalized() : Vector3::Up();
}

MeshData BuildRoadRibbon(const TrackPath& path, const TrackParameters& params) {
    MeshData mesh;
    float half = params.roadWidth * 0.5f;
    // One ring more than there are points: the last repeats the first with the texture running
    // on, so the seam needs no wrap-around of the v coordinate.
    size_t n = path.Count();
    for (size_t i = 0; i <= n; ++i) {
        Vector3 centre = path.Point(i);
        Vector3 right = path.Right(i);
        float v = path.Distance(i) / params.roadTextureLength;
        mesh.vertices.push_back(centre - right * half);
        mesh.uvs.push_back({0, v});
        mesh.vertices.push_back(centre + right * half);
        mesh.uvs.push_back({1, v});
    }
    for (size_t i = 0; i < n; ++i) {
        auto l0 = static_cast<int32_t>(2 * i);
        AddStripQuad(mesh, l0, l0 + 1, l0 + 2, l0 + 3);
    }
    ComputeNormals(mesh);
    return mesh;
}

MeshData BuildKerbs(const TrackPath& path, const TrackParameters& params) {
    MeshData mesh;
    size_t n = path.Count();
    std::vector<bool> bend(n);
    for (size_t i = 0; i < n; ++i) bend[i] = path.BendRadius(i) < params.kerbRadius;

    float inner = params.roadWidth * 0.5f;
    float outer = inner + params.kerbWidth;
    constexpr float kBandLength = 2.0f;  // each colour band of the kerb texture
    for (int side : {-1, 1}) {
        int32_t previous = -1;  // first vertex of the previous cross-section of this run
        for (size_t i = 0; i <= n; ++i) {
            bool inRun = bend[i % n] || bend[(i + n - 1) % n] || bend[(i + 1) % n];
            if (!inRun) {
                previous = -1;
                continue;
            }
            Vector3 centre = path.Point(i);
            Vector3 right = path.Right(i) * static_cast<float>(side);
            float v = path.Distance(i) / (2.0f * kBandLength);
            auto first = static_cast<int32_t>(mesh.vertices.size());
            mesh.vertices.push_back(centre + right * inner + Vector3{0, 0.01f, 0});
            mesh.uvs.push_back({0, v});
            mesh.vertices.push_back(centre + right * outer + Vector3{0, params.kerbHeight, 0});
            mesh.uvs.push_back({1, v});
            if (previous >= 0) {
                // The inner edge is on the left of the travel direction for the right kerb.
                if (side > 0)
                    AddStripQuad(mesh, previous, previous + 1, first, first + 1);
                else
                    AddStripQuad(mesh, previous + 1, previous, first + 1, first);
            }
            previous = first;
        }
    }
    ComputeNormals(mesh);
    return mesh;
}

std::vector<BarrierPiece> BuildBarriers(const TrackPath& path, const TrackParameters& params) {
    std::vector<BarrierPiece> pieces;
    float offset = params.roadWidth * 0.5f + params.barrierOffset;
    size_t n = path.Count();
    for (int side : {-1, 1}) {
        auto at = [&](size_t i) {
            return path.Point(i) + path.Right(i) * (offset * static_cast<float>(side));
        };
        size_t start = 0;
        while (start < n) {
            size_t end = start + 1;
            while (end < n && path.Distance(end) - path.Distance(start) < params.barrierPieceLength)
                ++end;
            Vector3 a = at(start);
            Vector3 b = at(end);
            Vector3 d = Flat(b - a);
            BarrierPiece piece;
            piece.side = side;
            // Lengthened by the thickness so neighbouring pieces overlap at their joints.
            piece.length = d.Magnitude() + params.barrierThickness;
            piece.yaw = std::atan2(d.x, d.z) * kRad2Deg;
            if (piece.yaw < 0) piece.yaw += 360.0f;
            piece.centre = (a + b) * 0.5f;
            piece.centre.y += params.barrierHeight * 0.5f - params.groundDrop;
            pieces.push_back(piece);
            start = end;
        }
    }
    return pieces;
}

TerrainGrid BuildTerrain(const TrackPath& path, const TrackParameters& params) {
    REDLINE_ASSERT(params.terrainResolution >= 2 && params.alphamapResolution >= 1,
                   "terrain grids need samples");
    float flatHalf = params.roadWidth * 0.5f + params.shoulderWidth;
    float reach = flatHalf + params.blendWidth;
    RoadProximity road(path, reach);

    Vector3 lo{kInfinity, kInfinity, kInfinity};
    Vector3 hi{-kInfinity, -kInfinity, -kInfinity};
    float meanHeight = 0;
    for (size_t i = 0; i < path.Count(); ++i) {
        lo = Vector3::Min(lo, path.Point(i));
        hi = Vector3::Max(hi, path.Point(i));
        meanHeight += path.Point(i).y;
    }
    meanHeight /= static_cast<float>(path.Count());
    const Vector3 middle = (lo + hi) * 0.5f;

    TerrainGrid grid;
    grid.resolution = params.terrainResolution;
    grid.corner = {lo.x - params.terrainMargin, 0, lo.z - params.terrainMargin};
    float width = hi.x - lo.x + 2 * params.terrainMargin;
    float length = hi.z - lo.z + 2 * params.terrainMargin;

    RandomGenerator random(static_cast<uint64_t>(params.seed));
    Vector2 noiseOffset{random.Range(0.0f, 1000.0f), random.Range(0.0f, 1000.0f)};
    auto naturalHeight = [&](float x, float z) {
        float n =
            PerlinNoise(x / params.hillScale + noiseOffset.x, z / params.hillScale + noiseOffset.y);
        float detail = PerlinNoise(x / (params.hillScale * 0.2f) + noiseOffset.y,
                                   z / (params.hillScale * 0.2f) + noiseOffset.x);
        float tilt = params.groundSlope.x * (x - middle.x) + params.groundSlope.y * (z - middle.z);
        float toEdge = std::min({x - grid.corner.x, grid.corner.x + width - x, z - grid.corner.z,
                                 grid.corner.z + length - z});
        float sink =
            params.edgeDrop * SmoothStep(0.0f, 1.0f, 1.0f - toEdge / (0.8f * params.terrainMargin));
        return meanHeight + params.hillHeight * (n - 0.4f) + params.hillHeight * 0.1f * detail +
               tilt - sink;
    };
    // Flat under the road and its shoulders, blending back to the open ground further out.
    // Where two stretches of road pass near each other, the ground between them leans from one
    // road's height to the other's (weighted by closeness), so there is no step half way.
    auto groundHeight = [&](float x, float z) {
        float natural = naturalHeight(x, z);
        RoadProximity::Stretches near = road.FindStretches(x, z);
        if (near.count == 0) return natural;
        if (near.nearest[0].distance <= flatHalf)
            return near.nearest[0].roadHeight - params.groundDrop;
        float weightSum = 0;
        float weighted = 0;
        float influence = 0;
        for (int k = 0; k < near.count; ++k) {
            const RoadProximity::Nearest& n = near.nearest[k];
            float beyond = n.distance - flatHalf;
            float w = 1.0f / beyond;  // a straight slope between two roads
            weightSum += w;
            weighted += w * (n.roadHeight - params.groundDrop);
            influence =
                std::max(influence, 1.0f - SmoothStep(0.0f, 1.0f, beyond / params.blendWidth));
        }
        float road = weighted / weightSum;
        return natural + (road - natural) * influence;
    };

    int res = grid.resolution;
    std::vector<float> world(static_cast<size_t>(res) * res);
    float minHeight = kInfinity;
    float maxHeight = -kInfinity;
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            float wx = grid.corner.x + width * static_cast<float>(x) / static_cast<float>(res - 1);
            float wz = grid.corner.z + length * static_cast<float>(z) / static_cast<float>(res - 1);
            float h = groundHeight(wx, wz);
            world[static_cast<size_t>(z) * res + x] = h;
            minHeight = std::min(minHeight, h);
            maxHeight = std::max(maxHeight, h);
        }
    grid.corner.y = std::floor(minHeight) - 1.0f;
    grid.size = {width, std::ceil(maxHeight) + 1.0f - grid.corner.y, length};
    grid.heights.resize(world.size());
    for (size_t i = 0; i < world.size(); ++i) grid.heights[i] = world[i] - grid.corner.y;

    // Dirt on the verges beside the road and in patches out in the fields, grass elsewhere.
    int ares = params.alphamapResolution;
    grid.alphamapResolution = ares;
    grid.alphamaps.resize(static_cast<size_t>(ares) * ares * TerrainGrid::kTerrainLayers);
    float vergeEnd = flatHalf + 6.0f;
    for (int y = 0; y < ares; ++y)
        for (int x = 0; x < ares; ++x) {
            float wx =
                grid.corner.x + width * (static_cast<float>(x) + 0.5f) / static_cast<float>(ares);
            float wz =
                grid.corner.z + length * (static_cast<float>(y) + 0.5f) / static_cast<float>(ares);
            float verge = 1.0f - InverseLerp(flatHalf - 2.0f, vergeEnd, road.NearestDistance(wx, wz));
            float patch = InverseLerp(
                0.62f, 0.72f, PerlinNoise(wx / 45.0f + noiseOffset.y, wz / 45.0f + noiseOffset.x));
            float dirt = std::max(verge, patch);
            size_t texel = (static_cast<size_t>(y) * ares + x) * TerrainGrid::kTerrainLayers;
            grid.alphamaps[texel + TerrainGrid::kGrassLayer] = 1.0f - dirt;
            grid.alphamaps[texel + TerrainGrid::kDirtLayer] = dirt;
        }
    return grid;
}

}  // namespace redline

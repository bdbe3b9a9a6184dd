#pragma once
// Track geometry built from a closed centre line: the road ribbon, kerbs on the bends, barrier
// pieces along both sides, and a terrain height field (with grass and dirt weights) flattened
// under the road. Everything here is plain data; track scenes turn it into meshes, colliders and
// terrain objects. The centre line is a dense closed polyline sampled from the track's route,
// the last point joining back to the first.

#include <cstdint>
#include <vector>

#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace redline {

class FieldVisitor;

struct TrackParameters {
    /// Full width of the tarmac, metres.
    float roadWidth = 12.0f;
    /// Texture repeat along the road, metres per repeat.
    float roadTextureLength = 12.0f;
    /// Width of a kerb strip beside the road edge, and how far it rises above the road.
    float kerbWidth = 1.5f;
    float kerbHeight = 0.06f;
    /// Bends tighter than this radius (metres) get kerbs on both edges.
    float kerbRadius = 140.0f;
    /// Gap between the road edge and the barrier line, metres.
    float barrierOffset = 6.0f;
    float barrierHeight = 1.1f;
    float barrierThickness = 0.5f;
    /// Target length of one barrier piece, metres.
    float barrierPieceLength = 8.0f;
    /// Flat ground either side of the road before the terrain blends back to its own shape.
    float shoulderWidth = 8.0f;
    float blendWidth = 40.0f;
    /// How far below the road surface the flattened ground lies (keeps the road mesh on top).
    float groundDrop = 0.12f;
    /// Terrain beyond the track's bounding box on every side, metres.
    float terrainMargin = 150.0f;
    /// Height samples per side of the terrain grid, and of its weight map.
    int terrainResolution = 257;
    int alphamapResolution = 256;
    /// Rolling hills of the open ground: height range (metres) and feature size (metres).
    float hillHeight = 30.0f;
    float hillScale = 260.0f;
    /// A tilt of the open ground, metres of height per metre along x and z, about the track's
    /// middle (a coast falling away to the sea).
    Vector2 groundSlope{0.0f, 0.0f};
    /// How far the open ground sinks towards the terrain's edges (an island in a sea).
    float edgeDrop = 0.0f;
    int64_t seed = 1;

    void Fields(FieldVisitor& v);
};

/// Triangle mesh data, ready to hand to a renderer mesh or a mesh collider.
struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<int32_t> triangles;
};

/// One straight barrier piece: a box centred at `centre`, turned `yaw` degrees about +Y, `length`
/// along its local Z.
struct BarrierPiece {
    Vector3 centre;
    float yaw = 0;
    float length = 0;
    /// -1 on the left of the direction of travel, +1 on the right.
    int side = 0;
};

/// A height field and its surface weights. The grid's corner is `corner`; sample (x, z) lies at
/// corner + (x * size.x / (resolution - 1), height, z * size.z / (resolution - 1)).
struct TerrainGrid {
    Vector3 corner;
    /// Width (x), height range (y) and length (z), metres.
    Vector3 size;
    int resolution = 0;
    /// Heights above corner.y, metres, row z by row z; every value lies in [0, size.y].
    std::vector<float> heights;
    int alphamapResolution = 0;
    /// Layer weights per texel, row by row, kTerrainLayers values each, summing to 1.
    std::vector<float> alphamaps;

    static constexpr int kGrassLayer = 0;
    static constexpr int kDirtLayer = 1;
    static constexpr int kTerrainLayers = 2;

    float HeightAt(int x, int z) const { return heights[static_cast<size_t>(z) * resolution + x]; }
    /// Bilinear height above corner.y at a world point (clamped to the grid).
    float SampleHeight(float worldX, float worldZ) const;
};

/// A closed centre line with its running distances and headings.
class TrackPath {
public:
    /// At least three points; a path that closes on itself (last == first) drops the repeat.
    explicit TrackPath(std::vector<Vector3> points);

    size_t Count() const { return points_.size(); }
    const Vector3& Point(size_t i) const { return points_[i % points_.size()]; }
    /// Unit heading in the ground plane at point i (along the route).
    Vector3 Heading(size_t i) const;
    /// Unit vector to the right of the heading, level with the ground.
    Vector3 Right(size_t i) const;
    /// Distance along the path from point 0 to point i; Distance(Count()) is the loop length.
    float Distance(size_t i) const { return distances_[i]; }
    float Length() const { return distances_.back(); }
    /// Radius of the bend through point i, metres (very large on a straight).
    float BendRadius(size_t i) const;

private:
    std::vector<Vector3> points_;
    std::vector<float> distances_;
};

MeshData BuildRoadRibbon(const TrackPath& path, const TrackParameters& params);
/// Kerb strips on both edges of every bend tighter than params.kerbRadius; uvs alternate the
/// kerb's colour bands every few metres.
MeshData BuildKerbs(const TrackPath& path, const TrackParameters& params);
std::vector<BarrierPiece> BuildBarriers(const TrackPath& path, const TrackParameters& params);
TerrainGrid BuildTerrain(const TrackPath& path, const TrackParameters& params);

/// Smooth per-vertex normals from the triangles (area weighted).
void ComputeNormals(MeshData& mesh);

}  // namespace redline

#include "content/track_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/mathf.h"

namespace redline {
namespace {

// A stadium loop: two 200 m straights along Z at x = +-60 joined by half circles of radius 60,
// with a 10 m hill on one straight. Points every ~2 m.
std::vector<Vector3> StadiumLoop() {
    std::vector<Vector3> points;
    auto hill = [](float z) { return 10.0f * std::exp(-(z * z) / (2 * 40.0f * 40.0f)); };
    for (float z = -100; z < 100; z += 2) points.push_back({60, hill(z), z});
    for (int a = 0; a < 94; ++a) {
        float t = kPi * static_cast<float>(a) / 94.0f;
        points.push_back({60 * std::cos(t), 0, 100 + 60 * std::sin(t)});
    }
    for (float z = 100; z > -100; z -= 2) points.push_back({-60, 0, z});
    for (int a = 0; a < 94; ++a) {
        float t = kPi + kPi * static_cast<float>(a) / 94.0f;
        points.push_back({60 * std::cos(t), 0, -100 + 60 * std::sin(t)});
    }
    return points;
}

Vector3 FaceNormal(const MeshData& mesh, size_t t) {
    Vector3 a = mesh.vertices[mesh.triangles[t]];
    Vector3 b = mesh.vertices[mesh.triangles[t + 1]];
    Vector3 c = mesh.vertices[mesh.triangles[t + 2]];
    return Vector3::Cross(b - a, c - a).Normalized();
}

TEST(TrackGeometry, RoadRibbonIsAClosedUpFacingStripOfTheRoadWidth) {
    TrackPath path(StadiumLoop());
    TrackParameters params;
    MeshData road = BuildRoadRibbon(path, params);

    ASSERT_EQ(road.vertices.size(), 2 * (path.Count() + 1));
    EXPECT_EQ(road.triangles.size(), 6 * path.Count());
    EXPECT_EQ(road.normals.size(), road.vertices.size());
    for (size_t t = 0; t < road.triangles.size(); t += 3)
        ASSERT_GT(FaceNormal(road, t).y, 0.9f) << "triangle " << t / 3;
    for (size_t i = 0; i + 1 < road.vertices.size(); i += 2)
        ASSERT_NEAR(Vector3::Distance(road.vertices[i], road.vertices[i + 1]), params.roadWidth,
                    1e-3f);
    // The last cross-section closes the loop onto the first, with the texture running on.
    EXPECT_NEAR(Vector3::Distance(road.vertices.front(), road.vertices[road.vertices.size() - 2]),
                0, 1e-3f);
    EXPECT_NEAR(road.uvs.back().y, path.Length() / params.roadTextureLength, 1e-3f);
    // The stadium's length: two straights and one full circle.
    EXPECT_NEAR(path.Length(), 400 + 2 * kPi * 60, 3.0f);
}

TEST(TrackGeometry, KerbsLineTheBendsOnlyAndFaceUp) {
    TrackPath path(StadiumLoop());
    TrackParameters params;
    MeshData kerbs = BuildKerbs(path, params);

    ASSERT_FALSE(kerbs.triangles.empty());
    bool leftBend = false;
    bool rightBend = false;
    for (const Vector3& v : kerbs.vertices) {
        // Straights run from z = -100 to 100; a bend's kerb starts within a few metres of it.
        ASSERT_GT(std::abs(v.z), 90.0f) << "kerb on a straight at z = " << v.z;
        (v.z > 0 ? leftBend : rightBend) = true;
        if (std::abs(v.z) > 100.0f) {
            // Right beside the road edge, inside or outside the bend.
            float r = std::hypot(v.x, v.z - (v.z > 0 ? 100.0f : -100.0f));
            float fromEdge = std::abs(r - 60) - params.roadWidth / 2;
            EXPECT_GT(fromEdge, -0.1f);
            EXPECT_LT(fromEdge, params.kerbWidth + 0.1f);
        }
    }
    EXPECT_TRUE(leftBend && rightBend);
    for (size_t t = 0; t < kerbs.triangles.size(); t += 3)
        ASSERT_GT(FaceNormal(kerbs, t).y, 0.9f) << "triangle " << t / 3;
}

TEST(TrackGeometry, BarriersRunUnbrokenAlongBothSides) {
    TrackPath path(StadiumLoop());
    TrackParameters params;
    std::vector<BarrierPiece> pieces = BuildBarriers(path, params);
    float offset = params.roadWidth / 2 + params.barrierOffset;

    // Every point of both barrier lines lies inside some piece's footprint: nothing gets through.
    for (int side : {-1, 1})
        for (size_t i = 0; i < path.Count(); ++i) {
            Vector3 p = path.Point(i) + path.Right(i) * (offset * static_cast<float>(side));
            bool covered = false;
            for (const BarrierPiece& piece : pieces) {
                if (piece.side != side) continue;
                float yaw = piece.yaw * kDeg2Rad;
                Vector3 along{std::sin(yaw), 0, std::cos(yaw)};
                Vector3 across{std::cos(yaw), 0, -std::sin(yaw)};
                Vector3 d = p - piece.centre;
                d.y = 0;
                if (std::abs(Vector3::Dot(d, along)) <= piece.length / 2 &&
                    std::abs(Vector3::Dot(d, across)) <= params.barrierThickness) {
                    covered = true;
                    break;
                }
            }
            ASSERT_TRUE(covered) << "gap in the " << (side < 0 ? "left" : "right")
                                 << " barrier at point " << i;
        }
    for (const BarrierPiece& piece : pieces) {
        EXPECT_GE(piece.yaw, 0.0f);
        EXPECT_LT(piece.yaw, 360.0f);
        EXPECT_LE(piece.length, params.barrierPieceLength + 3.0f);
    }
}

TEST(TrackGeometry, TerrainLiesJustUnderTheRoadAndRollsAwayFromIt) {
    TrackPath path(StadiumLoop());
    TrackParameters params;
    TerrainGrid terrain = BuildTerrain(path, params);

    ASSERT_EQ(terrain.heights.size(),
              static_cast<size_t>(params.terrainResolution) * params.terrainResolution);
    for (float h : terrain.heights) {
        ASSERT_GE(h, 0.0f);
        ASSERT_LE(h, terrain.size.y);
    }
    // Under the centre line and the road edges, including over the hill.
    for (size_t i = 0; i < path.Count(); i += 7)
        for (float across : {-params.roadWidth / 2, 0.0f, params.roadWidth / 2}) {
            Vector3 p = path.Point(i) + path.Right(i) * across;
            float ground = terrain.corner.y + terrain.SampleHeight(p.x, p.z);
            ASSERT_NEAR(ground, p.y - params.groundDrop, 0.2f) << "at point " << i;
        }
    float lowest = *std::min_element(terrain.heights.begin(), terrain.heights.end());
    float highest = *std::max_element(terrain.heights.begin(), terrain.heights.end());
    EXPECT_GT(highest - lowest, 8.0f) << "the open ground should not be flat";

    // Weights: grass and dirt, summing to one; dirt on the verge, mostly grass far out.
    int ares = terrain.alphamapResolution;
    float grassFarOut = 0;
    int farTexels = 0;
    for (int y = 0; y < ares; ++y)
        for (int x = 0; x < ares; ++x) {
            const float* w =
                &terrain
                     .alphamaps[(static_cast<size_t>(y) * ares + x) * TerrainGrid::kTerrainLayers];
            ASSERT_NEAR(w[0] + w[1], 1.0f, 1e-5f);
            if (x < ares / 10) {
                grassFarOut += w[TerrainGrid::kGrassLayer];
                ++farTexels;
            }
        }
    EXPECT_GT(grassFarOut / static_cast<float>(farTexels), 0.7f);
    auto dirtAt = [&](Vector3 p) {
        int x =
            static_cast<int>((p.x - terrain.corner.x) / terrain.size.x * static_cast<float>(ares));
        int y =
            static_cast<int>((p.z - terrain.corner.z) / terrain.size.z * static_cast<float>(ares));
        return terrain.alphamaps[(static_cast<size_t>(y) * ares + x) * TerrainGrid::kTerrainLayers +
                                 TerrainGrid::kDirtLayer];
    };
    EXPECT_FLOAT_EQ(dirtAt(path.Point(0) + path.Right(0) * (params.roadWidth / 2 + 3)), 1.0f);

    // The same seed gives the same ground; another seed other hills.
    EXPECT_EQ(BuildTerrain(path, params).heights, terrain.heights);
    params.seed = 2;
    EXPECT_NE(BuildTerrain(path, params).heights, terrain.heights);
}

// Two straights 50 m apart, one 12 m above the other, joined by half circles (one of them
// climbing) and a ramp down on the upper straight.
std::vector<Vector3> StackedStraights() {
    std::vector<Vector3> points;
    for (float z = -150; z < 150; z += 2) points.push_back({-25, 0, z});
    for (int a = 0; a < 40; ++a) {
        float t = kPi * static_cast<float>(a) / 40.0f;
        points.push_back(
            {-25 * std::cos(t), 12 * static_cast<float>(a) / 40.0f, 150 + 25 * std::sin(t)});
    }
    for (float z = 150; z > -150; z -= 2)
        points.push_back({25, z > -50 ? 12 : 12 * (z + 150) / 100, z});
    for (int a = 0; a < 40; ++a) {
        float t = kPi * static_cast<float>(a) / 40.0f;
        points.push_back({25 * std::cos(t), 0, -150 - 25 * std::sin(t)});
    }
    return points;
}

TEST(TrackGeometry, GroundBetweenRoadsAtDifferentHeightsHasNoStep) {
    TrackPath path(StackedStraights());
    TrackParameters params;
    params.hillHeight = 0;  // only the roads shape the ground
    TerrainGrid terrain = BuildTerrain(path, params);

    float spacing = terrain.size.x / static_cast<float>(terrain.resolution - 1);
    float steepest = 0;
    for (float z = -40; z <= 140; z += 10)
        for (float x = -25; x < 25; x += spacing) {
            float rise =
                std::abs(terrain.SampleHeight(x + spacing, z) - terrain.SampleHeight(x, z));
            steepest = std::max(steepest, rise / spacing);
        }
    // 12 m over the 22 m between the two flat shoulders: about 0.55 on average.
    EXPECT_LT(steepest, 1.5f);
    for (size_t i = 0; i < path.Count(); i += 5) {
        Vector3 p = path.Point(i);
        ASSERT_NEAR(terrain.corner.y + terrain.SampleHeight(p.x, p.z), p.y - params.groundDrop,
                    0.2f)
            << "at point " << i;
    }
}

}  // namespace
}  // namespace redline

// Terrain: heights that match what the collider gives, the triangles its shape hands out, the
// rays it answers without Bullet's walk, layer weights at a point, and wheels rolling on it.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <fstream>
#include <random>
#include <vector>

#include "physics_fixture.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/data/asset.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

// A 64 m x 64 m terrain with its corner at (-32, 0, -32): 33 samples a side, rolling hills up to
// 4 m, and two layers: grass on the west half, gravel on the east half.
std::shared_ptr<TerrainData> Hills() {
    // The 33 samples span 32 cells over 64 m, so a cell is 2 m wide. Heights are stored as
    // fractions of size.y: the sum below stays within 0.05 and 0.45, which is 0.4 m to 3.6 m of
    // the 8 m range.
    auto data = std::make_shared<TerrainData>();
    data->SetSize({64, 8, 64});
    const int n = 33;
    std::vector<float> heights;
    // Rows run along z with x changing fastest, so sample (x, z) sits at index z * n + x.
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            heights.push_back(0.25f + 0.2f * std::sin(x * 0.4f) * std::cos(z * 0.3f));
    // EXPECT, not ASSERT: the fatal form returns without a value, which does not compile in a
    // function that returns the data.
    EXPECT_TRUE(data->SetHeights(n, heights));
    data->terrainLayers = {{"Grass", "textures/grass.png", {8, 8}}, {"Gravel", "textures/gravel.png", {4, 4}}};
    const int a = 16;
    std::vector<float> weights;
    for (int y = 0; y < a; ++y)
        for (int x = 0; x < a; ++x) {
            // Weights are interleaved per texel in the order of terrainLayers: columns 0 to 7 get
            // {1, 0} (grass), columns 8 to 15 get {0, 1} (gravel).
            const float east = x >= a / 2 ? 1.0f : 0.0f;
            weights.insert(weights.end(), {1 - east, east});
        }
    EXPECT_TRUE(data->SetAlphamaps(a, weights));
    return data;
}

class TerrainTest : public PhysicsTest {
protected:
    // The heights are attached after the scene has loaded, and one step runs before a test casts
    // rays or reads heights.
    void Load() {
        ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Land", "transform": {"position": [-32, 0, -32]},
            "components": [{"type": "Terrain"}, {"type": "TerrainCollider"}]})"})));
        terrain = Object("Land")->GetComponent<Terrain>();
        terrain->terrainData = Hills();
        Steps(1);
    }
    // Owned by the scene's Land object; null until Load() has run.
    Terrain* terrain = nullptr;
};

TEST_F(TerrainTest, SampledHeightIsWhereRaysMeetTheSurface) {
    Load();
    ASSERT_EQ(Terrain::ActiveTerrain(), terrain);
    // Points inside cells, on both triangles of a cell, and on grid lines.
    const Vector3 points[] = {{0.3f, 0, 0.7f}, {0.7f, 0, 0.3f}, {-10.1f, 0, 5.9f}, {13.37f, 0, -21.2f},
                              {-30.5f, 0, 30.5f}, {2, 0, 2}, {8, 0, 1.25f}};
    // With 2 m cells, (0.3, 0.7) and (0.7, 0.3) mirror each other across a cell's diagonal, (2, 2)
    // is a grid corner and (8, 1.25) lies on a grid line.
    for (const Vector3& p : points) {
        RaycastHit hit;
        // The ray runs from y = 50 down to y = -50, so it crosses the whole height range of the
        // hills.
        ASSERT_TRUE(Physics::Raycast(p + Vector3{0, 50, 0}, Vector3::Down(), hit, 100)) << p.x << "," << p.z;
        EXPECT_NEAR(terrain->SampleHeight(p), hit.point.y, 2e-3f) << p.x << "," << p.z;
        EXPECT_EQ(hit.collider, Object("Land")->GetComponent<TerrainCollider>());
        EXPECT_GT(hit.normal.y, 0.5f);
    }
    // Grid samples: height = normalised value x size.y.
    EXPECT_NEAR(terrain->SampleHeight({-32, 0, -32}), 8 * 0.25f, 1e-4f);
    // GetHeight takes sample indices, not metres: x = 4, z = 0 gives sin(1.6) * cos(0), about 3.6
    // m.
    EXPECT_NEAR(terrain->terrainData->GetHeight(4, 0), 8 * (0.25f + 0.2f * std::sin(1.6f)), 1e-4f);
}

/// Every triangle a height field hands out: its corners and numbers, in order.
struct TriangleLog final : btTriangleCallback {
    void processTriangle(btVector3* corners, int part, int index) override {
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) values.push_back(corners[i][k]);
        values.push_back(static_cast<float>(part));
        values.push_back(static_cast<float>(index));
    }
    std::vector<float> values;
};

// The terrain's shape passes over cells whose heights miss a body's bounds; what it hands out
// must be what Bullet's own walk hands out, to the bit and in order, for bounds of every kind:
// above the hills, grazing them, inside them, across the edge of the field, far outside it.
TEST_F(TerrainTest, TheShapeHandsOutTheTrianglesBulletWould) {
    Load();
    const auto* shape = static_cast<const btHeightfieldTerrainShape*>(
        terrain->GetGameObject().GetComponent<TerrainCollider>()->Runtime()->object->getCollisionShape());
    ASSERT_STREQ(shape->getName(), "HEIGHTFIELD");
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-40, 40), up(-4, 4), extent(0.01f, 6);
    int handedOut = 0;
    for (int i = 0; i < 3000; ++i) {
        const btVector3 centre(across(random), up(random), across(random));
        const btVector3 half(extent(random), extent(random) * 0.5f, extent(random));
        TriangleLog ours, bullets;
        shape->processAllTriangles(&ours, centre - half, centre + half);
        shape->btHeightfieldTerrainShape::processAllTriangles(&bullets, centre - half, centre + half);
        ASSERT_EQ(ours.values, bullets.values) << "bounds " << i;
        handedOut += !ours.values.empty();
    }
    EXPECT_GT(handedOut, 300) << "the bounds must meet the hills often enough to show anything";
}

/// Every hit Bullet's own ray test of a height field reports, as its world ray test sets it up.
struct HitLog final : btTriangleRaycastCallback {
    HitLog(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, 0) {}
    btScalar reportHit(const btVector3&, btScalar fraction, int, int) override {
        ++hits;
        return fraction;
    }
    int hits = 0;
};

// Rays the terrain's shape says miss it must find nothing in Bullet's walk of the cells either:
// short and long rays, steep and flat, ending far above the hills, a hair above them, under
// them, across the field's edge and outside it.
TEST_F(TerrainTest, RaysTheShapeSaysMissFindNothingInBulletsWalk) {
    Load();
    const btCollisionObject& object =
        *terrain->GetGameObject().GetComponent<TerrainCollider>()->Runtime()->object;
    const auto* shape = static_cast<const btHeightfieldTerrainShape*>(object.getCollisionShape());
    const btTransform worldToShape = object.getWorldTransform().inverse();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-36, 36), unit(-1, 1), length(0.01f, 3);
    const float gaps[] = {-0.5f, -1e-3f, -1e-5f, 0, 1e-5f, 1e-4f, 1e-3f, 0.01f, 0.05f, 0.3f, 2};
    int missed = 0, hit = 0;
    for (int i = 0; i < 20000; ++i) {
        // One end a chosen gap above (or below) the ground under it, the other along a ray that
        // mostly points down.
        const Vector3 under(across(random), 0, across(random));
        const float gap = gaps[i % std::size(gaps)] * (1 + 0.5f * unit(random));
        const Vector3 start = under + Vector3::Up() * (terrain->SampleHeight(under) + gap);
        Vector3 along = Vector3{0.3f * unit(random), -1, 0.3f * unit(random)};
        if (i % 7 == 0) along = Vector3{unit(random), unit(random), unit(random)};
        const float reach = i % 13 == 0 ? 8 * length(random) : length(random);
        const Vector3 end = start + along.Normalized() * reach;
        const btVector3 from = worldToShape * btVector3(start.x, start.y, start.z);
        const btVector3 to = worldToShape * btVector3(end.x, end.y, end.z);
        HitLog log(from, to);
        shape->performRaycast(&log, from, to);
        const bool misses = HeightFieldRayMisses(*shape, from, to);
        if (misses) {
            ASSERT_EQ(log.hits, 0) << "ray " << i << " gap " << gap;
        }
        missed += misses;
        hit += log.hits > 0;
    }
    EXPECT_GT(missed, 5000) << "rays clear of the ground must be answered without Bullet's walk";
    EXPECT_GT(hit, 6000) << "enough rays must meet the ground to show anything";
}

// A wheel's rays (a neighbourhood that keeps the road's leaves) over a road laid above the hills
// and over the bare hills get the world ray's answer to the bit: the same collider, triangle,
// distance and normal.
TEST_F(TerrainTest, WheelRaysOverRoadAndHillsGetTheWorldRaysHitsExactly) {
    Load();
    // A flat strip 4.5 m up along z, 6 m wide: above the hills (at most 3.6 m) everywhere.
    auto road = std::make_shared<TriangleMesh>();
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    for (int i = 0; i <= 30; ++i) {
        const float z = -30 + 2.0f * static_cast<float>(i);
        vertices.push_back({-3, 4.5f, z});
        vertices.push_back({3, 4.5f, z});
    }
    for (int i = 0; i < 30; ++i) {
        const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
    road->Set(vertices, triangles);
    GameObject* strip = CreateGameObject("Strip");
    strip->AddComponent<MeshCollider>()->sharedMesh = road;
    Steps(1);

    RayNeighbourhood nearby;
    nearby.meshMargin = 3;
    int onRoad = 0, onHills = 0;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> wobble(-0.3f, 0.3f);
    for (float z = -29; z < 29; z += 0.23f) {
        // Two wheels, one on the strip and one off it, leaning a little like a bike's.
        for (const float x : {0.7f * std::sin(z), 6 + 3 * std::sin(0.3f * z)}) {
            const Vector3 origin{x, 5.2f, z};
            const Vector3 down = Vector3{wobble(random), -1, wobble(random)}.Normalized();
            const float length = x < 3 ? 1.2f : 5.5f;
            SCOPED_TRACE(testing::Message() << "ray from " << x << " " << z);
            const std::optional<RaycastHit> hit =
                SameHitThroughNeighbourhood(origin, down, length, nearby);
            if (!hit) continue;
            (hit->collider->GetGameObject().Name() == "Strip" ? onRoad : onHills) += 1;
        }
    }
    EXPECT_GT(onRoad, 200);
    EXPECT_GT(onHills, 200);
}

TEST_F(TerrainTest, LayerWeightsAtAPointComeFromTheTexelUnderIt) {
    Load();
    // Texels are 4 m wide: x = -32 .. -28 is texel 0, the east half starts at x = 0.
    int x = -1, y = -1;
    // World position less the terrain's corner, divided by the texel width: (-1 + 32) / 4 = 7.75
    // gives column 7, and z gives (-31 + 32) / 4 = 0.25, row 0.
    terrain->AlphamapTexel({-1, 0, -31}, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 0);
    // Just past the middle and just short of the far edge: 32.01 / 4 rounds down to 8, 63.9 / 4 to
    // 15.
    terrain->AlphamapTexel({0.01f, 0, 31.9f}, x, y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 15);
    // Two metres apart across the seam the weights switch completely: there is no blending between
    // texels, so exact comparison works.
    EXPECT_EQ(terrain->WeightsAt({-1, 0, 0}), (std::vector<float>{1, 0}));
    EXPECT_EQ(terrain->WeightsAt({1, 0, 0}), (std::vector<float>{0, 1}));
    // Outside the terrain the nearest edge texel answers.
    EXPECT_EQ(terrain->WeightsAt({500, 0, 0}), (std::vector<float>{0, 1}));
    EXPECT_EQ(terrain->terrainData->terrainLayers[1].diffuseTexture, "textures/gravel.png");
    EXPECT_EQ(terrain->terrainData->AlphamapLayers(), 2);
}

TEST_F(TerrainTest, WheelOnTheTerrainReportsItAsItsColliderAndABodyRestsOnIt) {
    Load();
    GameObject* cart = CreateGameObject("Cart");
    cart->GetTransform().SetPosition({5, 8, 5});
    cart->AddComponent<Rigidbody>()->mass = 100;
    cart->AddComponent<BoxCollider>()->SetSize({1, 0.3f, 1});
    for (float dx : {-0.5f, 0.5f})
        for (float dz : {-0.5f, 0.5f}) {
            GameObject* w = CreateGameObject("Wheel", &cart->GetTransform());
            w->GetTransform().SetLocalPosition({dx, -0.2f, dz});
            auto* wheel = w->AddComponent<WheelCollider>();
            wheel->radius = 0.2f;
            wheel->suspensionDistance = 0.2f;
            wheel->suspensionSpring.spring = 20000;
            wheel->suspensionSpring.damper = 2000;
        }
    Steps(200);
    for (WheelCollider* wheel : cart->GetComponentsInChildren<WheelCollider>()) {
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, Object("Land")->GetComponent<TerrainCollider>());
        EXPECT_NEAR(hit.point.y, terrain->SampleHeight(hit.point), 2e-3f);
    }
    const Vector3 at = cart->GetTransform().Position();
    EXPECT_GT(at.y, terrain->SampleHeight(at) + 0.2f);
}

TEST_F(TerrainTest, TerrainDataLoadsFromItsFileAndBadFilesAreRefused) {
    TempDir dir;
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned.
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.Path() / name) << text;
        return dir.Path() / name;
    };
    std::string error;
    auto data = TerrainData::LoadFile(write("ok.terrain", R"({"size": [10, 2, 10], "heightmapResolution": 2,
        "heights": [0, 0.5, 0.5, 1], "alphamapResolution": 1,
        "terrainLayers": [{"name": "Dirt", "diffuseTexture": "textures/dirt.png"}], "alphamaps": [1]})"),
                                      error);
    ASSERT_NE(data, nullptr) << error;
    // The far corner is the last of the four heights: 1 x size.y = 2 m.
    EXPECT_NEAR(data->GetInterpolatedHeight(1, 1), 2.0f, 1e-5f);
    EXPECT_EQ(data->terrainLayers[0].name, "Dirt");
    // Resolution 3 needs 3 x 3 = 9 heights and gets 4.
    EXPECT_EQ(TerrainData::LoadFile(write("short.terrain", R"({"size": [10, 2, 10], "heightmapResolution": 3,
        "heights": [0, 0.5, 0.5, 1]})"), error), nullptr);
    EXPECT_NE(error.find("heights do not match heightmapResolution"), std::string::npos) << error;
    // The heights fit here, so the alphamap check is what refuses the file: 2 x 2 texels of one
    // layer need 4 weights and there is 1.
    EXPECT_EQ(TerrainData::LoadFile(write("weights.terrain", R"({"size": [10, 2, 10], "heightmapResolution": 2,
        "heights": [0, 0, 0, 0], "alphamapResolution": 2, "terrainLayers": [{"name": "A"}], "alphamaps": [1]})"), error),
              nullptr);
    EXPECT_NE(error.find("alphamaps do not match"), std::string::npos) << error;
    // A terrain collider without data says so by name.
    LogCapture log;
    CreateGameObject("Bare")->AddComponent<TerrainCollider>();
    Steps(1);
    EXPECT_TRUE(log.ContainsPart("TerrainCollider on Bare: no terrain data"));
}

}  // namespace
}  // namespace redline::test

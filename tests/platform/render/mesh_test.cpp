// Meshes: bounds that follow the vertices unless fixed, refused triangle lists, the built-in
// shapes (size, outward-facing fronts), and world bounds of renderers.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/data/asset.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

// Checks mesh data on its own, then the built-in shapes, then meshes as renderers and scene files
// use them. The plain tests feed a local Mesh and read bounds, version and lists back; vertices go
// in before triangles, because indices are judged against the vertex count of that moment. The
// shape test runs once per row of a parameter table. Vectors are compared by ExpectNear, axis by
// axis within a tolerance, so a failure shows which axis is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MeshTest, BoundsFollowTheVerticesUntilFixed) {
    Mesh mesh;
    const std::vector<Vector3> tri{{-1, 0, 0}, {3, 2, 0}, {0, -4, 5}};
    mesh.SetVertices(tri);
    // Each axis is taken by itself: x -1 comes from the first vertex and y -4 from the third, so
    // the corner need not be a vertex.
    ExpectNear(mesh.GetBounds().Min(), {-1, -4, 0});
    ExpectNear(mesh.GetBounds().Max(), {3, 2, 5});

    // Fixed bounds (a skid-mark mesh that must never be culled) survive uploads and clears.
    mesh.SetBounds(Bounds::FromCenterSize({}, {10000, 10000, 10000}));
    const uint64_t before = mesh.Version();
    mesh.SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.Clear();
    // Extents are half the size: 10000 across gives 5000 to each side.
    ExpectNear(mesh.GetBounds().extents, {5000, 5000, 5000});
    EXPECT_GT(mesh.Version(), before);
    // An explicit recalculation ends the fixing. The mesh was cleared just before, so with no
    // vertices left the bounds shrink to nothing.
    mesh.RecalculateBounds();
    ExpectNear(mesh.GetBounds().extents, {0, 0, 0});
}

TEST(MeshTest, BadTriangleListsAreRefused) {
    Mesh mesh;
    mesh.name = "Strip";
    mesh.SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    LogCapture log;
    // Two indices do not make a whole triangle.
    EXPECT_FALSE(mesh.SetTriangles(std::vector<int32_t>{0, 1}));
    // With four vertices the last valid index is 3, so 4 is the first one out of range.
    EXPECT_FALSE(mesh.SetTriangles(std::vector<int32_t>{0, 1, 4}));
    EXPECT_TRUE(log.ContainsPart("Mesh \"Strip\": triangle index 4 is outside the 4 vertices"));
    EXPECT_TRUE(mesh.SetTriangles(std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
    // Fewer vertices drop the triangles that point past them.
    mesh.SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The second triangle (2, 1, 3) needs vertex 3, which is gone, and is dropped whole; (0, 1, 2)
    // stays, leaving three of the six indices.
    EXPECT_EQ(mesh.Triangles().size(), 3u);
}

TEST(MeshTest, DynamicMeshKeepsColoursWithAlpha) {
    Mesh mesh;
    mesh.MarkDynamic();
    // Four default vertices, there only to match the four colours.
    mesh.SetVertices(std::vector<Vector3>(4));
    mesh.SetColors(
        std::vector<Color32>{{0, 0, 0, 127}, {0, 0, 0, 127}, {0, 0, 0, 255}, {0, 0, 0, 0}});
    EXPECT_TRUE(mesh.IsDynamic());
    EXPECT_EQ(mesh.Colors()[0].a, 127);
    EXPECT_EQ(mesh.Colors()[3].a, 0);
    EXPECT_TRUE(mesh.Copy()->IsDynamic());
}

// One shape and its expected half sizes; a flat shape has 0 on its thin axis.
struct PrimitiveCase {
    PrimitiveType type;
    Vector3 extents;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, SizeAndOutwardFronts) {
    const auto mesh = Mesh::Primitive(GetParam().type);
    ExpectNear(mesh->GetBounds().center, {0, 0, 0});
    ExpectNear(mesh->GetBounds().extents, GetParam().extents, 1e-3f);
    // The loop below indexes the normals with vertex indices, so the lists must be equally long
    // before it runs. An empty triangle list would let the loop pass without checking anything.
    ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());
    ASSERT_EQ(mesh->UVs().size(), mesh->Vertices().size());
    ASSERT_GT(mesh->Triangles().size(), 0u);
    // Front faces wind clockwise seen from outside: cross(b - a, c - a) points outwards, the
    // way the vertex normals point.
    const auto v = mesh->Vertices();
    const auto t = mesh->Triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        // For example a = (0, 0, 0), b = (0, 0, 1), c = (1, 0, 0) gives (0, 1, 0), a face that
        // looks up.
        const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        // A triangle without area has no direction; its dot product would be 0 and fail the check
        // for no good reason.
        if (face.Magnitude() < 1e-9f) continue;
        // Above zero means less than 90 degrees apart, which leaves room for smooth normals that
        // lean away from the flat face.
        EXPECT_GT(Vector3::Dot(face, mesh->Normals()[t[i]]), 0.0f) << "triangle " << i / 3;
    }
    // Scenes name the shapes as assets.
    Engine engine;
    // The mesh was fetched before this engine existed, and the asset name must still lead to the
    // same object, not to an equal copy.
    EXPECT_EQ(LoadAsset<Mesh>(EnumName(GetParam().type)), mesh);
}

// The cylinder and the capsule are 2 high and 1 across, and the plane is 10 by 10. The last
// argument names each run after its shape instead of its number.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Box, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{PrimitiveType::Cylinder, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{PrimitiveType::Capsule, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{PrimitiveType::Plane, {5, 0, 5}}),
                         [](const auto& info) { return std::string(EnumName(info.param.type)); });

class MeshRendererTest : public EngineTest {};

TEST_F(MeshRendererTest, WorldBoundsFollowTheObject) {
    GameObject* box = CreatePrimitive(PrimitiveType::Box, "Crate");
    box->GetTransform().SetPosition({10, 0, 0});
    box->GetTransform().SetLocalScale({2, 4, 2});
    box->GetTransform().SetEulerAngles({0, 45, 0});
    const Bounds b = box->GetComponent<MeshRenderer>()->WorldBounds();
    ExpectNear(b.center, {10, 0, 0});
    // The scale turns the half sizes of 0.5 into 1, 2 and 1. Turned 45 degrees about y, x and z
    // each reach cos 45 + sin 45 = sqrt(2), and the height stays 2.
    ExpectNear(b.extents, {std::sqrt(2.0f), 2, std::sqrt(2.0f)});
    EXPECT_EQ(box->GetComponent<MeshRenderer>()->SharedMaterial(), Material::Default());
}

TEST_F(MeshRendererTest, SceneFilesNameMeshesAndRendererSwitches) {
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Marks", "components": [
        {"type": "MeshFilter", "fields": {"mesh": {"asset": "Quad"}}},
        {"type": "MeshRenderer", "fields": {"shadowCastingMode": "Off", "receiveShadows": false,
                                             "lightProbeUsage": "Off",
                                             "materials": [{"asset": "Default-Material"}]}}]}]})"));
    auto* renderer = FindByName("Marks")->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(renderer->receiveShadows);
    EXPECT_EQ(renderer->lightProbeUsage, LightProbeUsage::Off);
    // Compared by pointer: the scene file must share the built-in mesh.
    EXPECT_EQ(FindByName("Marks")->GetComponent<MeshFilter>()->mesh,
              Mesh::Primitive(PrimitiveType::Quad));
    const auto errors = RefuseSceneText(R"({"objects": [{"name": "X", "components": [
        {"type": "MeshFilter", "fields": {"mesh": {"asset": "Dodecahedron"}}}]}]})");
    // The message has to name the asset that could not be found.
    EXPECT_NE(errors.front().message.find("Dodecahedron"), std::string::npos);
}

}  // namespace
}  // namespace redline::test

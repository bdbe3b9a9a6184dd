// The reach grid may only say "no triangle here" where the shape's own walk hands out none whose
// bounds meet the box (the others Bullet's contact step drops at once).

#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/physics/reach_grid.h"

namespace redline::test {
namespace {

struct Count final : btTriangleCallback {
    Count(const btVector3& lo, const btVector3& hi) : lo(lo), hi(hi) {}
    void processTriangle(btVector3* corners, int, int) override {
        triangles += TestTriangleAgainstAabb2(corners, lo, hi);
    }
    btVector3 lo, hi;
    int triangles = 0;
};

// Boxes in and around a shape, many of them just over its surface, where a body rides. Returns
// how many the grid answered; a wrong answer fails the test.
int Ask(const btConcaveShape& shape, const ReachGrid& grid, std::mt19937& random) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    std::uniform_real_distribution<float> unit(0, 1), size(0.05f, 3);
    int answered = 0;
    for (int i = 0; i < 4000; ++i) {
        const btVector3 centre(lo.x() - 5 + unit(random) * (hi.x() - lo.x() + 10),
                               lo.y() - 1 + unit(random) * (hi.y() - lo.y() + 2),
                               lo.z() - 5 + unit(random) * (hi.z() - lo.z() + 10));
        const btVector3 half(size(random), size(random) * 0.4f, size(random));
        Count walk(centre - half, centre + half);
        shape.processAllTriangles(&walk, centre - half, centre + half);
        if (!grid.Misses(centre - half, centre + half)) continue;
        ++answered;
        EXPECT_EQ(walk.triangles, 0) << "box " << i << " at " << centre.x() << " " << centre.y()
                                     << " " << centre.z();
    }
    return answered;
}

TEST(ReachGridTest, NeverMissesATriangleTheShapesWalkWouldHandOut) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> bump(-1.5f, 1.5f);

    // A height field of rough hills, cells 2.5 by 3 metres, with Bullet's own walk.
    constexpr int n = 40;
    std::vector<float> heights(n * n);
    for (float& h : heights) h = bump(random);
    btHeightfieldTerrainShape field(n, n, heights.data(), 1.0f, -1.5f, 1.5f, 1, PHY_FLOAT, true);
    field.setLocalScaling(btVector3(2.5f, 1, 3));
    const std::unique_ptr<ReachGrid> fieldGrid = ReachGrid::For(field);
    ASSERT_TRUE(fieldGrid);
    EXPECT_TRUE(fieldGrid->Describes(field));
    EXPECT_GT(Ask(field, *fieldGrid, random), 800);

    // A crumpled sheet of triangles in a quantized tree, off the origin.
    btTriangleMesh triangles;
    constexpr int m = 30;
    std::vector<btVector3> points;
    for (int z = 0; z <= m; ++z)
        for (int x = 0; x <= m; ++x)
            points.emplace_back(20 + x * 1.7f, 5 + bump(random), -10 + z * 2.3f);
    for (int z = 0; z < m; ++z)
        for (int x = 0; x < m; ++x) {
            const int i = z * (m + 1) + x;
            triangles.addTriangle(points[i], points[i + 1], points[i + m + 1]);
            triangles.addTriangle(points[i + 1], points[i + m + 2], points[i + m + 1]);
        }
    btBvhTriangleMeshShape mesh(&triangles, true);
    const std::unique_ptr<ReachGrid> meshGrid = ReachGrid::For(mesh);
    ASSERT_TRUE(meshGrid);
    EXPECT_GT(Ask(mesh, *meshGrid, random), 800);

    // A scaled shape is a different shape to the grid.
    mesh.setLocalScaling(btVector3(1, 2, 1));
    EXPECT_FALSE(meshGrid->Describes(mesh));
}

}  // namespace
}  // namespace redline::test

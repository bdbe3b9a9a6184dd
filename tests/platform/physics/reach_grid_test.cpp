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

// Rough ground to ride on: a height field of hills (cells 2.5 by 3 metres) and a crumpled sheet of
// triangles in a quantized tree, off the origin.
struct Grounds {
    explicit Grounds(std::mt19937& random) {
        std::uniform_real_distribution<float> bump(-1.5f, 1.5f);
        heights.resize(n * n);
        for (float& h : heights) h = bump(random);
        field = std::make_unique<btHeightfieldTerrainShape>(n, n, heights.data(), 1.0f, -1.5f,
                                                            1.5f, 1, PHY_FLOAT, true);
        field->setLocalScaling(btVector3(2.5f, 1, 3));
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
        mesh = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
    }
    static constexpr int n = 40, m = 30;
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> field;
    btTriangleMesh triangles;
    std::unique_ptr<btBvhTriangleMeshShape> mesh;
};

TEST(ReachGridTest, NeverMissesATriangleTheShapesWalkWouldHandOut) {
    std::mt19937 random(11);
    Grounds grounds(random);
    for (const btConcaveShape* shape : {static_cast<const btConcaveShape*>(grounds.field.get()),
                                        static_cast<const btConcaveShape*>(grounds.mesh.get())}) {
        const std::unique_ptr<ReachGrid> grid = ReachGrid::For(*shape);
        ASSERT_TRUE(grid);
        EXPECT_TRUE(grid->Describes(*shape));
        EXPECT_GT(Ask(*shape, *grid, random), 800);
    }
    // A scaled shape is a different shape to the grid.
    const std::unique_ptr<ReachGrid> grid = ReachGrid::For(*grounds.mesh);
    grounds.mesh->setLocalScaling(btVector3(1, 2, 1));
    EXPECT_FALSE(grid->Describes(*grounds.mesh));
}

// Where the grid says Bullet's contact step drops every triangle near a part, the step must make
// no contact point: capsules and boxes, turned every way, just over, on and in the ground.
TEST(ReachGridTest, PartsItCallsClearGetNoContactFromBulletsStep) {
    std::mt19937 random(5);
    Grounds grounds(random);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btCapsuleShapeZ capsule(0.25f, 1.54f);
    btBoxShape box(btVector3(0.18f, 0.31f, 0.55f));
    std::uniform_real_distribution<float> unit(0, 1), turn(-1, 1);
    for (const btConcaveShape* shape : {static_cast<const btConcaveShape*>(grounds.field.get()),
                                        static_cast<const btConcaveShape*>(grounds.mesh.get())}) {
        const std::unique_ptr<ReachGrid> grid = ReachGrid::For(*shape);
        ASSERT_TRUE(grid);
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btCollisionObject ground;
        ground.setCollisionShape(const_cast<btConcaveShape*>(shape));
        int clear = 0, clearNearTriangles = 0, clearByBounds = 0;
        for (int i = 0; i < 3000; ++i) {
            btCollisionShape* part = i % 2 ? static_cast<btCollisionShape*>(&capsule) : &box;
            btQuaternion q(turn(random), turn(random), turn(random), turn(random));
            q = q.length2() > 1e-4f ? q.normalized() : btQuaternion::getIdentity();
            const btTransform pose(q, btVector3(lo.x() + unit(random) * (hi.x() - lo.x()),
                                                lo.y() - 0.5f + unit(random) * (hi.y() - lo.y() + 1),
                                                lo.z() + unit(random) * (hi.z() - lo.z())));
            btCollisionObject body;
            body.setCollisionShape(part);
            body.setWorldTransform(pose);

            const btCollisionObjectWrapper a(nullptr, part, &body, pose, -1, -1);
            const btCollisionObjectWrapper b(nullptr, shape, &ground, btTransform::getIdentity(), -1, -1);
            btCollisionAlgorithm* algorithm =
                dispatcher.findAlgorithm(&a, &b, nullptr, BT_CONTACT_POINT_ALGORITHMS);
            btManifoldResult result(&a, &b);
            algorithm->processCollision(&a, &b, btDispatcherInfo(), &result);
            btManifoldArray manifolds;
            algorithm->getAllContactManifolds(manifolds);
            ASSERT_EQ(manifolds.size(), 1);
            const int points = manifolds[0]->getNumContacts();
            const btScalar threshold = manifolds[0]->getContactBreakingThreshold();
            const std::optional<ReachGrid::Probe> probe =
                ReachGrid::ProbeFor(*part, pose, shape->getMargin(), threshold);
            algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(algorithm);

            // The part's bounds as a box (how a whole body is asked first) clear only where the
            // part is.
            btVector3 partLo, partHi;
            part->getAabb(pose, partLo, partHi);
            if (grid->DropsAll(ReachGrid::BoxProbe(partLo, partHi, shape->getMargin(), threshold))) {
                ++clearByBounds;
                EXPECT_EQ(points, 0) << "pose " << i << ", by its bounds";
            }
            ASSERT_TRUE(probe);
            if (!grid->DropsAll(*probe)) continue;
            ++clear;
            clearNearTriangles += !grid->Misses(probe->lo, probe->hi);
            EXPECT_EQ(points, 0) << "pose " << i;
        }
        EXPECT_GT(clear, 600);
        EXPECT_GT(clearNearTriangles, 200) << "the plane test must be what clears many of them";
        EXPECT_GT(clearByBounds, 500);
    }
}

}  // namespace
}  // namespace redline::test

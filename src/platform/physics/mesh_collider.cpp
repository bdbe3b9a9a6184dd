/*
 * Turns a shared triangle mesh into a Bullet shape, scaling its vertices and checking its
 * triangles on the way. The convex path gives a hull with its own copy of the points; the other
 * gives a triangle tree that points into arrays, so those are handed over along with it. The shape
 * key built here tells when either must be made again.
 */
#include "platform/physics/mesh_collider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <cmath>

#include "platform/core/field.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_internal.h"

namespace redline {
namespace {

// The index array points into both vectors and the mesh shape points at the array and the edge
// map, so the vectors must not grow once the array is made.
struct MeshData final : ShapeData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edges;
};

}  // namespace

void MeshCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("sharedMesh", sharedMesh);
    v("convex", convex);
}

void MeshCollider::ShapeFields(ShapeKey& key) const {
    key.values = {convex ? 1.0f : 0.0f, 0, 0, 0, 0, 0, 0, 0};
    key.data = sharedMesh.get();
    // The pointer stays equal when the same mesh object is edited, so the version is compared too.
    key.version = sharedMesh ? sharedMesh->Version() : 0;
}

// Writes to `out` only once nothing can fail any more, so a refused mesh leaves it as it was.
bool MeshCollider::BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const {
    if (!sharedMesh) {
        error = "no mesh";
        return false;
    }
    const std::vector<Vector3>& vertices = sharedMesh->Vertices();
    const std::vector<int32_t>& triangles = sharedMesh->Triangles();
    auto data = std::make_unique<MeshData>();
    for (const Vector3& v : vertices) {
        if (!IsFinite(v)) {
            error = "the mesh has a vertex that is not a number";
            return false;
        }
        const Vector3 s = Vector3::Scale(v, scale);
        data->vertices.insert(data->vertices.end(), {s.x, s.y, s.z});
    }
    const int count = static_cast<int>(vertices.size());
    bool floor = true;
    // One or two indices left over at the end are ignored: of 7, the first 6 make two triangles.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            error = "the mesh has a triangle index out of range";
            return false;
        }
        const Vector3 pa = Vector3::Scale(vertices[a], scale), pb = Vector3::Scale(vertices[b], scale),
                      pc = Vector3::Scale(vertices[c], scale);
        // Sliver triangles make Bullet's tree and edge data misbehave; they carry no surface.
        const Vector3 normal = Vector3::Cross(pb - pa, pc - pa);
        // The cross product is twice the area: legs of 0.001 and 0.0005 give 5e-7, squared
        // 2.5e-13, and the triangle is dropped.
        if (normal.SqrMagnitude() < 1e-12f) continue;
        // Half the length is the cosine of 60 degrees, and the absolute value makes winding
        // irrelevant. A normal of (0, 1, 1) passes, as 1 is above 0.71; one steeper triangle
        // settles it for the whole mesh.
        floor = floor && std::fabs(normal.y) >= 0.5f * normal.Magnitude();
        data->indices.insert(data->indices.end(), {a, b, c});
    }
    if (data->indices.empty()) {
        error = "the mesh has no triangle with an area";
        return false;
    }
    // The hull takes every vertex, even those only dropped triangles use.
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>(data->vertices.data(), count,
                                                        3 * sizeof(btScalar));
        hull->optimizeConvexHull();
        out.shape = std::move(hull);
        return true;
    }
    data->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(data->indices.size() / 3), data->indices.data(), 3 * sizeof(int), count,
        data->vertices.data(), 3 * sizeof(btScalar));
    auto mesh = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
    data->edges = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(mesh.get(), data->edges.get());
    out.shape = std::move(mesh);
    out.data = std::move(data);
    out.floor = floor;
    return true;
}

}  // namespace redline

// The built-in primitive shapes.

#include <cmath>
#include <utility>

#include "platform/math/mathf.h"
#include "platform/render/mesh.h"

namespace redline {
namespace {

// Collects one shape's geometry before it becomes a Mesh. Positions, normals and uvs run in
// parallel, one entry per vertex, and triangles index into them. Shape functions may add triangles
// in either winding, because Finish() settles it from the normals.
struct Builder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<int32_t> triangles;

    int32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<int32_t>(positions.size() - 1);
    }
    /// Two triangles over a, b, c, d; their winding is settled by Orient().
    void Quad(int32_t a, int32_t b, int32_t c, int32_t d) {
        triangles.insert(triangles.end(), {a, b, c, a, c, d});
    }
    /// Turns every triangle so its front (clockwise) side faces along its vertices' normals.
    void Orient() {
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const Vector3 a = positions[triangles[t]], b = positions[triangles[t + 1]],
                          c = positions[triangles[t + 2]];
            const Vector3 n =
                normals[triangles[t]] + normals[triangles[t + 1]] + normals[triangles[t + 2]];
            // For a = (0,0,0), b = (0,1,0), c = (1,1,0) the cross product is (0,0,-1), so with
            // normals facing -Z the dot product is 1 and the order stays. A negative result swaps
            // two corners, which reverses the winding. Triangles without area give 0 and are left
            // alone.
            if (Vector3::Dot(Vector3::Cross(b - a, c - a), n) < 0.0f)
                std::swap(triangles[t + 1], triangles[t + 2]);
        }
    }
    // Moves the arrays out, so a builder can be finished only once. Orient() has to run before the
    // moves because it reads positions and normals, and the vertices are set before the triangles
    // so that the index check passes. Tangents come last, since they are derived from triangles
    // and texture coordinates.
    std::shared_ptr<Mesh> Finish(const char* name) {
        Orient();
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUVs(std::move(uvs));
        mesh->SetTriangles(std::move(triangles));
        mesh->RecalculateTangents();
        return mesh;
    }
};

// Adds one face of a 1 m cube, half a metre out along n. The vector up must be perpendicular to n
// and sets the direction of v on the texture. For n = (0,0,-1) and up = (0,1,0), right is (1,0,0),
// so u grows to the right as seen from outside.
void BoxFace(Builder& b, Vector3 n, Vector3 up) {
    const Vector3 right = Vector3::Cross(n, up);
    const Vector3 c = n * 0.5f, u = right * 0.5f, v = up * 0.5f;
    const int32_t i0 = b.Add(c - u - v, n, {0, 0});
    const int32_t i1 = b.Add(c - u + v, n, {0, 1});
    const int32_t i2 = b.Add(c + u + v, n, {1, 1});
    const int32_t i3 = b.Add(c + u - v, n, {1, 0});
    b.Quad(i0, i1, i2, i3);
}

// Faces share no vertices, so each keeps its flat normal and full texture: 24 vertices and 12
// triangles.
std::shared_ptr<Mesh> MakeBox() {
    Builder b;
    BoxFace(b, Vector3::Back(), Vector3::Up());
    BoxFace(b, Vector3::Forward(), Vector3::Up());
    BoxFace(b, Vector3::Left(), Vector3::Up());
    BoxFace(b, Vector3::Right(), Vector3::Up());
    BoxFace(b, Vector3::Up(), Vector3::Forward());
    BoxFace(b, Vector3::Down(), Vector3::Back());
    return b.Finish("Box");
}

/// A surface of revolution about Y. Each profile entry is a ring's (radius, height, v texture
/// coordinate); `normals` holds each ring's normal as (outward part, upward part).
void Revolve(Builder& b, const std::vector<Vector3>& profile, const std::vector<Vector2>& normals,
             int segments) {
    const int32_t first = static_cast<int32_t>(b.positions.size());
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        // The loop includes s == segments, which repeats the first position with u = 0 instead of
        // 1. Without that second seam vertex the last segment would squeeze the whole texture
        // backwards into one strip.
        for (int s = 0; s <= segments; ++s) {
            const float phi = kPi * 2.0f * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(phi), cz = std::sin(phi);
            const Vector3 p{profile[r].x * cx, profile[r].y, profile[r].x * cz};
            const Vector3 n =
                Vector3{normals[r].x * cx, normals[r].y, normals[r].x * cz}.Normalized();
            b.Add(p, n, {1.0f - static_cast<float>(s) / segments, profile[r].z});
        }
    }
    const int32_t stride = segments + 1;
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // Vertices lie ring by ring, so adding stride moves to the same angle one ring up.
            // With 32 segments stride is 33, and r = 1, s = 0 joins offsets 33, 34, 67 and 66.
            const int32_t a = first + r * stride + s;
            b.Quad(a, a + 1, a + 1 + stride, a + stride);
        }
}

// Closes a cylinder end with a fan around a centre vertex. The sign of y picks the facing, and a 0
// would face down. The rim has its own vertices, so the edge to the side wall stays hard, and the
// uvs cut a circle out of the texture.
void Cap(Builder& b, float y, float radius, int segments) {
    const Vector3 n = y > 0 ? Vector3::Up() : Vector3::Down();
    const int32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    const int32_t first = static_cast<int32_t>(b.positions.size());
    for (int s = 0; s <= segments; ++s) {
        const float phi = kPi * 2.0f * static_cast<float>(s) / static_cast<float>(segments);
        b.Add({radius * std::cos(phi), y, radius * std::sin(phi)}, n,
              {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int s = 0; s < segments; ++s)
        b.triangles.insert(b.triangles.end(), {centre, first + s, first + s + 1});
}

/// Profile of a hemisphere or sphere from latitude `from` to `to` (radians, -pi/2 at the bottom),
/// lifted by `lift`; v runs over [v0, v1].
void SphereProfile(std::vector<Vector3>& profile, std::vector<Vector2>& normals, float from,
                   float to, int steps, float lift, float v0, float v1) {
    // Both ends are included, giving steps + 1 rings. The radius is fixed at 0.5, and lift moves
    // only the height, so the normals stay those of a sphere centred on the origin.
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float lat = from + (to - from) * t;
        const float r = 0.5f * std::cos(lat), y = 0.5f * std::sin(lat);
        profile.push_back({r, y + lift, v0 + (v1 - v0) * t});
        normals.push_back({std::cos(lat), std::sin(lat)});
    }
}

std::shared_ptr<Mesh> MakeSphere() {
    Builder b;
    std::vector<Vector3> profile;
    std::vector<Vector2> normals;
    // Makes 17 rings from pole to pole. The pole rings shrink to practically a point but keep 33
    // vertices each, so every segment has its own u there.
    SphereProfile(profile, normals, -kPi * 0.5f, kPi * 0.5f, 16, 0.0f, 0.0f, 1.0f);
    Revolve(b, profile, normals, 32);
    return b.Finish("Sphere");
}

std::shared_ptr<Mesh> MakeCylinder() {
    Builder b;
    Revolve(b, {{0.5f, -1.0f, 0.0f}, {0.5f, 1.0f, 1.0f}}, {{1, 0}, {1, 0}}, 32);
    Cap(b, 1.0f, 0.5f, 32);
    Cap(b, -1.0f, 0.5f, 32);
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MakeCapsule() {
    Builder b;
    std::vector<Vector3> profile;
    std::vector<Vector2> normals;
    SphereProfile(profile, normals, -kPi * 0.5f, 0.0f, 8, -0.5f, 0.0f, 0.25f);
    // The lower half ends at y = -0.5 and the upper one starts at y = 0.5, both with radius 0.5
    // and level normals. Revolve() joins these two neighbouring rings like any others, which forms
    // the straight 1 m wall with v from 0.25 to 0.75.
    SphereProfile(profile, normals, 0.0f, kPi * 0.5f, 8, 0.5f, 0.75f, 1.0f);
    Revolve(b, profile, normals, 32);
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> MakePlane() {
    Builder b;
    constexpr int kCells = 10;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x)
            b.Add({static_cast<float>(x) - 5.0f, 0.0f, static_cast<float>(z) - 5.0f}, Vector3::Up(),
                  {static_cast<float>(x) / kCells, static_cast<float>(z) / kCells});
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            // Rows hold 11 vertices, one more than the cells. The cell at x = 2, z = 1 has a = 13
            // and uses corners 13, 14, 25 and 24.
            const int32_t a = z * (kCells + 1) + x;
            b.Quad(a, a + 1, a + kCells + 2, a + kCells + 1);
        }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
    Builder b;
    BoxFace(b, Vector3::Back(), Vector3::Up());
    // BoxFace() puts the face at z = -0.5; flattening it centres the quad on the origin without
    // changing its normals or winding.
    for (Vector3& p : b.positions) p.z = 0.0f;
    return b.Finish("Quad");
}

}  // namespace

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return MakeBox();
        case PrimitiveType::Sphere:
            return MakeSphere();
        case PrimitiveType::Cylinder:
            return MakeCylinder();
        case PrimitiveType::Capsule:
            return MakeCapsule();
        case PrimitiveType::Plane:
            return MakePlane();
        case PrimitiveType::Quad:
            return MakeQuad();
    }
    // Reached only by a value that matches no enumerator, which then yields a box.
    return MakeBox();
}

}  // namespace redline

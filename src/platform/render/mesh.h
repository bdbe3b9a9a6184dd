#pragma once
// Mesh: triangles with per-vertex positions, normals, tangents, colours and texture coordinates,
// in the object's local space. Front faces wind clockwise as seen from outside. A mesh that
// changes every frame is marked dynamic, so its upload reuses the device buffers.
//
// Built-in meshes (also usable in scene files as {"asset": "Box"}): "Box" (1 m cube), "Sphere"
// (1 m across), "Cylinder" (1 m across, 2 m tall), "Capsule" (1 m across, 2 m tall), "Plane"
// (10 m square facing up) and "Quad" (1 m square facing -Z), all centred on the origin.
//
// Mesh files (*.mesh) are JSON: {"vertices": [[x,y,z], ...], "triangles": [0, 1, 2, ...],
// optional "normals", "uv", "colors" ([r,g,b,a] 0..1)}; normals are computed when missing.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/data/asset.h"
#include "platform/core/enum_names.h"
#include "platform/math/bounds.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"
#include "platform/render/gpu_resource.h"

namespace redline {

REDLINE_ENUM(PrimitiveType, Box, Sphere, Cylinder, Capsule, Plane, Quad)

class Mesh : public Asset {
public:
    static constexpr std::string_view kAssetType = "Mesh";
    static constexpr std::string_view kExtensions = ".mesh";
    static std::shared_ptr<Mesh> LoadFile(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<Mesh> FindBuiltin(std::string_view name);
    /// The shared built-in mesh of a primitive (do not modify it; Copy() it first).
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    /// A new mesh of the primitive's shape.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);

    Mesh() = default;
    /// A copy of the geometry; device buffers are not shared.
    std::shared_ptr<Mesh> Copy() const;

    std::string name;

    /// Marks the mesh as rewritten often (every frame): uploads reuse the device buffers.
    void MarkDynamic() { dynamic_ = true; }
    bool IsDynamic() const { return dynamic_; }

    /// Replaces the positions. Triangles that would point past the new vertex count are dropped
    /// (with a warning). Bounds follow unless they were set explicitly.
    void SetVertices(std::span<const Vector3> vertices);
    /// The same, taking over the array instead of copying it (also for the setters below).
    void SetVertices(std::vector<Vector3>&& vertices);
    /// Per-vertex attributes; an array whose length differs from the vertex count is not drawn.
    void SetNormals(std::span<const Vector3> normals);
    void SetNormals(std::vector<Vector3>&& normals);
    /// Tangent xyz plus w = +1 or -1 for the bitangent's side.
    void SetTangents(std::span<const Vector4> tangents);
    void SetColors(std::span<const Color32> colors);
    void SetColors(std::span<const Color> colors);
    void SetUVs(std::span<const Vector2> uvs);
    void SetUVs(std::vector<Vector2>&& uvs);
    /// Triangle list (three vertex indices each) of one sub-mesh (one per material slot).
    /// Refused with an error when the count is not a multiple of 3 or an index is out of range.
    bool SetTriangles(std::span<const int32_t> triangles, int subMesh = 0);
    bool SetTriangles(std::vector<int32_t>&& triangles, int subMesh = 0);
    void SetSubMeshCount(int count);
    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }

    std::span<const Vector3> Vertices() const { return vertices_; }
    std::span<const Vector3> Normals() const { return normals_; }
    std::span<const Vector4> Tangents() const { return tangents_; }
    std::span<const Color32> Colors() const { return colors_; }
    std::span<const Vector2> UVs() const { return uvs_; }
    std::span<const int32_t> Triangles(int subMesh = 0) const;
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    /// Indices of all sub-meshes.
    int IndexCount() const;

    /// Local-space bounding box.
    const Bounds& GetBounds() const { return bounds_; }
    /// Fixes the bounds; they no longer follow the vertices (not even after Clear()).
    void SetBounds(const Bounds& bounds);
    void RecalculateBounds();
    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    /// Tangents along +u, from the triangles and texture coordinates.
    void RecalculateTangents();
    /// Empties every array and sub-mesh; explicit bounds stay.
    void Clear();

    /// Grows with every change; the renderer re-uploads when it moved.
    uint64_t Version() const { return version_; }

    mutable std::unique_ptr<GpuResource> gpu;

private:
    void Changed() { ++version_; }
    void FollowBounds();
    void DropBadTriangles();
    bool CheckTriangles(std::span<const int32_t> triangles, int subMesh) const;

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color32> colors_;
    std::vector<Vector2> uvs_;
    std::vector<std::vector<int32_t>> subMeshes_ = std::vector<std::vector<int32_t>>(1);
    Bounds bounds_{};
    bool boundsFixed_ = false;
    bool dynamic_ = false;
    uint64_t version_ = 1;
};

}  // namespace redline

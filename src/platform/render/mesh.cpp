/*
 * Keeps a mesh's vertex channels, per-sub-mesh index lists and bounds in step as they are
 * replaced, loads them from JSON and derives normals and tangents. Triangles are checked against
 * the vertices present, so vertices go in first; replacing them later drops the triangles that no
 * longer fit. The bounds follow the vertices until SetBounds() fixes them. Normals and tangents do
 * not follow: they are recalculated on request, normals before tangents. A setter that accepts its
 * data ends in Changed().
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/data/json_file.h"

namespace redline {
namespace {

// Flattens a list of equal-length arrays: with width 3, [[0, 0, 0], [1, 0, 0]] gives six floats.
// An empty list succeeds with no values; after a failure `out` may hold the items read so far.
bool ReadVectors(const nlohmann::json& v, size_t width, std::vector<float>& out) {
    if (!v.is_array()) return false;
    out.clear();
    for (const auto& item : v) {
        if (!item.is_array() || item.size() != width) return false;
        for (const auto& n : item) {
            auto f = JsonFloat(n);
            if (!f) return false;
            out.push_back(*f);
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::LoadFile(const std::filesystem::path& file, std::string& error) {
    nlohmann::json data;
    if (!ReadJsonFile(file, data, error)) return nullptr;
    if (!data.is_object()) {
        error = file.string() + ": not a JSON object";
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = file.stem().string();
    std::vector<float> f;
    if (!data.contains("vertices") || !ReadVectors(data["vertices"], 3, f)) {
        error = file.string() + ": \"vertices\" must be a list of [x, y, z]";
        return nullptr;
    }
    std::vector<Vector3> positions;
    for (size_t i = 0; i + 2 < f.size(); i += 3) positions.push_back({f[i], f[i + 1], f[i + 2]});
    // Must come before SetTriangles(), which rejects indices outside the current vertices.
    mesh->SetVertices(positions);
    std::vector<int32_t> triangles;
    if (data.contains("triangles") && data["triangles"].is_array())
        for (const auto& t : data["triangles"])
            if (auto index = JsonInt(t)) triangles.push_back(*index);
    // An empty list passes, so a file without "triangles" loads as vertices alone.
    if (!mesh->SetTriangles(triangles)) {
        error = file.string() + ": \"triangles\" must be index triples within the vertices";
        return nullptr;
    }
    // From here on the channels are optional: a malformed list is passed over like an absent one
    // instead of failing the load.
    if (data.contains("uv") && ReadVectors(data["uv"], 2, f)) {
        std::vector<Vector2> uvs;
        for (size_t i = 0; i + 1 < f.size(); i += 2) uvs.push_back({f[i], f[i + 1]});
        mesh->SetUVs(uvs);
    }
    if (data.contains("colors") && ReadVectors(data["colors"], 4, f)) {
        std::vector<Color> colors;
        for (size_t i = 0; i + 3 < f.size(); i += 4)
            colors.push_back({f[i], f[i + 1], f[i + 2], f[i + 3]});
        mesh->SetColors(colors);
    }
    if (data.contains("normals") && ReadVectors(data["normals"], 3, f)) {
        std::vector<Vector3> normals;
        for (size_t i = 0; i + 2 < f.size(); i += 3) normals.push_back({f[i], f[i + 1], f[i + 2]});
        mesh->SetNormals(normals);
    } else {
        // Needs both vertices and triangles, hence its place at the end.
        mesh->RecalculateNormals();
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::FindBuiltin(std::string_view name) {
    auto type = ParseEnum<PrimitiveType>(name);
    return type ? Primitive(*type) : nullptr;
}

// Each primitive is made on first request and then shared, so a caller that wants to edit one
// should take a Copy(). The array needs a slot for every PrimitiveType value.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::shared_ptr<Mesh> made[6];
    auto& slot = made[static_cast<int>(type)];
    if (!slot) slot = CreatePrimitive(type);
    return slot;
}

// Fills a new mesh member by member, so a member added to the class has to be added here too. The
// Asset base starts fresh instead of being copied.
std::shared_ptr<Mesh> Mesh::Copy() const {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->vertices_ = vertices_;
    m->normals_ = normals_;
    m->tangents_ = tangents_;
    m->colors_ = colors_;
    m->uvs_ = uvs_;
    m->subMeshes_ = subMeshes_;
    m->bounds_ = bounds_;
    m->boundsFixed_ = boundsFixed_;
    m->dynamic_ = dynamic_;
    return m;
}

void Mesh::SetVertices(std::span<const Vector3> vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
    // Runs after the assignment because it compares the indices with the new vertex count. The
    // other channels keep their old length.
    DropBadTriangles();
    FollowBounds();
    Changed();
}

void Mesh::SetVertices(std::vector<Vector3>&& vertices) {
    vertices_ = std::move(vertices);
    DropBadTriangles();
    FollowBounds();
    Changed();
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
    normals_.assign(normals.begin(), normals.end());
    Changed();
}

void Mesh::SetNormals(std::vector<Vector3>&& normals) {
    normals_ = std::move(normals);
    Changed();
}

void Mesh::SetTangents(std::span<const Vector4> tangents) {
    tangents_.assign(tangents.begin(), tangents.end());
    Changed();
}

void Mesh::SetColors(std::span<const Color32> colors) {
    colors_.assign(colors.begin(), colors.end());
    Changed();
}

void Mesh::SetColors(std::span<const Color> colors) {
    colors_.resize(colors.size());
    // Only the Color32 form is kept; the float colours are not stored.
    for (size_t i = 0; i < colors.size(); ++i) colors_[i] = colors[i].ToColor32();
    Changed();
}

void Mesh::SetUVs(std::span<const Vector2> uvs) {
    uvs_.assign(uvs.begin(), uvs.end());
    Changed();
}

void Mesh::SetUVs(std::vector<Vector2>&& uvs) {
    uvs_ = std::move(uvs);
    Changed();
}

// All or nothing: a rejected list leaves the sub-mesh's old triangles in place.
bool Mesh::SetTriangles(std::span<const int32_t> triangles, int subMesh) {
    if (!CheckTriangles(triangles, subMesh)) return false;
    subMeshes_[static_cast<size_t>(subMesh)].assign(triangles.begin(), triangles.end());
    Changed();
    return true;
}

bool Mesh::SetTriangles(std::vector<int32_t>&& triangles, int subMesh) {
    if (!CheckTriangles(triangles, subMesh)) return false;
    // Moved only after the check, so a rejected vector is still intact in the caller's hands.
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
    Changed();
    return true;
}

// An empty list is valid and empties the sub-mesh. With 4 vertices the indices 0 to 3 pass, while
// -1 and 4 are refused.
bool Mesh::CheckTriangles(std::span<const int32_t> triangles, int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        Log::Error("Mesh \"" + name + "\": no sub-mesh " + std::to_string(subMesh));
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh \"" + name + "\": the triangle list's length is not a multiple of 3");
        return false;
    }
    const int32_t count = VertexCount();
    for (int32_t i : triangles) {
        if (i < 0 || i >= count) {
            Log::Error("Mesh \"" + name + "\": triangle index " + std::to_string(i) +
                       " is outside the " + std::to_string(count) + " vertices");
            return false;
        }
    }
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    // At least one sub-mesh remains. Shrinking discards the last lists with their triangles;
    // growing adds empty ones.
    subMeshes_.resize(static_cast<size_t>(std::max(1, count)));
    Changed();
}

// The span looks into the mesh's own storage, so it must not be used after the triangles or the
// sub-mesh count change.
std::span<const int32_t> Mesh::Triangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount()) return {};
    return subMeshes_[static_cast<size_t>(subMesh)];
}

int Mesh::IndexCount() const {
    size_t n = 0;
    for (const auto& s : subMeshes_) n += s.size();
    return static_cast<int>(n);
}

void Mesh::SetBounds(const Bounds& bounds) {
    bounds_ = bounds;
    // From now on SetVertices() and Clear() leave the bounds alone. RecalculateBounds() still
    // overwrites them when called directly, but does not lift this flag.
    boundsFixed_ = true;
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
    } else {
        // Starts from the first vertex, not from zero, so vertices at x = 5 and x = 8 give a box
        // from 5 to 8 that leaves out the origin.
        Vector3 lo = vertices_[0], hi = vertices_[0];
        for (const Vector3& v : vertices_) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    Changed();
}

void Mesh::FollowBounds() {
    if (!boundsFixed_) RecalculateBounds();
}

// Compacts each list in place; `kept` does not pass `t`, so unread indices are not overwritten.
// With 3 vertices left, {0,1,2, 1,2,3, 2,1,0} becomes {0,1,2, 2,1,0}. Only the upper limit is
// tested because CheckTriangles() has already refused negative indices.
void Mesh::DropBadTriangles() {
    const int32_t count = VertexCount();
    for (auto& tris : subMeshes_) {
        size_t kept = 0;
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            if (tris[t] >= count || tris[t + 1] >= count || tris[t + 2] >= count) continue;
            for (int k = 0; k < 3; ++k) tris[kept++] = tris[t + k];
        }
        if (kept != tris.size()) {
            Log::Warning("Mesh \"" + name + "\": triangles past the new vertex count were dropped");
            tris.resize(kept);
        }
    }
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    for (const auto& tris : subMeshes_) {
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const Vector3 a = vertices_[tris[t]], b = vertices_[tris[t + 1]],
                          c = vertices_[tris[t + 2]];
            // Clockwise front faces: this cross product points out of the front side, and its
            // length weights the face by its area.
            const Vector3 face = Vector3::Cross(b - a, c - a);
            // Triangles that share a vertex add up there and shade smoothly; a hard edge needs
            // separate vertices at the same position.
            for (int k = 0; k < 3; ++k) n[tris[t + k]] += face;
        }
    }
    for (Vector3& v : n) v = v.Normalized();
    normals_ = std::move(n);
    Changed();
}

void Mesh::RecalculateTangents() {
    std::vector<Vector3> tan(vertices_.size()), bit(vertices_.size());
    // Without a UV and a normal for every vertex the existing tangents stay as they are.
    if (uvs_.size() != vertices_.size() || normals_.size() != vertices_.size()) return;
    for (const auto& tris : subMeshes_) {
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const int i0 = tris[t], i1 = tris[t + 1], i2 = tris[t + 2];
            const Vector3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
            const Vector2 d1 = uvs_[i1] - uvs_[i0], d2 = uvs_[i2] - uvs_[i0];
            const float det = d1.x * d2.y - d2.x * d1.y;
            // The triangle has next to no area in texture space, so it gives no direction and 1 /
            // det would blow up.
            if (std::fabs(det) < 1e-12f) continue;
            const float r = 1.0f / det;
            // Solves e1 = s * d1.x + u * d1.y and e2 = s * d2.x + u * d2.y for the directions in
            // which U and V grow. With d1 = (2, 0) and d2 = (0, 2), det is 4 and r is 0.25, so s
            // is half of e1 and u half of e2.
            const Vector3 s = (e1 * d2.y - e2 * d1.y) * r;
            const Vector3 u = (e2 * d1.x - e1 * d2.x) * r;
            for (int i : {i0, i1, i2}) {
                tan[i] += s;
                bit[i] += u;
            }
        }
    }
    tangents_.resize(vertices_.size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const Vector3 n = normals_[i];
        // The summed direction can lean out of the surface; the projection makes it perpendicular
        // to the normal.
        const Vector3 t = Vector3::ProjectOnPlane(tan[i], n).Normalized();
        // Records which side the V direction lies on, so that normal, tangent and w are enough to
        // rebuild it. Mirrored UVs flip the sign: for n = (0, 1, 0) and V along +z, a tangent
        // along +x gives -1 and one along -x gives 1.
        const float w = Vector3::Dot(Vector3::Cross(n, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
        tangents_[i] = {t, w};
    }
    Changed();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    uvs_.clear();
    // The lists are emptied but not removed, so the sub-mesh count survives and new triangles can
    // go into the same slots.
    for (auto& s : subMeshes_) s.clear();
    FollowBounds();
    Changed();
}

}  // namespace redline

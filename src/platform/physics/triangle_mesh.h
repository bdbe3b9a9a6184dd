#pragma once
// TriangleMesh: vertices and triangles for mesh colliders (a track's road, kerbs). Built in code
// by the track generator, or loaded from a Wavefront OBJ file ("v" and "f" lines).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/asset.h"
#include "platform/math/vector3.h"

namespace redline {

class TriangleMesh : public Asset {
public:
    static constexpr std::string_view kAssetType = "TriangleMesh";
    static constexpr std::string_view kExtensions = ".obj";
    static std::shared_ptr<TriangleMesh> LoadFile(const std::filesystem::path& file,
                                                  std::string& error);

    TriangleMesh() = default;
    TriangleMesh(std::vector<Vector3> vertices, std::vector<int32_t> triangles);

    /// Object-space positions (metres).
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    /// Three vertex indices per triangle, clockwise seen from the front (the side a normal faces).
    const std::vector<int32_t>& Triangles() const { return triangles_; }
    void Set(std::vector<Vector3> vertices, std::vector<int32_t> triangles);
    /// Changes whenever the mesh is set, so colliders using it rebuild.
    uint64_t Version() const { return version_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<int32_t> triangles_;
    uint64_t version_ = 1;
};

}  // namespace redline

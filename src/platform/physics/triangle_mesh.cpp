/*
 * Keeps a mesh's vertices and triangle indices, and can fill them from OBJ text. The loader goes
 * line by line, gathering positions and cutting faces into triangles, and passes over other kinds
 * of line. A bad vertex or face ends the load with null and an error that names the file and line.
 */
#include "platform/physics/triangle_mesh.h"

#include <fstream>
#include <sstream>

namespace redline {

TriangleMesh::TriangleMesh(std::vector<Vector3> vertices, std::vector<int32_t> triangles)
    : vertices_(std::move(vertices)), triangles_(std::move(triangles)) {}

void TriangleMesh::Set(std::vector<Vector3> vertices, std::vector<int32_t> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ++version_;
}

std::shared_ptr<TriangleMesh> TriangleMesh::LoadFile(const std::filesystem::path& file,
                                                     std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v") {
            Vector3 v;
            if (!(words >> v.x >> v.y >> v.z)) {
                error = file.string() + ":" + std::to_string(lineNumber) + ": bad vertex";
                return nullptr;
            }
            vertices.push_back(v);
        } else if (kind == "f") {
            // "f 1 2 3 4" or "f 1/1/1 2/2/2 ..."; polygons become fans.
            std::vector<int32_t> face;
            std::string word;
            while (words >> word) {
                // Parsing stops at the first slash, so "7/2/3" gives 7. Text without a leading
                // number gives 0, which OBJ's count from 1 never uses.
                const int32_t index = std::atoi(word.c_str());
                if (index == 0) {
                    error = file.string() + ":" + std::to_string(lineNumber) + ": bad face";
                    return nullptr;
                }
                // Negative indices count back from the vertices read so far: after 8 vertices, -1
                // becomes 7.
                face.push_back(index > 0 ? index - 1 : static_cast<int32_t>(vertices.size()) + index);
            }
            // Corners a b c d give a b c and a c d, which suits convex faces. Fewer than three
            // corners add nothing.
            for (size_t i = 2; i < face.size(); ++i)
                triangles.insert(triangles.end(), {face[0], face[i - 1], face[i]});
        }
    }
    return std::make_shared<TriangleMesh>(std::move(vertices), std::move(triangles));
}

}  // namespace redline

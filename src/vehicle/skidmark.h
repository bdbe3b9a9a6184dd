#pragma once
// Skidmark: every skid mark of every vehicle in the scene, drawn as one dynamic mesh. Wheels hand
// it a point per frame while they skid; consecutive points of one wheel become a strip of quads
// 0.35 m wide just above the ground, faded in by the vertex alpha. The storage is a ring of
// `MAX_MARKS` sections: once it is full, the oldest marks are written over.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace redline {

class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;

class Skidmark : public Behaviour {
    REDLINE_COMPONENT(Skidmark)

    static constexpr int MAX_MARKS = 1024;
    static constexpr float MARK_WIDTH = 0.35f;
    /// Lift along the surface normal, so marks do not fight with the road.
    static constexpr float GROUND_OFFSET = 0.02f;
    /// Least spacing of consecutive sections of one strip.
    static constexpr float MIN_DISTANCE = 1.0f;
    static constexpr float MIN_SQR_DISTANCE = MIN_DISTANCE * MIN_DISTANCE;

    /// One point of a strip.
    struct MarkSection {
        Vector3 Pos;
        Vector3 Normal;
        Vector4 Tangent;
        Vector3 Posl;
        Vector3 Posr;
        uint8_t Intensity = 0;
        /// Ring index of the previous section of the strip, -1 when this one starts it.
        int LastIndex = 0;
    };

    /// Expected to take the vertex alpha as opacity.
    std::shared_ptr<Material> skidmarksMaterial;
    /// Where the next section is written.
    int markIndex = 0;
    std::vector<MarkSection> skidmarks;
    std::shared_ptr<Mesh> marksMesh;
    Ref<MeshRenderer> mr;
    Ref<MeshFilter> mf;
    // Section i owns vertices 4i .. 4i+3 and triangle entries 6i .. 6i+5.
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Color32> colors;
    std::vector<Vector2> uvs;
    std::vector<int32_t> triangles;
    /// The buffers changed since the last upload.
    bool updated = false;
    bool haveSetBounds = false;

    /// Adds a section at `pos` (or declines when it is too close to the last one) and returns
    /// what the caller passes as `lastIndex` next time: -1 when nothing was added and the strip
    /// had not started, otherwise a ring index.
    int AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex);
    /// Removes every visible mark; the ring and its links stay.
    void ClearSkidmarks();

    void Fields(FieldVisitor& v) override;
    void OnStart() override;
    void OnLateFrame() override;

private:
    void AllocateBuffers();
    void UpdateSkidmarksMesh();
};

}  // namespace redline

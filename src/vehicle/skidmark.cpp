/*
 * Turns the points that wheels report into quads of one mesh. AddSkidMark writes a section into
 * the ring and has UpdateSkidmarksMesh copy its quad into CPU-side buffers; OnLateFrame then
 * uploads the buffers once, however many sections the frame added. OnStart has to run before a
 * section is accepted. Sections link backwards by ring index, so a caller keeps a strip going by
 * passing back the index it last received.
 */
#include "vehicle/skidmark.h"

#include "platform/core/game_object.h"
#include "platform/math/bounds.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"

namespace redline {

void Skidmark::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("skidmarksMaterial", skidmarksMaterial);
}

// Zeroed triangle entries all point at vertex 0 and enclose no area, so slots not yet written draw
// nothing. The 1024 sections need 4096 vertices and 6144 triangle entries.
void Skidmark::AllocateBuffers() {
    vertices.assign(MAX_MARKS * 4, Vector3{});
    normals.assign(MAX_MARKS * 4, Vector3{});
    tangents.assign(MAX_MARKS * 4, Vector4{});
    colors.assign(MAX_MARKS * 4, Color32(0, 0, 0, 0));
    uvs.assign(MAX_MARKS * 4, Vector2{});
    triangles.assign(MAX_MARKS * 6, 0);
}

void Skidmark::OnStart() {
    skidmarks.assign(MAX_MARKS, MarkSection{});
    GameObject& object = GetGameObject();
    mf = object.GetComponent<MeshFilter>();
    if (!mf) mf = object.AddComponent<MeshFilter>();
    mr = object.GetComponent<MeshRenderer>();
    if (!mr) mr = object.AddComponent<MeshRenderer>();
    marksMesh = std::make_shared<Mesh>();
    marksMesh->name = "Skidmarks";
    marksMesh->MarkDynamic();
    mf->mesh = marksMesh;
    AllocateBuffers();
    mr->shadowCastingMode = ShadowCastingMode::Off;
    mr->receiveShadows = false;
    mr->lightProbeUsage = LightProbeUsage::Off;
    mr->materials = {skidmarksMaterial};
}

int Skidmark::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex) {
    if (intensity > 1) intensity = 1;
    else if (intensity < 0) return -1;
    if (skidmarks.empty()) return -1;  // before its first frame
    // Handing back the old index keeps the distance measured from the last stored section, so slow
    // movement still adds up to a new section at 1 m.
    if (lastIndex != -1 &&
        (pos - skidmarks[lastIndex].Pos).SqrMagnitude() < MIN_SQR_DISTANCE)
        return lastIndex;

    MarkSection& current = skidmarks[markIndex];
    current.Pos = pos + normal * GROUND_OFFSET;
    current.Normal = normal;
    // Truncates: an intensity of 0.5 gives 127.5 and is stored as 127.
    current.Intensity = static_cast<uint8_t>(intensity * 255.0f);
    current.LastIndex = lastIndex;

    if (lastIndex != -1) {
        MarkSection& last = skidmarks[lastIndex];
        // The cross product of travel direction and surface normal points sideways along the
        // ground; each edge lies 0.175 m from the centre.
        const Vector3 side = Vector3::Cross(current.Pos - last.Pos, normal).Normalized();
        current.Posl = current.Pos + side * (MARK_WIDTH * 0.5f);
        current.Posr = current.Pos - side * (MARK_WIDTH * 0.5f);
        current.Tangent = Vector4(side.x, side.y, side.z, 1);
        // For points A, B and C, A's edges are put at B, so B's quad is flat and the first visible
        // one runs from B to C.
        if (last.LastIndex == -1) {
            // A strip's first section takes its edges from the second one, so the strip starts
            // with a segment of no length.
            last.Tangent = current.Tangent;
            last.Posl = current.Pos + side * (MARK_WIDTH * 0.5f);
            last.Posr = current.Pos - side * (MARK_WIDTH * 0.5f);
        }
    }

    // Has to run before markIndex moves on, because it finds both the section and its buffer slot
    // through markIndex.
    UpdateSkidmarksMesh();
    const int written = markIndex;
    markIndex = (markIndex + 1) % MAX_MARKS;
    return written;
}

void Skidmark::UpdateSkidmarksMesh() {
    const MarkSection& current = skidmarks[markIndex];
    if (current.LastIndex == -1) return;
    const MarkSection& last = skidmarks[current.LastIndex];
    const int v = markIndex * 4;
    vertices[v + 0] = last.Posl;
    vertices[v + 1] = last.Posr;
    vertices[v + 2] = current.Posl;
    vertices[v + 3] = current.Posr;
    normals[v + 0] = last.Normal;
    normals[v + 1] = last.Normal;
    normals[v + 2] = current.Normal;
    normals[v + 3] = current.Normal;
    tangents[v + 0] = last.Tangent;
    tangents[v + 1] = last.Tangent;
    tangents[v + 2] = current.Tangent;
    tangents[v + 3] = current.Tangent;
    // Black with the intensity in alpha; each end uses its own section's value, so the mark blends
    // between them.
    colors[v + 0] = Color32(0, 0, 0, last.Intensity);
    colors[v + 1] = Color32(0, 0, 0, last.Intensity);
    colors[v + 2] = Color32(0, 0, 0, current.Intensity);
    colors[v + 3] = Color32(0, 0, 0, current.Intensity);
    uvs[v + 0] = Vector2(0, 0);
    uvs[v + 1] = Vector2(1, 0);
    uvs[v + 2] = Vector2(0, 1);
    uvs[v + 3] = Vector2(1, 1);
    const int t = markIndex * 6;
    triangles[t + 0] = v;
    triangles[t + 1] = v + 2;
    triangles[t + 2] = v + 1;
    triangles[t + 3] = v + 2;
    triangles[t + 4] = v + 3;
    triangles[t + 5] = v + 1;
    updated = true;
}

void Skidmark::OnLateFrame() {
    // Returning here leaves the flag set, so marks added meanwhile go out with the next upload.
    if (!updated || !marksMesh || !RenderSystem::FramesDrawn()) return;
    updated = false;
    marksMesh->SetVertices(vertices);
    marksMesh->SetNormals(normals);
    marksMesh->SetTangents(tangents);
    marksMesh->SetTriangles(triangles);
    marksMesh->SetColors(colors);
    marksMesh->SetUVs(uvs);
    if (!haveSetBounds) {
        // Huge fixed bounds: the marks are never culled and bounds are never recomputed.
        marksMesh->SetBounds(Bounds::FromCenterSize(Vector3::Zero(), Vector3(10000, 10000, 10000)));
        haveSetBounds = true;
    }
    if (mf) mf->mesh = marksMesh;
}

// Since the ring is kept, indices held by wheels stay valid, and a strip in progress continues
// from its old section after the clear.
void Skidmark::ClearSkidmarks() {
    if (marksMesh) marksMesh->Clear();
    AllocateBuffers();
}

}  // namespace redline

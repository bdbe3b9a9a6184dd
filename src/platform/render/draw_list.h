#pragma once
// What one camera draws in one pass: the visible draws sorted into batches, the lights and the
// shadow set-up. Built on the CPU by the render system every time a camera renders, drawn by the
// GL device when there is one, and counted either way.

#include <vector>

#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"
#include "platform/render/rect.h"

namespace redline {

class Camera;
class Material;
class Mesh;
class RenderTexture;
class Shader;

/// One mesh (sub-mesh) drawn with one material at one place.
struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    Matrix4x4 model;
    /// Distance from the camera to the renderer's bounds centre, metres (transparent sorting).
    float distance = 0;
    int queue = 0;
    int sortingOrder = 0;
    bool receiveShadows = true;
    /// Triangles drawn, when the mesh is not built without a window (particles); -1: the mesh's.
    int triangles = -1;
};

/// Consecutive items that share mesh, material and shadow receiving: one instanced draw.
struct DrawBatch {
    size_t first = 0;
    size_t count = 0;
};

struct LightData {
    /// xyz: the direction towards a directional light (w = 0), or a point light's position
    /// (w = 1).
    Vector4 position;
    /// Colour times intensity.
    Color color;
    /// A point light's reach in metres.
    float range = 10;
};

enum class PassClear { Sky, Color, Depth, None };

struct CameraPass {
    Camera* camera = nullptr;
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 position;
    /// Where on the target to draw, in target pixels (origin lower left).
    Rect viewport;
    /// The camera's render texture, or null for the screen.
    RenderTexture* target = nullptr;
    PassClear clear = PassClear::Sky;
    Color background;
    const Material* sky = nullptr;
    bool invertCulling = false;

    /// Queues below Transparent, sorted for batching; then the transparent ones far to near.
    std::vector<DrawItem> opaque;
    std::vector<DrawBatch> opaqueBatches;
    std::vector<DrawItem> transparent;

    Color ambient;
    std::vector<LightData> pixelLights;
    std::vector<LightData> vertexLights;

    bool shadows = false;
    bool softShadows = false;
    float shadowStrength = 1;
    int shadowResolution = 1024;
    /// How far a receiving point is pushed along its normal before the shadow test, metres.
    float shadowNormalOffset = 0.05f;
    /// World to the main light's clip space.
    Matrix4x4 shadowViewProjection;
    std::vector<DrawItem> shadowCasters;
    std::vector<DrawBatch> shadowBatches;
};

/// Sorts items by queue, shader, material, mesh and shadow receiving, and groups equal neighbours.
void SortIntoBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches);
/// Sorts and groups by mesh alone (depth-only drawing, where materials do not matter).
void SortIntoMeshBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches);
/// Sorts transparent items far to near (then by sorting order).
void SortBackToFront(std::vector<DrawItem>& items);

}  // namespace redline

#include "content/track_builder.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/core/random.h"
#include "platform/math/mathf.h"
#include "platform/math/matrix4x4.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/terrain_data.h"
#include "platform/physics/triangle_mesh.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "track/waypoint_circuit.h"

namespace redline {

namespace {

/// The drawn mesh of `data`, which it takes over. No tangents: none of the track's materials
/// reads them.
std::shared_ptr<Mesh> ToMesh(MeshData&& data, std::string name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    mesh->SetVertices(std::move(data.vertices));
    mesh->SetNormals(std::move(data.normals));
    mesh->SetUVs(std::move(data.uvs));
    mesh->SetTriangles(std::move(data.triangles));
    data = {};
    return mesh;
}

GameObject* MakeChild(GameObject& parent, std::string name, int layer) {
    GameObject* object = CreateGameObject(std::move(name), &parent.GetTransform());
    object->SetLayer(layer);
    return object;
}

/// A child that stays inactive until its components are filled in, so colliders come to life
/// with their shapes already set. Activate it with SetActive(true).
GameObject* MakeInactiveChild(GameObject& parent, std::string name, int layer) {
    GameObject* object = MakeChild(parent, std::move(name), layer);
    object->SetActive(false);
    return object;
}

/// A mesh on its own child, drawn when `drawn` and solid through a static mesh collider when
/// `solid`; it takes over `data`.
GameObject* MakeMeshObject(GameObject& parent, std::string name, int layer, MeshData&& data,
                           std::shared_ptr<Material> material,
                           std::shared_ptr<PhysicMaterial> surface, bool solid, bool drawn) {
    GameObject* object = MakeInactiveChild(parent, name, layer);
    std::shared_ptr<TriangleMesh> shape;
    if (solid && drawn)
        shape = std::make_shared<TriangleMesh>(data.vertices, data.triangles);
    else if (solid)
        shape = std::make_shared<TriangleMesh>(std::move(data.vertices), std::move(data.triangles));
    if (drawn) {
        object->AddComponent<MeshFilter>()->mesh = ToMesh(std::move(data), name);
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(material ? material
                                                                         : Material::Default());
    }
    if (solid) {
        auto* collider = object->AddComponent<MeshCollider>();
        collider->sharedMesh = std::move(shape);
        collider->sharedMaterial = std::move(surface);
    }
    object->SetActive(true);
    return object;
}

std::shared_ptr<Material> ColourMaterial(std::string name, Color colour) {
    auto material = std::make_shared<Material>(Shader::Find("Standard"));
    material->name = std::move(name);
    material->color = colour;
    return material;
}

/// Appends `source` moved by `pose` (normals turned with it) to `mesh`.
void AppendMesh(MeshData& mesh, const Mesh& source, const Matrix4x4& pose) {
    const auto first = static_cast<int32_t>(mesh.vertices.size());
    std::span<const Vector3> normals = source.Normals();
    const Matrix4x4 normalPose = pose.Inverse().Transpose();
    for (size_t i = 0; i < source.Vertices().size(); ++i) {
        mesh.vertices.push_back(pose.MultiplyPoint3x4(source.Vertices()[i]));
        Vector3 n = i < normals.size() ? normals[i] : Vector3::Up();
        mesh.normals.push_back(normalPose.MultiplyVector(n).Normalized());
        mesh.uvs.push_back(i < source.UVs().size() ? source.UVs()[i] : Vector2{});
    }
    for (int32_t index : source.Triangles()) mesh.triangles.push_back(first + index);
}

/// Appends a box (centre, yaw about +Y, full size) to a mesh, with faces outward.
void AppendBox(MeshData& mesh, Vector3 centre, float yaw, Vector3 size, float uvLength) {
    Quaternion turn = Quaternion::Euler(0, yaw, 0);
    Vector3 h = size * 0.5f;
    // Each face: its outward normal and two in-face axes, right and up, seen from outside.
    struct Face {
        Vector3 normal, right, up;
    };
    const Face faces[] = {
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Face& f : faces) {
        Vector3 c = Vector3::Scale(f.normal, h);
        Vector3 r = Vector3::Scale(f.right, h);
        Vector3 u = Vector3::Scale(f.up, h);
        auto first = static_cast<int32_t>(mesh.vertices.size());
        const Vector3 corners[] = {c - r - u, c - r + u, c + r + u, c + r - u};
        float uWidth = 2 * r.Magnitude() / uvLength;
        const Vector2 uvs[] = {{0, 0}, {0, 1}, {uWidth, 1}, {uWidth, 0}};
        for (int k = 0; k < 4; ++k) {
            mesh.vertices.push_back(centre + turn * corners[k]);
            mesh.normals.push_back(turn * f.normal);
            mesh.uvs.push_back(uvs[k]);
        }
        // Lower-left, upper-left, upper-right, lower-right: clockwise seen from outside.
        mesh.triangles.insert(mesh.triangles.end(),
                              {first, first + 1, first + 2, first, first + 2, first + 3});
    }
}

}  // namespace

void TrackBuilder::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("route", route);
    v("sampleSpacing", sampleSpacing);
    v("parameters", parameters);
    v("roadMaterial", roadMaterial);
    v("kerbMaterial", kerbMaterial);
    v("barrierMaterial", barrierMaterial);
    v("grassTexture", grassTexture);
    v("dirtTexture", dirtTexture);
    v("roadSurface", roadSurface);
    v("kerbSurface", kerbSurface);
    v("barrierSurface", barrierSurface);
    v("treeCount", treeCount);
    v("rockCount", rockCount);
    v("grandstand", grandstand);
    v("startGantry", startGantry);
    v("sea", sea);
    v("seaLevel", seaLevel);
    v("trackLayer", trackLayer);
}

void TrackBuilder::OnCreate() {
    Build();
}

bool TrackBuilder::Build() {
    WaypointCircuit* circuit = route.Get();
    if (!circuit || circuit->Waypoints().size() < 3) {
        Log::Error("TrackBuilder on '" + GetGameObject().Path() +
                   "': the route needs a WaypointCircuit with at least three waypoints");
        return false;
    }
    if (circuit->numPoints < 2) {
        // The route has not come to life yet (it comes later in the scene): cache it now.
        circuit->CachePositionsAndDistances();
        circuit->numPoints = static_cast<int32_t>(circuit->Waypoints().size());
    }
    const float length = circuit->distances.empty() ? 0.0f : circuit->distances.back();
    const float spacing = std::max(sampleSpacing, 0.25f);
    const int samples = std::max(3, static_cast<int>(std::round(length / spacing)));
    centreLine_.clear();
    for (int k = 0; k < samples; ++k)
        centreLine_.push_back(circuit->GetRoutePosition(length * static_cast<float>(k) / samples));
    TrackPath path(centreLine_);

    if (GameObject* old = generated_.Get()) Engine::Current().DestroyNow(old);
    int layer = LayerTable::NameToLayer(trackLayer);
    if (layer < 0) {
        Log::Warning("TrackBuilder: no layer named '" + trackLayer +
                     "'; the track goes on Default");
        layer = LayerTable::kDefault;
    }
    GameObject* root = MakeChild(GetGameObject(), "Generated", layer);
    generated_ = root;
    // Where nothing is drawn (a headless run), the track is only what racers touch: no drawn
    // meshes, no splat map, no scenery. The scenery's draws come from its own generator and it
    // comes last, so leaving it out changes nothing else.
    drawn_ = RenderSystem::FramesDrawn();
    BuildTerrain(*root, path, layer);
    BuildRoad(*root, path, layer);
    BuildBarriers(*root, path, layer);
    if (drawn_) BuildScenery(*root, path);
    return true;
}

void TrackBuilder::BuildRoad(GameObject& parent, const TrackPath& path, int layer) {
    MakeMeshObject(parent, "Road", layer, BuildRoadRibbon(path, parameters), roadMaterial,
                   roadSurface, true, drawn_);
    MeshData kerbs = BuildKerbs(path, parameters);
    if (!kerbs.triangles.empty())
        MakeMeshObject(parent, "Kerbs", layer, std::move(kerbs), kerbMaterial, kerbSurface, true,
                       drawn_);
}

void TrackBuilder::BuildBarriers(GameObject& parent, const TrackPath& path, int layer) {
    MeshData visual;
    const float thickness = parameters.barrierThickness;
    const float height = parameters.barrierHeight;
    GameObject* barriers = MakeChild(parent, "Barriers", layer);
    const std::vector<BarrierPiece> pieces = redline::BuildBarriers(path, parameters);
    if (drawn_) {
        // Five faces of four corners each per piece.
        const size_t corners = pieces.size() * 20;
        visual.vertices.reserve(corners);
        visual.normals.reserve(corners);
        visual.uvs.reserve(corners);
        visual.triangles.reserve(pieces.size() * 30);
        for (const BarrierPiece& piece : pieces)
            AppendBox(visual, piece.centre, piece.yaw, {thickness, height, piece.length}, 4.0f);
    }
    // The barrier's centre line at ground level, through the pieces' ends; where two pieces
    // meet, at the height between theirs.
    const float lift = height * 0.5f - parameters.groundDrop;
    for (int side : {-1, 1}) {
        std::vector<Vector3> ends;
        for (const BarrierPiece& piece : pieces) {
            if (piece.side != side) continue;
            const float yaw = piece.yaw * kDeg2Rad;
            const Vector3 along = Vector3{std::sin(yaw), 0, std::cos(yaw)} *
                                  ((piece.length - thickness) * 0.5f);
            const Vector3 centre = piece.centre - Vector3{0, lift, 0};
            if (ends.empty()) {
                ends.push_back(centre - along);
            } else {
                ends.back().y = (ends.back().y + centre.y) * 0.5f;
            }
            ends.push_back(centre + along);
        }
        const Vector3 gap = ends.back() - ends.front();
        if (ends.size() > 2 && gap.x * gap.x + gap.z * gap.z < 1e-4f) {
            ends.front().y = ends.back().y = (ends.front().y + ends.back().y) * 0.5f;
        }
        BuildBarrierSolids(*barriers, ends, side, layer);
    }
    if (!drawn_) return;
    barriers->AddComponent<MeshFilter>()->mesh = ToMesh(std::move(visual), "Barriers");
    barriers->AddComponent<MeshRenderer>()->SetSharedMaterial(
        barrierMaterial ? barrierMaterial : ColourMaterial("Barrier", {0.8f, 0.8f, 0.82f, 1}));
}

void TrackBuilder::BuildBarrierSolids(GameObject& barriers, const std::vector<Vector3>& ends,
                                      int side, int layer) {
    // Each stretch of barrier is solid through a box, taller than it looks (a bike launched off
    // a kerb cannot hop over) and deep, reaching away from the road. The boxes' road faces run
    // along the drawn pieces' road faces and meet exactly where the pieces turn, so a bike
    // sliding along the barrier never meets the end of the next box standing out of the line.
    constexpr float kSolidDepth = 2.5f;
    // Where the barrier runs straight (every corner within this of one line, metres), pieces
    // share one box of up to 40 m: fewer objects for the broadphase and for every ray.
    constexpr float kStraightTolerance = 0.03f;
    constexpr float kLongestSolid = 40.0f;
    const size_t count = ends.size();
    if (count < 2) return;
    const float half = parameters.barrierThickness * 0.5f;
    // Unit normal of segment k (ends k to k+1) in the ground plane, towards the road.
    auto roadward = [&](size_t k) {
        const Vector3 d = ends[k + 1] - ends[k];
        const Vector3 n = Vector3{d.z, 0, -d.x}.Normalized() * static_cast<float>(-side);
        return n;
    };
    // The road faces' corners: where the faces of neighbouring segments meet (mitred).
    const Vector3 gap = ends.back() - ends.front();
    const bool closed = gap.x * gap.x + gap.z * gap.z < 1e-4f;
    std::vector<Vector3> face(count);
    for (size_t k = 0; k < count; ++k) {
        const bool first = k == 0, last = k + 1 == count;
        Vector3 before = first ? (closed ? roadward(count - 2) : roadward(0)) : roadward(k - 1);
        Vector3 after = last ? (closed ? roadward(0) : roadward(count - 2)) : roadward(k);
        const float cosine = std::max(Vector3::Dot(before, after), 0.2f);
        face[k] = ends[k] + (before + after) * (half / (1.0f + cosine));
    }
    auto straight = [&](size_t from, size_t to) {
        const Vector3 a = face[from], d = face[to] - a;
        const float length2 = d.SqrMagnitude();
        for (size_t k = from + 1; k < to; ++k) {
            const float t = std::clamp(Vector3::Dot(face[k] - a, d) / length2, 0.0f, 1.0f);
            if (Vector3::Distance(face[k], a + d * t) > kStraightTolerance) return false;
        }
        return true;
    };
    for (size_t first = 0; first + 1 < count;) {
        size_t last = first + 1;
        while (last + 1 < count && Vector3::Distance(face[first], face[last + 1]) <= kLongestSolid &&
               straight(first, last + 1))
            ++last;
        const Vector3 a = face[first], b = face[last], d = b - a;
        const float run = std::sqrt(d.x * d.x + d.z * d.z);
        const float yaw = std::atan2(d.x, d.z) * kRad2Deg;
        // Tilted along a climb: the road face stays upright.
        const float pitch = -std::atan2(d.y, run) * kRad2Deg;
        const Vector3 outward = Vector3{d.z, 0, -d.x}.Normalized() * static_cast<float>(side);
        GameObject* block = MakeInactiveChild(barriers, "Barrier", layer);
        block->GetTransform().SetPositionAndRotation(
            (a + b) * 0.5f + outward * (kSolidDepth * 0.5f),
            Quaternion::Euler(pitch, yaw, 0));
        auto* collider = block->AddComponent<BoxCollider>();
        collider->SetSize({kSolidDepth, parameters.barrierHeight * 2.5f, d.Magnitude()});
        // From a little below the ground (the barrier's foot) to well above its top.
        collider->SetCenter({0, parameters.barrierHeight * 1.25f - parameters.groundDrop, 0});
        collider->sharedMaterial = barrierSurface;
        block->SetActive(true);
        first = last;
    }
}

void TrackBuilder::BuildTerrain(GameObject& parent, const TrackPath& path, int layer) {
    TerrainGrid grid = redline::BuildTerrain(path, parameters);
    GameObject* object = MakeInactiveChild(parent, "Terrain", layer);
    object->GetTransform().SetPosition(grid.corner);

    auto data = std::make_shared<TerrainData>();
    data->SetSize(grid.size);
    std::vector<float> normalized(grid.heights.size());
    for (size_t i = 0; i < grid.heights.size(); ++i) normalized[i] = grid.heights[i] / grid.size.y;
    data->SetHeights(grid.resolution, std::move(normalized));
    data->terrainLayers = {{"Grass", "textures/grass.png", {8, 8}},
                           {"Dirt", "textures/dirt.png", {6, 6}}};
    data->SetAlphamaps(grid.alphamapResolution, grid.alphamaps);
    object->AddComponent<Terrain>()->terrainData = data;
    object->AddComponent<TerrainCollider>();
    if (!drawn_) {
        object->SetActive(true);
        return;
    }

    // The drawn ground: the same grid as a mesh, textured by the weight map.
    MeshData mesh;
    const int res = grid.resolution;
    const size_t points = static_cast<size_t>(res) * res;
    mesh.vertices.reserve(points);
    mesh.uvs.reserve(points);
    mesh.triangles.reserve(static_cast<size_t>(res - 1) * (res - 1) * 6);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(res - 1);
            float v = static_cast<float>(z) / static_cast<float>(res - 1);
            mesh.vertices.push_back({u * grid.size.x, grid.HeightAt(x, z), v * grid.size.z});
            mesh.uvs.push_back({u, v});
        }
    for (int z = 0; z + 1 < res; ++z)
        for (int x = 0; x + 1 < res; ++x) {
            int32_t a = z * res + x;
            mesh.triangles.insert(mesh.triangles.end(),
                                  {a, a + res, a + 1, a + 1, a + res, a + res + 1});
        }
    ComputeNormals(mesh);
    object->AddComponent<MeshFilter>()->mesh = ToMesh(std::move(mesh), "Terrain");

    const int ares = grid.alphamapResolution;
    auto control = std::make_shared<Texture2D>(ares, ares, false);
    std::vector<Color32> texels(static_cast<size_t>(ares) * ares);
    for (size_t i = 0; i < texels.size(); ++i) {
        const float* w = &grid.alphamaps[i * TerrainGrid::kTerrainLayers];
        texels[i] =
            Color{w[TerrainGrid::kGrassLayer], w[TerrainGrid::kDirtLayer], 0, 0}.ToColor32();
    }
    control->SetPixels32(texels);
    control->Apply();
    auto material = std::make_shared<Material>(Shader::Find("Terrain/Splat4"));
    material->name = "Track Terrain";
    material->SetTexture("_Control", control);
    material->SetTexture("_Splat0", grassTexture ? grassTexture : Texture2D::White());
    material->SetTexture("_Splat1", dirtTexture ? dirtTexture : Texture2D::White());
    material->SetVector("_Splat0_ST", {grid.size.x / 8, grid.size.z / 8, 0, 0});
    material->SetVector("_Splat1_ST", {grid.size.x / 6, grid.size.z / 6, 0, 0});
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    object->SetActive(true);

    if (sea) {
        // Not solid: the barriers keep racers out, and the ground below it is.
        GameObject* water = CreatePrimitive(PrimitiveType::Plane, "Sea");
        water->GetTransform().SetParent(&parent.GetTransform(), false);
        water->GetTransform().SetPosition(
            {grid.corner.x + grid.size.x * 0.5f, seaLevel, grid.corner.z + grid.size.z * 0.5f});
        // The plane primitive is 10 m across; the sea reaches well past the terrain's edge.
        water->GetTransform().SetLocalScale({grid.size.x * 0.3f, 1, grid.size.z * 0.3f});
        auto waterMaterial = std::make_shared<Material>(Shader::Find("Transparent/Diffuse"));
        waterMaterial->name = "Sea";
        waterMaterial->color = {0.12f, 0.36f, 0.55f, 0.82f};
        water->GetComponent<MeshRenderer>()->SetSharedMaterial(waterMaterial);
    }
}

void TrackBuilder::BuildScenery(GameObject& parent, const TrackPath& path) {
    GameObject* scenery = MakeChild(parent, "Scenery", LayerTable::kDefault);
    RandomGenerator random(static_cast<uint64_t>(parameters.seed) * 7919u + 17u);
    const float clear = parameters.roadWidth * 0.5f + parameters.barrierOffset + 4.0f;
    auto bark = ColourMaterial("Bark", {0.36f, 0.25f, 0.16f, 1});
    auto leaves = ColourMaterial("Leaves", {0.20f, 0.42f, 0.18f, 1});
    auto stone = ColourMaterial("Stone", {0.52f, 0.50f, 0.47f, 1});
    auto steel = ColourMaterial("Steel", {0.62f, 0.64f, 0.68f, 1});
    auto seats = ColourMaterial("Seats", {0.70f, 0.12f, 0.10f, 1});
    auto banner = ColourMaterial("Banner", {0.95f, 0.95f, 0.95f, 1});

    // Every piece of scenery of one material goes into one mesh: a few hundred trees cost a
    // handful of draws, and nothing per frame. The pieces are placed first and the meshes made
    // after, each at its final size.
    struct Piece {
        PrimitiveType type;
        Matrix4x4 pose;
    };
    struct Batch {
        const char* name;
        std::shared_ptr<Material> material;
        std::vector<Piece> pieces;
    };
    std::vector<Batch> batches;
    auto place = [&](PrimitiveType type, const std::shared_ptr<Material>& material,
                     const char* name, Vector3 position, Vector3 scale, float yaw) {
        auto batch = std::find_if(batches.begin(), batches.end(),
                                  [&](const Batch& b) { return b.material == material; });
        if (batch == batches.end()) batch = batches.insert(batches.end(), {name, material, {}});
        batch->pieces.push_back(
            {type, Matrix4x4::TRS(position, Quaternion::Euler(0, yaw, 0), scale)});
    };

    // Beside the track, never on it: a random point along the route, pushed out sideways past
    // the barriers, kept only when no other stretch of road passes close by.
    auto offTrackSpot = [&](float minOut, float maxOut, Vector3& spot) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            size_t i = static_cast<size_t>(random.Range(0, static_cast<int>(path.Count())));
            float side = random.Value() < 0.5f ? -1.0f : 1.0f;
            Vector3 p = path.Point(i) + path.Right(i) * (side * random.Range(minOut, maxOut));
            bool nearRoad = false;
            for (size_t k = 0; k < path.Count() && !nearRoad; k += 2) {
                Vector3 d = path.Point(k) - p;
                nearRoad = d.x * d.x + d.z * d.z < clear * clear;
            }
            if (nearRoad) continue;
            spot = p;
            return true;
        }
        return false;
    };
    // Ground height under a scenery spot: the terrain's, when there is one.
    Terrain* terrain = parent.GetComponentInChildren<Terrain>();
    auto ground = [&](Vector3 p) {
        return terrain ? terrain->GetPosition().y + terrain->SampleHeight(p) : p.y;
    };

    for (int t = 0; t < treeCount; ++t) {
        Vector3 spot;
        if (!offTrackSpot(clear, clear + 90, spot)) continue;
        float height = random.Range(4.0f, 9.0f);
        spot.y = ground(spot);
        float yaw = random.Range(0.0f, 360.0f);
        place(PrimitiveType::Cylinder, bark, "Trunk", spot + Vector3{0, height * 0.3f, 0},
              {0.5f, height * 0.3f, 0.5f}, yaw);
        place(PrimitiveType::Sphere, leaves, "Crown", spot + Vector3{0, height * 0.75f, 0},
              {height * 0.55f, height * 0.6f, height * 0.55f}, yaw);
    }
    for (int r = 0; r < rockCount; ++r) {
        Vector3 spot;
        if (!offTrackSpot(clear, clear + 60, spot)) continue;
        float size = random.Range(1.0f, 3.5f);
        spot.y = ground(spot) + size * 0.2f;
        place(PrimitiveType::Sphere, stone, "Rock", spot,
              {size * random.Range(1.0f, 1.6f), size * 0.7f, size}, random.Range(0.0f, 360.0f));
    }

    const Vector3 start = path.Point(0);
    const Vector3 right = path.Right(0);
    const Vector3 heading = path.Heading(0);
    const float yaw = std::atan2(heading.x, heading.z) * kRad2Deg;
    if (grandstand) {
        // Stepped rows of seats facing the start straight, behind the right-hand barrier.
        Vector3 base = start + right * (clear + 6);
        for (int row = 0; row < 6; ++row) {
            Vector3 at = base + right * (row * 1.6f) + Vector3{0, 0.6f + row * 0.9f, 0};
            at.y = ground(base) + 0.6f + row * 0.9f;
            place(PrimitiveType::Box, row % 2 ? seats : steel, "Grandstand", at,
                  {1.6f, 1.2f + row * 1.8f, 60}, yaw);
        }
        Vector3 roof = base + right * 4.8f;
        roof.y = ground(base) + 9.5f;
        place(PrimitiveType::Box, steel, "Grandstand", roof, {11, 0.3f, 62}, yaw);
    }
    if (startGantry) {
        // Two legs outside the barriers and a banner across the road over the start line.
        const float span = parameters.roadWidth * 0.5f + parameters.barrierOffset + 1.0f;
        for (float side : {-1.0f, 1.0f}) {
            Vector3 leg = start + right * (side * span);
            leg.y = ground(leg) + 3.5f;
            place(PrimitiveType::Box, steel, "Start Gantry", leg, {0.6f, 7, 0.6f}, yaw);
        }
        place(PrimitiveType::Box, banner, "Start Gantry Banner", start + Vector3{0, 6.6f, 0},
              {2 * span + 0.6f, 1.4f, 0.4f}, yaw);
    }
    for (Batch& batch : batches) {
        size_t vertices = 0, indices = 0;
        for (const Piece& piece : batch.pieces) {
            const Mesh& shape = *Mesh::Primitive(piece.type);
            vertices += shape.Vertices().size();
            indices += shape.Triangles().size();
        }
        MeshData mesh;
        mesh.vertices.reserve(vertices);
        mesh.normals.reserve(vertices);
        mesh.uvs.reserve(vertices);
        mesh.triangles.reserve(indices);
        for (const Piece& piece : batch.pieces)
            AppendMesh(mesh, *Mesh::Primitive(piece.type), piece.pose);
        batch.pieces = {};
        GameObject* object = MakeChild(*scenery, batch.name, LayerTable::kDefault);
        object->AddComponent<MeshFilter>()->mesh = ToMesh(std::move(mesh), batch.name);
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(batch.material);
    }
}

}  // namespace redline

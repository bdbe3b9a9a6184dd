// Renders the picture of each track that the menu's track gallery shows: the track scene is
// loaded and built as for a race, the interface is switched off, and a camera high above one
// side looks down over the whole circuit, the grid waiting at the start line.
//
//     build/default/tools/make_track_pictures [resources] [out-dir]
//
// Writes <out-dir>/<Track>.png, 512 x 288 (default resources/textures/tracks/), for every track in
// resources/tracks.json. Needs OpenGL: where no display is named it draws off-screen through
// Mesa, so it runs on a machine without X as well.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include "content/track_builder.h"
#include "platform/app/scene_manager.h"
#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/data/asset.h"
#include "platform/data/json_file.h"
#include "platform/physics/terrain.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/prefs.h"
#include "platform/ui/canvas.h"

namespace redline {
namespace {

/// Drawn at twice the picture's size and halved, for smooth edges on the thin road.
constexpr int kWidth = 1024;
constexpr int kHeight = 576;
/// Frames run before the picture: the track builds as the scene comes to life, the racers settle
/// on their grid slots.
constexpr int kSettleFrames = 30;
/// Vertical field of view of the picture, degrees.
constexpr float kFieldOfView = 30.0f;
/// Metres kept in view either side of the road's centre line (road, kerbs, barriers, stands).
constexpr float kBand = 16.0f;

std::vector<std::string> TrackNames() {
    std::vector<std::string> names;
    std::string error;
    nlohmann::json json;
    if (!ReadJsonFile(ResourceDirectory() / "tracks.json", json, error) || !json.is_object() ||
        !json.contains("tracks") || !json["tracks"].is_array()) {
        std::cerr << "make_track_pictures: cannot read tracks.json: " << error << "\n";
        return names;
    }
    for (const auto& t : json["tracks"])
        if (t.is_string()) names.push_back(t.get<std::string>());
    return names;
}

/// Where a view looks from, and how well it shows the track.
struct View {
    float yaw = 0;
    float pitch = 0;
    Vector3 aim;
    float distance = 0;
    /// Points of the picture's border that show the void beyond the terrain.
    int offGround = 0;
};

void Place(Camera& camera, const View& v) {
    Transform& t = camera.GetTransform();
    t.SetEulerAngles({v.pitch, v.yaw, 0});
    t.SetPosition(v.aim - t.Forward() * v.distance);
}

/// The smallest and largest viewport x and y of the points.
Rect ViewportBox(const Camera& camera, const std::vector<Vector3>& points) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vector3& p : points) {
        const Vector3 v = camera.WorldToViewportPoint(p);
        if (v.z <= 0) return {-1, -1, 3, 3};
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

/// Backs the camera off until the track fills the picture inside the margin, centred.
View Fit(Camera& camera, float yaw, float pitch, const std::vector<Vector3>& outline,
         Vector3 centre, float radius, float kMargin = 0.04f) {
    View v{yaw, pitch, centre, radius * 3};
    for (int round = 0; round < 4; ++round) {
        float near = radius * 0.2f, far = radius * 12;
        for (int i = 0; i < 40; ++i) {
            v.distance = 0.5f * (near + far);
            Place(camera, v);
            const Rect box = ViewportBox(camera, outline);
            const bool fits = box.x >= kMargin && box.y >= kMargin &&
                              box.x + box.width <= 1 - kMargin && box.y + box.height <= 1 - kMargin;
            (fits ? far : near) = v.distance;
        }
        v.distance = far;
        Place(camera, v);
        // Move the aim so the track's box sits in the middle of the picture.
        const Rect box = ViewportBox(camera, outline);
        const float depth = v.distance;
        const Vector3 now = camera.ViewportToWorldPoint({0.5f, 0.5f, depth});
        const Vector3 want =
            camera.ViewportToWorldPoint({box.x + box.width * 0.5f, box.y + box.height * 0.5f, depth});
        v.aim = v.aim + (want - now);
    }
    return v;
}

/// Points along the picture's border that look past the terrain's edge into the void (0 when
/// the whole border shows ground). Each view ray is marched over the height field; with a sea,
/// the water that surrounds the land counts as ground.
int BorderOffGround(const Camera& camera, const Terrain* terrain, bool sea) {
    if (!terrain || !terrain->terrainData || sea) return 0;
    const Vector3 corner = terrain->GetPosition();
    const Vector3 size = terrain->terrainData->Size();
    const Vector3 eye = camera.GetTransform().Position();
    int off = 0;
    constexpr int kSteps = 8;
    for (int i = 0; i < kSteps * 4; ++i) {
        const float f = static_cast<float>(i % kSteps) / kSteps;
        const Vector2 c = i < kSteps       ? Vector2{f, 0}
                          : i < 2 * kSteps ? Vector2{1, f}
                          : i < 3 * kSteps ? Vector2{1 - f, 1}
                                           : Vector2{0, 1 - f};
        const Vector3 direction = (camera.ViewportToWorldPoint({c.x, c.y, 10}) - eye).Normalized();
        bool hit = false;
        for (float t = 0; t < camera.farClipPlane && !hit; t += 2.0f) {
            const Vector3 p = eye + direction * t;
            const bool over = p.x >= corner.x && p.x <= corner.x + size.x && p.z >= corner.z &&
                              p.z <= corner.z + size.z;
            if (over && p.y <= corner.y + terrain->SampleHeight(p)) hit = true;
            if (p.y < corner.y) break;
        }
        if (!hit) ++off;
    }
    return off;
}

/// A camera that shows the whole circuit as large as it fits, from the lowest of a few angles
/// whose picture shows ground out to its border.
Camera* OverviewCamera(const TrackBuilder& builder) {
    const std::vector<Vector3>& line = builder.CentreLine();
    Vector3 lo = line.front(), hi = line.front();
    for (const Vector3& p : line) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    const Vector3 centre = (lo + hi) * 0.5f;
    float radius = 0;
    for (const Vector3& p : line) radius = std::max(radius, Vector3::Distance(p, centre));
    // The barriers beside the road and the grandstand: keep a band around the centre line.
    std::vector<Vector3> outline;
    for (size_t i = 0; i < line.size(); i += 2)
        for (const Vector3 d : {Vector3{kBand, 0, 0}, Vector3{-kBand, 0, 0}, Vector3{0, 0, kBand},
                                Vector3{0, 0, -kBand}, Vector3{0, kBand, 0}})
            outline.push_back(line[i] + d);
    // The grandstand and the start gantry by the finish line belong in the picture too.
    for (MeshRenderer* r : FindAll<MeshRenderer>()) {
        const std::string& name = r->GetGameObject().Name();
        if (name.rfind("Grandstand", 0) != 0 && name.rfind("Start Gantry", 0) != 0) continue;
        const Bounds b = r->WorldBounds();
        const Vector3 lo = b.Min(), hi = b.Max();
        for (int k = 0; k < 8; ++k)
            outline.push_back({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
    }

    GameObject* o = CreateGameObject("Track Picture Camera");
    auto* camera = o->AddComponent<Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->SetAspect(static_cast<float>(kWidth) / kHeight);
    const Terrain* terrain = Terrain::ActiveTerrain();

    View best;
    bool found = false;
    for (float pitch : {50.0f, 56.0f, 62.0f, 68.0f, 74.0f, 80.0f}) {
        for (int step = 0; step < 24; ++step) {
            View v = Fit(*camera, step * 15.0f, pitch, outline, centre, radius);
            camera->farClipPlane = v.distance + radius * 6.0f;
            v.offGround = BorderOffGround(*camera, terrain, builder.sea);
            // Prefer a picture on the ground, then the nearest (the track at its largest).
            if (!found || v.offGround < best.offGround ||
                (v.offGround == best.offGround && v.distance < best.distance * 0.97f)) {
                best = v;
                found = true;
            }
        }
        if (best.offGround == 0) break;  // the lowest angle that works
    }
    // Still a corner in the void: come a little closer, into the margin around the track.
    for (float margin = 0.03f; best.offGround > 0 && margin >= 0.0f; margin -= 0.01f) {
        View v = Fit(*camera, best.yaw, best.pitch, outline, centre, radius, margin);
        v.offGround = BorderOffGround(*camera, terrain, builder.sea);
        if (v.offGround <= best.offGround) best = v;
    }
    Place(*camera, best);
    // Looking down, the sky never shows; where a corner still looks past the land, a dark grass
    // colour reads as more land rather than as a hole.
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = builder.sea ? Color{0.13f, 0.3f, 0.5f, 1} : Color{0.24f, 0.42f, 0.15f, 1};
    camera->nearClipPlane = 1.0f;
    camera->farClipPlane = best.distance + radius * 6.0f;
    // Draws last, over the race's own cameras; no minimap, pointers or name tags.
    camera->depth = 100;
    camera->cullingMask = ~static_cast<int32_t>(LayerTable::GetMask({"UI", "Minimap"}));
    std::cout << "  yaw " << best.yaw << ", pitch " << best.pitch << ", "
              << static_cast<int>(best.distance) << " m off";
    if (best.offGround > 0) std::cout << ", " << best.offGround << " border points off the ground";
    std::cout << "\n";
    return camera;
}

/// Writes the frame at half its size (each pixel the average of a 2 x 2 block) as an RGB PNG:
/// the picture is opaque, and leaving alpha out keeps the committed file smaller.
bool WriteHalved(const Image& in, const std::filesystem::path& file) {
    const int w = in.width / 2, h = in.height / 2;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum[3] = {};
            for (int k = 0; k < 4; ++k) {
                const Color32 c = in.At(2 * x + (k & 1), 2 * y + (k >> 1));
                sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
            }
            for (int i = 0; i < 3; ++i)
                rgb[(static_cast<size_t>(y) * w + x) * 3 + i] = static_cast<uint8_t>((sum[i] + 2) / 4);
        }
    return w > 0 && h > 0 && stbi_write_png(file.string().c_str(), w, h, 3, rgb.data(), w * 3);
}

bool Picture(SceneManager& scenes, const std::string& track, const std::filesystem::path& out) {
    if (!scenes.LoadSceneNow(track)) {
        std::cerr << "make_track_pictures: cannot load the scene " << track << "\n";
        return false;
    }
    Engine& engine = Engine::Current();
    engine.Tick(1 / 60.0f);
    auto* builder = Find<TrackBuilder>();
    if (!builder || builder->CentreLine().empty()) {
        std::cerr << "make_track_pictures: " << track << " has no built track\n";
        return false;
    }
    OverviewCamera(*builder);
    for (int i = 0; i < kSettleFrames; ++i) {
        for (Canvas* canvas : FindAll<Canvas>()) canvas->GetGameObject().SetActive(false);
        engine.Tick(1 / 60.0f);
    }
    RenderSystem& render = RenderSystem::Get();
    render.CaptureNextFrame();
    engine.Tick(1 / 60.0f);
    const Image* image = render.LastCapture();
    if (!image || !WriteHalved(*image, out)) {
        std::cerr << "make_track_pictures: cannot write " << out << "\n";
        return false;
    }
    std::cout << out.string() << "\n";
    return true;
}

int Run(int argc, char** argv) {
    if (argc > 1) SetResourceDirectory(argv[1]);
    const std::filesystem::path outDir =
        argc > 2 ? std::filesystem::path(argv[2]) : ResourceDirectory() / "textures" / "tracks";
    std::filesystem::create_directories(outDir);
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland)) setenv("SDL_VIDEODRIVER", "offscreen", 0);

    Log::SetQuiet(true);
    LayerTable::LoadSettings(ResourceDirectory() / "layers.json");
    Random::Seed(1);
    auto store = KeyValueStore::OpenInMemory();
    Prefs::Attach(store.get());
    int result = 0;
    {
        Engine engine;
        WindowSettings window;
        window.width = kWidth;
        window.height = kHeight;
        window.vsync = false;
        window.title = "Redline track pictures";
        if (!RenderSystem::Get().OpenWindow(window)) {
            std::cerr << "make_track_pictures: no OpenGL window here\n";
            result = 1;
        } else {
            // The finest level: full resolution, anti-aliasing, every particle.
            QualitySettings::SetQualityLevel(static_cast<int>(QualitySettings::Levels().size()) - 1);
            SceneManager& scenes = engine.Service<SceneManager>();
            const std::vector<std::string> tracks = TrackNames();
            if (tracks.empty()) result = 1;
            for (const std::string& track : tracks)
                if (!Picture(scenes, track, outDir / (track + ".png"))) result = 1;
        }
    }
    Prefs::Attach(nullptr);
    return result;
}

}  // namespace
}  // namespace redline

int main(int argc, char** argv) {
    return redline::Run(argc, argv);
}

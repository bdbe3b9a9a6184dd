// The renderer's cost per frame: a scene of 200 objects in 8 materials (two of them see-through)
// with 500 live particles, seen by one camera under a shadow-casting sun. Headless it measures
// what the CPU does for a frame (culling, hooks, the draw list, batching, shadow casters); with a
// window (off-screen through Mesa where no display is named) it adds the GL submission and
// llvmpipe's software drawing. Counters give the draw calls and batches of a frame. The Mirror
// benchmarks put a reflective floor under the same scene, at each reflection texture size.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/reflection.h"
#include "platform/render/render_system.h"

namespace redline {
namespace {

void BuildScene() {
    GameObject* cam = CreateGameObject("Camera");
    cam->GetTransform().SetPosition({0, 8, -30});
    cam->GetTransform().SetEulerAngles({15, 0, 0});
    cam->AddComponent<Camera>();
    GameObject* sun = CreateGameObject("Sun");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->shadows = LightShadows::Hard;

    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 8; ++i) {
        auto m =
            std::make_shared<Material>(Shader::Find(i < 6 ? "Standard" : "Transparent/Diffuse"));
        m->color = {0.1f * static_cast<float>(i), 0.5f, 1.0f - 0.1f * static_cast<float>(i),
                    i < 6 ? 1.0f : 0.4f};
        materials.push_back(m);
    }
    const PrimitiveType shapes[] = {PrimitiveType::Box, PrimitiveType::Sphere,
                                    PrimitiveType::Cylinder};
    for (int i = 0; i < 200; ++i) {
        GameObject* o = CreatePrimitive(shapes[i % 3], "Object" + std::to_string(i));
        o->GetTransform().SetPosition(
            {static_cast<float>(i % 20) * 3.0f - 30.0f, 0.5f, static_cast<float>(i / 20) * 4.0f});
        o->GetComponent<MeshRenderer>()->SetSharedMaterial(materials[static_cast<size_t>(i % 8)]);
    }
    for (int i = 0; i < 5; ++i) {
        GameObject* o = CreateGameObject("Dust" + std::to_string(i));
        o->GetTransform().SetPosition({static_cast<float>(i) * 6.0f - 12.0f, 0, 10});
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->emission.enabled = false;
        ps->startLifetime = 1e6f;
        ps->startSpeed = 0;  // they stay in view however long the benchmark runs
        ps->shapeRadius = 2;
        ps->Emit(100);
    }
}

void ReportCounters(benchmark::State& state) {
    const RenderStats& s = RenderSystem::Get().Stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["materialSwitches"] = s.materialSwitches;
    state.counters["visible"] = s.visibleRenderers;
    state.counters["shadowCasters"] = s.shadowCasters;
    state.counters["particles"] = s.particles;
}

void FrameHeadless(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    BuildScene();
    engine.Tick(1 / 60.0f);
    for (auto _ : state) engine.Tick(1 / 60.0f);
    ReportCounters(state);
    state.SetLabel(QualitySettings::Current().name);
}
BENCHMARK(FrameHeadless)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

/// A window without vsync (off-screen where there is no display); false, with the benchmark
/// skipped, where OpenGL cannot open one.
bool OpenWindow(benchmark::State& state, int width, int height) {
    Log::SetQuiet(true);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings window;
    window.width = width;
    window.height = height;
    window.vsync = false;
    if (RenderSystem::Get().OpenWindow(window)) return true;
    state.SkipWithError("no OpenGL window here");
    return false;
}

void FrameInWindow(benchmark::State& state) {
    Engine engine;
    if (!OpenWindow(state, 640, 360)) return;
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    BuildScene();
    engine.Tick(1 / 60.0f);
    for (auto _ : state) engine.Tick(1 / 60.0f);
    ReportCounters(state);
    state.SetLabel(QualitySettings::Current().name + ", llvmpipe 640x360");
}
BENCHMARK(FrameInWindow)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

/// The same scene over a mirror floor: argument 0 is no mirror, 1 to 3 a mirror at reflection
/// quality Low, Medium and High (256, 512 and 1024 pixels square); the difference is what the
/// mirror pass costs. The quality level stays at "High".
void AddMirrorFloor(int quality) {
    if (quality == 0) return;
    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor");
    floor->GetTransform().SetLocalScale({8, 1, 8});
    auto m = std::make_shared<Material>(Shader::Find("Reflective/Surface"));
    m->color = {0.16f, 0.17f, 0.2f, 1};
    m->SetFloat("_FresnelBias", 0.5f);
    m->SetFloat("_ReflectionBlur", 1.5f);
    floor->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    floor->AddComponent<Reflection>()->reflectionQuality =
        static_cast<ReflectionQuality>(quality - 1);
}

std::string MirrorLabel(int quality) {
    return quality == 0 ? std::string("no mirror")
                        : "mirror " + std::to_string(Reflection::TextureSizeFor(
                                          static_cast<ReflectionQuality>(quality - 1)));
}

void MirrorHeadless(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    QualitySettings::SetQualityLevel(2);
    BuildScene();
    AddMirrorFloor(static_cast<int>(state.range(0)));
    engine.Tick(1 / 60.0f);
    for (auto _ : state) engine.Tick(1 / 60.0f);
    ReportCounters(state);
    state.counters["cameraPasses"] = RenderSystem::Get().Stats().cameraPasses;
    state.SetLabel(MirrorLabel(static_cast<int>(state.range(0))));
}
BENCHMARK(MirrorHeadless)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void MirrorInWindow(benchmark::State& state) {
    Engine engine;
    if (!OpenWindow(state, 1280, 720)) return;
    QualitySettings::SetQualityLevel(2);
    BuildScene();
    AddMirrorFloor(static_cast<int>(state.range(0)));
    engine.Tick(1 / 60.0f);
    for (auto _ : state) engine.Tick(1 / 60.0f);
    ReportCounters(state);
    state.counters["cameraPasses"] = RenderSystem::Get().Stats().cameraPasses;
    state.SetLabel(MirrorLabel(static_cast<int>(state.range(0))) + ", llvmpipe 1280x720");
}
BENCHMARK(MirrorInWindow)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace redline

BENCHMARK_MAIN();

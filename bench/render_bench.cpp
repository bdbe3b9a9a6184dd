// The renderer's cost per frame: a scene of 200 objects in 8 materials (two of them see-through)
// with 500 live particles, seen by one camera under a shadow-casting sun. Headless it measures
// what the CPU does for a frame (culling, hooks, the draw list, batching, shadow casters); with a
// window (off-screen through Mesa where no display is named) it adds the GL submission and
// llvmpipe's software drawing. Counters give the draw calls and batches of a frame.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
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

void FrameInWindow(benchmark::State& state) {
    Log::SetQuiet(true);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    WindowSettings window;
    window.width = 640;
    window.height = 360;
    window.vsync = false;
    if (!RenderSystem::Get().OpenWindow(window)) {
        state.SkipWithError("no OpenGL window here");
        return;
    }
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    BuildScene();
    engine.Tick(1 / 60.0f);
    for (auto _ : state) engine.Tick(1 / 60.0f);
    ReportCounters(state);
    state.SetLabel(QualitySettings::Current().name + ", llvmpipe 640x360");
}
BENCHMARK(FrameInWindow)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace redline

BENCHMARK_MAIN();

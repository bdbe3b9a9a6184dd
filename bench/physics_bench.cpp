// The physics step of a race: 8 two-wheeled vehicles riding a road mesh over a terrain; and the
// cost of one ray cast, the hot path of a race (wheels, sensors, slipstream).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"

namespace redline {
namespace {

constexpr float kRoadLength = 2500;
constexpr float kRoadWidth = 24;

/// A 1 km x 1 km terrain of 257 x 257 samples with gentle hills, its corner at (-500, -1, -500);
/// a 2.5 km road strip along +z (1 m segments) lying on top at y = 0.
void BuildTrack() {
    GameObject* land = CreateGameObject("Terrain");
    land->SetLayer(9);
    land->GetTransform().SetPosition({-500, -6, -500});
    auto data = std::make_shared<TerrainData>();
    data->SetSize({1000, 20, 1000});
    const int n = 257;
    std::vector<float> heights;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            heights.push_back(0.2f + 0.05f * std::sin(x * 0.1f) * std::cos(z * 0.13f));
    data->SetHeights(n, heights);
    land->AddComponent<Terrain>()->terrainData = data;
    land->AddComponent<TerrainCollider>();

    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    const int segments = static_cast<int>(kRoadLength);
    // One more cross-section than segments, two vertices each: 2501 pairs, with z running from
    // -400 to 2100.
    for (int i = 0; i <= segments; ++i) {
        vertices.push_back({-kRoadWidth / 2, 0, i - 400.0f});
        vertices.push_back({kRoadWidth / 2, 0, i - 400.0f});
    }
    for (int i = 0; i < segments; ++i) {
        const int a = 2 * i;
        // Both triangles of a segment wind the same way, so their normals point up: for i = 0 they
        // are (0, 2, 1) and (1, 2, 3), sharing the edge 1-2.
        triangles.insert(triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    GameObject* road = CreateGameObject("Road");
    road->SetLayer(9);
    road->AddComponent<MeshCollider>()->sharedMesh =
        std::make_shared<TriangleMesh>(std::move(vertices), std::move(triangles));
}

/// Rides its lane at about 20 m/s and keeps the roll at zero, as a rider would.
class BenchRider : public Behaviour {
    REDLINE_COMPONENT(BenchRider)
    WheelCollider* front = nullptr;
    // Bike() fills the three pointers; OnPhysicsStep uses them unchecked, so they must be set
    // before the first tick.
    WheelCollider* rear = nullptr;
    Rigidbody* body = nullptr;
    float lane = 0;
    void OnPhysicsStep() override {
        const Vector3 v = body->Velocity();
        // The throttle is either full or off, so the speed hovers around 20 m/s instead of
        // settling exactly.
        rear->motorTorque = v.z < 20 ? 300.0f : 0.0f;
        const float offset = GetTransform().Position().x - lane;
        // Steers against both the distance from the lane and the sideways speed, which damps the
        // weave. At 1 m to the right with no drift the angle is -0.5; already drifting back at 0.5
        // m/s it is +0.5, easing the bike out of the turn.
        front->steerAngle = std::clamp(-0.5f * offset - 2.0f * v.x, -5.0f, 5.0f);
        const Vector3 e = GetTransform().EulerAngles();
        GetTransform().SetEulerAngles({e.x, e.y, 0});
    }
};

GameObject* Bike(int index) {
    GameObject* bike = CreateGameObject("Bike" + std::to_string(index));
    // Lanes are 2.5 m apart, from x = -9 to 8.5 for eight bikes, inside the road's 12 m half
    // width. The wheel centres start at 0.4 m, so a 0.32 m radius leaves 0.08 m to the road,
    // within the 0.2 m of suspension travel.
    bike->GetTransform().SetPosition({-9.0f + 2.5f * index, 0.8f, -390});
    auto* body = bike->AddComponent<Rigidbody>();
    body->mass = 200;
    body->drag = 0.01f;
    body->angularDrag = 0;
    body->maxAngularVelocity = 2;
    body->constraints = RigidbodyConstraints::FreezeRotationZ;
    GameObject* frame = CreateGameObject("Frame", &bike->GetTransform());
    frame->AddComponent<BoxCollider>()->SetSize({0.4f, 0.5f, 1.6f});
    auto* rider = bike->AddComponent<BenchRider>();
    rider->body = body;
    rider->lane = -9.0f + 2.5f * index;
    // The sign of z decides the name, the place and which of the rider's pointers the wheel goes
    // to: positive is the steered front, negative the driven rear.
    for (float z : {0.75f, -0.75f}) {
        GameObject* w = CreateGameObject(z > 0 ? "Front" : "Rear", &bike->GetTransform());
        w->GetTransform().SetLocalPosition({0, -0.4f, z});
        auto* wheel = w->AddComponent<WheelCollider>();
        wheel->radius = 0.32f;
        wheel->mass = 150;
        wheel->wheelDampingRate = 1;
        wheel->suspensionDistance = 0.2f;
        wheel->suspensionSpring = {60000, 4500, 0.5f};
        (z > 0 ? rider->front : rider->rear) = wheel;
    }
    return bike;
}

void PhysicsStepEightBikes(benchmark::State& state) {
    Log::SetQuiet(true);
    LayerTable::Reset();
    Engine engine;
    BuildTrack();
    std::vector<GameObject*> bikes;
    for (int i = 0; i < 8; ++i) bikes.push_back(Bike(i));
    // 100 ticks of 0.02 s are two simulated seconds, left untimed.
    for (int i = 0; i < 100; ++i) engine.Tick(0.02f);  // settled and rolling
    int steps = 0;
    for (auto _ : state) {
        engine.Tick(0.02f);
        // 4000 steps are 80 s, about 1600 m at 20 m/s; from z = -390 that ends near 1210, well
        // short of the road's end at 2100.
        if (++steps % 4000 == 0) {  // back to the start before the road ends
            state.PauseTiming();
            // Only the position is written here, not the velocity, so the bikes need no new
            // run-up.
            for (int i = 0; i < 8; ++i)
                bikes[i]->GetTransform().SetPosition({-9.0f + 2.5f * i, 0.8f, -390});
            state.ResumeTiming();
        }
    }
    state.counters["bodies"] = 8;
    state.counters["objects"] = engine.Service<PhysicsWorld>().ObjectCount();
    state.counters["speed_m_s"] = bikes[0]->GetComponent<Rigidbody>()->Velocity().Magnitude();
    int grounded = 0;
    for (GameObject* bike : bikes)
        for (WheelCollider* wheel : bike->GetComponentsInChildren<WheelCollider>()) grounded += wheel->isGrounded;
    // 16 means that both wheels of all eight bikes touch the ground; a lower figure means the
    // timed steps had less wheel contact to solve.
    state.counters["wheels_grounded"] = grounded;
}
BENCHMARK(PhysicsStepEightBikes)->Unit(benchmark::kMicrosecond);

void RaycastDown(benchmark::State& state) {
    Log::SetQuiet(true);
    LayerTable::Reset();
    Engine engine;
    BuildTrack();
    engine.Tick(0.02f);
    const float length = static_cast<float>(state.range(0));
    float x = 0;
    int hits = 0;
    for (auto _ : state) {
        // Sweeps x from -10 to just past 10, and z with it to about 135 either way, so the rays
        // start over different parts of the road but never beyond its edges.
        x = x > 10 ? -10 : x + 0.37f;
        RaycastHit hit;
        // The ray starts half its length above the road and ends as far below: length 2 spans y =
        // 1 to -1, length 18 spans 9 to -9, deep enough to pass through the terrain's height as
        // well.
        hits += Physics::Raycast({x, length * 0.5f, x * 13}, Vector3::Down(), hit, length);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_share"] = static_cast<double>(hits) / std::max<int64_t>(state.iterations(), 1);
}
BENCHMARK(RaycastDown)->Arg(2)->Arg(18)->Unit(benchmark::kNanosecond);

void RaycastAlongTheRoad(benchmark::State& state) {
    Log::SetQuiet(true);
    LayerTable::Reset();
    Engine engine;
    BuildTrack();
    engine.Tick(0.02f);
    float z = 0;
    for (auto _ : state) {
        // Stays between 0 and about 1001, so a 20 m ray never reaches the road's end. It runs
        // level, half a metre above the flat surface, and so times a cast that finds nothing.
        z = z > 1000 ? 0 : z + 1.3f;
        benchmark::DoNotOptimize(Physics::Raycast({0, 0.5f, z}, Vector3::Forward(), 20.0f));
    }
}
BENCHMARK(RaycastAlongTheRoad)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace redline
BENCHMARK_MAIN();

// What the replay and the ghost cost: recording 8 motorbikes per physics step, the memory a
// recording holds per racer and minute and for an hour-long race of 8, playing the race back,
// and the time-trial ghost's step (recording the player's lap and driving the ghost).
//
//   build/default/bench/replay_bench

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/physics/rigidbody.h"
#include "replay/ghost_vehicle.h"
#include "replay/replay_manager.h"
#include "track/statistics.h"
#include "vehicle/motorbike_controller.h"

namespace {

using namespace redline;
using Clock = std::chrono::steady_clock;

constexpr int kRacers = 8;
constexpr int kStepsPerSecond = 50;
constexpr int kStepsPerMinute = 60 * kStepsPerSecond;
// Payload of one racer for one step, the yardstick for the memory figures below. An hour is 60 *
// 3000 = 180,000 steps, so 8 racers make 1,440,000 such records, and the printed ratio shows how
// much more than that the recording holds.
constexpr size_t kRecordBytes = sizeof(VehicleState) + sizeof(MotorbikeChassisState);

// The physics-step hooks, reached as the engine reaches them.
struct ReplayProbe : ReplayManager {
    using ReplayManager::OnPhysicsStep;
};
struct GhostProbe : GhostVehicle {
    using GhostVehicle::OnPhysicsStep;
    using GhostVehicle::OnStart;
};

// Linux reports ru_maxrss in KiB, so one division by 1024 gives MiB. The value is a high-water
// mark for the whole process and does not fall when memory is freed.
double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double MiB(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

/// A motorbike as the recording sees it: a body, a controller with inputs and a leaning chassis.
Statistics* MakeBike(int k) {
    GameObject* bike = CreateGameObject("Bike" + std::to_string(k));
    // Bikes stand 4 units apart along x: bike 0 at 0, bike 7 at 28.
    bike->GetTransform().SetPosition({static_cast<float>(k) * 4, 0, 0});
    bike->AddComponent<Rigidbody>()->useGravity = false;
    auto* controller = bike->AddComponent<Motorbike_Controller>();
    controller->chassis = CreateGameObject("Chassis", &bike->GetTransform());
    controller->motorInput = 0.8f;
    controller->steerInput = -0.2f;
    return bike->AddComponent<Statistics>();
}

// Calls step(0) to step(count - 1) and divides the total time by count, which must be above zero.
// The clock is read only outside the loop, so its own cost is spread over the whole run.
template <class F>
double NanosecondsPer(int count, F&& step) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) step(i);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / count;
}

void Recording() {
    Engine engine;
    std::vector<Statistics*> racers;
    for (int k = 0; k < kRacers; ++k) racers.push_back(MakeBike(k));
    auto* replay = CreateGameObject("Replay")->AddComponent<ReplayProbe>();
    replay->GetRacersAndStartRecording(racers);

    // An hour of racing at 50 steps a second, the bikes moving a little every step.
    const int hour = 60 * kStepsPerMinute;
    double firstMinute = 0;
    // Times moving and recording together; the next loop times the moving alone, and the
    // difference is the cost of recording.
    const double perStep = NanosecondsPer(hour, [&](int i) {
        for (Statistics* r : racers) r->GetTransform().Translate({0, 0, 0.4f});
        replay->OnPhysicsStep();
        // True once, at i = 2999, when 3000 steps or one minute have been stepped.
        if (i + 1 == kStepsPerMinute) firstMinute = static_cast<double>(replay->RecordingBytes());
    });
    // OnPhysicsStep is not called here, so the size read below is still that of the timed hour.
    const double moving = NanosecondsPer(hour, [&](int) {
        for (Statistics* r : racers) r->GetTransform().Translate({0, 0, 0.4f});
    });
    const size_t held = replay->RecordingBytes();
    const size_t records = static_cast<size_t>(hour) * kRacers * kRecordBytes;
    std::printf("Recording, %d motorbikes with a chassis, %d steps a second\n", kRacers,
                kStepsPerSecond);
    std::printf("  record size (vehicle + chassis)  %8zu bytes per racer per step\n", kRecordBytes);
    std::printf("  recording one step, all racers   %8.0f ns (%.0f ns with moving them)\n",
                perStep - moving, perStep);
    std::printf("  memory per racer-minute          %8.3f MiB (first minute %.3f MiB)\n",
                MiB(held) / kRacers / 60, firstMinute / (1024.0 * 1024.0) / kRacers);
    std::printf("  one hour of %d racers            %8.1f MiB held, %.1f MiB of records (x%.3f)\n",
                kRacers, MiB(held), MiB(records),
                static_cast<double>(held) / static_cast<double>(records));

    replay->StopRecording();
    replay->replayState = ReplayState::Playing;
    // At one record a step, 100,000 steps cover 2000 of the 3600 recorded seconds, so the timing
    // does not run past the end of the recording.
    const double play = NanosecondsPer(100000, [&](int) { replay->OnPhysicsStep(); });
    std::printf("  playing one step, all racers     %8.0f ns\n", play);
    std::printf("  peak memory of the process       %8.1f MiB\n", PeakMemoryMiB());
}

// One bike records a lap, then a second bike takes that lap over and is driven by it.
void Ghost() {
    Engine engine;
    Statistics* player = MakeBike(0);
    auto* recorder = player->GetGameObject().AddComponent<GhostProbe>();
    // This engine is never ticked, so the start hook is called by hand before the first step.
    recorder->OnStart();
    recorder->record = true;
    // 3000 steps at 50 a second make the 60 s lap named in the report.
    const double record = NanosecondsPer(3000, [&](int) {
        player->GetTransform().Translate({0, 0, 0.4f});
        recorder->OnPhysicsStep();
    });

    Statistics* copy = MakeBike(1);
    auto* ghost = copy->GetGameObject().AddComponent<GhostProbe>();
    ghost->OnStart();
    // The same lap is handed over 20 times and averaged; the nanoseconds are divided by 1000 when
    // printed as microseconds.
    const double take = NanosecondsPer(20, [&](int) { ghost->TakeLap(*recorder); });
    ghost->play = true;
    // Stops 100 steps (2 s) short of the 3000 recorded, so only driving within the lap is timed.
    const double play = NanosecondsPer(2900, [&](int) { ghost->OnPhysicsStep(); });
    std::printf("Ghost, one 60 s lap (%zu steps)\n", recorder->vehicleState.size());
    std::printf("  recording the player's step      %8.0f ns\n", record);
    std::printf("  driving the ghost one step       %8.0f ns\n", play);
    std::printf("  handing a lap to a new ghost     %8.1f us\n", take / 1000);
}

}  // namespace

int main() {
    Log::SetQuiet(true);
    // Runs first because it prints the process peak, which would otherwise include what Ghost
    // allocates.
    Recording();
    Ghost();
    return 0;
}

// The race benchmark: a headless race of 8 racers over 3 laps on each track, as fast as the CPU
// allows, with the figures that say what a racer costs.
//
//   build/default/bench/race_bench [--laps N] [--opponents N]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "race/race_command.h"
#include "track/statistics.h"

namespace {

using namespace redline;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

/// Races one track and prints its figures; false when the race could not run.
bool RaceTrack(const std::string& track, int laps, int opponents) {
    char pattern[] = "/tmp/redline-race-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return false;

    RaceRequest request;
    request.track = track;
    request.laps = laps;
    request.opponents = opponents;
    AppOptions options;
    options.headless = true;
    options.scene = track;
    options.seed = 1;
    options.dataDir = dir;
    options.quiet = true;
    options.seconds = 1800;

    RunHooks hooks = RaceHooks(request);
    double cpuAtStart = 0;
    bool started = false;
    hooks.finished = [&, done = hooks.finished] {
        if (!started) {
            // From the first frame on: loading the scene (and generating the track) is not racing.
            cpuAtStart = CpuSeconds();
            started = true;
        }
        return done();
    };
    bool ok = true;
    hooks.afterRun = [&](const RunStats& run) {
        const double cpu = CpuSeconds() - cpuAtStart;
        const auto racers = static_cast<double>(FindAll<Statistics>().size());
        int finished = 0;
        for (Statistics* s : FindAll<Statistics>()) finished += s->finishedRace ? 1 : 0;

        // One physics step of the field as it stands at the end of the race.
        PhysicsWorld& physics = Engine::Current().Service<PhysicsWorld>();
        constexpr int kSteps = 240;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) physics.PhysicsStep(1.0f / 60.0f);
        const double stepMicros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count() /
            kSteps;

        std::printf("%s: %d laps, %.0f racers (%d finished)\n", track.c_str(), laps, racers,
                    finished);
        std::printf("  wall time                      %8.2f s\n", run.wallSeconds);
        std::printf("  simulated race                 %8.1f s\n", run.simulatedSeconds);
        std::printf("  simulated s per wall s         %8.1f\n",
                    run.simulatedSeconds / run.wallSeconds);
        std::printf("  CPU ms per simulated s / racer %8.3f\n",
                    cpu * 1000.0 / run.simulatedSeconds / std::max(racers, 1.0));
        std::printf("  one frame                      %8.1f us\n",
                    run.wallSeconds * 1e6 / static_cast<double>(run.frames));
        std::printf("  one physics step               %8.1f us\n", stepMicros);
        std::printf("  peak memory                    %8.1f MiB\n", PeakMemoryMiB());
        ok = finished == static_cast<int>(racers);
        return 0;
    };
    const int code = RunApp(options, hooks);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (code != 0)
        std::fprintf(stderr, "race_bench: the race on %s could not run (exit %d)\n", track.c_str(),
                     code);
    if (!ok) std::fprintf(stderr, "race_bench: not every racer finished on %s\n", track.c_str());
    return code == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int laps = 3;
    int opponents = 7;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--laps")
            laps = std::atoi(argv[++i]);
        else if (arg == "--opponents")
            opponents = std::atoi(argv[++i]);
    }
    bool ok = true;
    for (const char* track : {"Coastline", "Hillclimb"})
        ok = RaceTrack(track, laps, opponents) && ok;
    return ok ? 0 : 1;
}

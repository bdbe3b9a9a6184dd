// The race benchmark: headless races on each track, as fast as the CPU allows, with the figures
// that say what a racer costs. Every race runs in a process of its own, so that its loading cost
// and its peak memory are its own.
//
//   build/default/bench/race_bench [--laps N] [--seed N]
//       the table: Coastline and Hillclimb with 1, 4 and 8 racers
//   build/default/bench/race_bench --track NAME --racers N [--laps N] [--seed N]
//       one race, its figures as one line of key=value pairs
//   build/default/bench/race_bench --results --track NAME [--racers N] [--laps N] [--seed N]
//       one race, every racer's lap times, longest stop, respawns and rear-end crashes (JSON),
//       to show that a change leaves the races the same races
//
// Figures: "load" is the process's CPU time up to the race scene's first frame (start-up, scene
// loading, track generation, sounds); "marginal" is the CPU time after that, per simulated second
// and per racer; "frame" the CPU time of one frame; "step" one physics step of the field as it
// stands at the flag; "peak" the process's largest resident size.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world.h"
#include "race/race_command.h"
#include "race/race_manager.h"
#include "support/track_race.h"
#include "track/statistics.h"
#include "vehicle/motorbike_controller.h"

extern char** environ;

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

struct Options {
    std::string track;
    int racers = 8;
    int laps = 3;
    uint64_t seed = 1;
    bool results = false;
};

/// What one racer did, read from its statistics every frame.
struct RacerLog {
    Ref<Statistics> stats;
    int lastLap = 0;
    std::vector<double> lapEnds;
};

/// Runs one race in this process and prints its figures (or its results); the exit code.
int RunOne(const Options& o) {
    char pattern[] = "/tmp/redline-race-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return 1;

    RaceRequest request;
    request.track = o.track;
    request.laps = o.laps;
    request.opponents = o.racers - 1;
    AppOptions options;
    options.headless = true;
    options.scene = o.track;
    options.seed = o.seed;
    options.dataDir = dir;
    options.quiet = true;
    options.seconds = 1800;

    RunHooks hooks = RaceHooks(request);
    double loadCpu = 0;
    uint64_t frames = 0;
    double raceStart = -1;
    std::vector<RacerLog> logs;
    hooks.finished = [&, done = hooks.finished] {
        if (frames++ == 0) loadCpu = CpuSeconds();
        if (o.results) {
            if (logs.empty())
                for (Statistics* s : FindAll<Statistics>()) {
                    s->GetGameObject().AddComponent<test::RacerWatch>();
                    logs.push_back({s, s->lap, {}});
                }
            if (raceStart < 0 && RaceManager::instance && RaceManager::instance->raceStarted)
                raceStart = Time::Now();
            for (RacerLog& log : logs) {
                if (!log.stats) continue;
                if (log.stats->lap > log.lastLap && raceStart >= 0)
                    log.lapEnds.push_back(Time::Now());
                log.lastLap = log.stats->lap;
            }
        }
        return done();
    };
    int code = 0;
    hooks.afterRun = [&](const RunStats& run) {
        const double cpu = CpuSeconds() - loadCpu;
        const std::vector<Statistics*> racers = FindAll<Statistics>();
        int finished = 0;
        for (Statistics* s : racers) finished += s->finishedRace ? 1 : 0;
        if (finished != static_cast<int>(racers.size())) code = 3;
        if (o.results) {
            nlohmann::json out = {{"track", o.track}, {"seed", o.seed},
                                  {"simulatedSeconds", run.simulatedSeconds}};
            for (size_t i = 0; i < logs.size(); ++i) {
                const Statistics* s = logs[i].stats.Get();
                if (!s) continue;
                const auto* watch = s->GetComponent<test::RacerWatch>();
                const auto* bike = s->GetComponent<Motorbike_Controller>();
                std::vector<double> laps;
                double from = raceStart;
                for (double end : logs[i].lapEnds) {
                    laps.push_back(end - from);
                    from = end;
                }
                out["racers"].push_back({{"slot", i},
                                         {"name", s->racerDetails.racerName},
                                         {"vehicle", bike ? bike->GetGameObject().Name() : ""},
                                         {"finished", s->finishedRace},
                                         {"finishTime", watch->finishTime - raceStart},
                                         {"laps", laps},
                                         {"longestStanding", watch->longestStanding},
                                         {"respawns", watch->respawns},
                                         {"rearEndCrashes", watch->rearEndCrashes}});
            }
            std::printf("%s\n", out.dump().c_str());
            return 0;
        }

        // One physics step of the field as it stands at the end of the race.
        PhysicsWorld& physics = Engine::Current().Service<PhysicsWorld>();
        constexpr int kSteps = 240;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) physics.PhysicsStep(Time::FixedDelta());
        const double stepMicros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count() /
            kSteps;
        std::printf(
            "track=%s racers=%zu finished=%d simulated=%.1f wall=%.3f load=%.3f cpu=%.3f "
            "marginal=%.4f frame=%.1f step=%.1f peak=%.1f objects=%d\n",
            o.track.c_str(), racers.size(), finished, run.simulatedSeconds, run.wallSeconds,
            loadCpu, cpu,
            cpu * 1000.0 / run.simulatedSeconds / std::max<double>(racers.size(), 1.0),
            cpu * 1e6 / static_cast<double>(std::max<uint64_t>(run.frames, 1)), stepMicros,
            PeakMemoryMiB(), physics.ObjectCount());
        return 0;
    };
    const int run = RunApp(options, hooks);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (run != 0) {
        std::fprintf(stderr, "race_bench: the race on %s could not run (exit %d)\n",
                     o.track.c_str(), run);
        return run;
    }
    if (code != 0)
        std::fprintf(stderr, "race_bench: not every racer finished on %s\n", o.track.c_str());
    return code;
}

/// Runs this program again for one race and reads back its key=value line.
std::map<std::string, double> RunChild(const std::string& self, const Options& o) {
    const std::string out = "/tmp/redline-race-bench-" + std::to_string(getpid()) + ".txt";
    std::vector<std::string> args = {self,         "--track", o.track,
                                     "--racers",   std::to_string(o.racers),
                                     "--laps",     std::to_string(o.laps),
                                     "--seed",     std::to_string(o.seed)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    std::map<std::string, double> figures;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (FILE* f = std::fopen(out.c_str(), "r")) {
            char key[64];
            char value[64];
            while (std::fscanf(f, " %63[^=]=%63s", key, value) == 2)
                figures[key] = std::atof(value);
            std::fclose(f);
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) figures["failed"] = 1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::remove(out.c_str());
    return figures;
}

int RunTable(const std::string& self, Options o) {
    std::printf("%-10s %6s %10s %8s %9s %9s %9s %8s %8s\n", "track", "racers", "simulated",
                "load", "marginal", "frame", "step", "peak", "finished");
    std::printf("%-10s %6s %10s %8s %9s %9s %9s %8s %8s\n", "", "", "s", "CPU s", "ms/s/racer",
                "CPU us", "us", "MiB", "");
    bool ok = true;
    for (const char* track : {"Coastline", "Hillclimb"}) {
        for (int racers : {1, 4, 8}) {
            o.track = track;
            o.racers = racers;
            std::map<std::string, double> f = RunChild(self, o);
            ok = ok && !f.count("failed");
            std::printf("%-10s %6d %10.1f %8.3f %9.3f %9.1f %9.1f %8.1f %5.0f/%d%s\n", track,
                        racers, f["simulated"], f["load"], f["marginal"], f["frame"], f["step"],
                        f["peak"], f["finished"], racers, f.count("failed") ? " FAILED" : "");
            std::fflush(stdout);
        }
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--results")
            o.results = true;
        else if (arg == "--track" && hasValue)
            o.track = argv[++i];
        else if (arg == "--racers" && hasValue)
            o.racers = std::clamp(std::atoi(argv[++i]), 1, kMaxOpponents + 1);
        else if (arg == "--laps" && hasValue)
            o.laps = std::clamp(std::atoi(argv[++i]), 1, 50);
        else if (arg == "--seed" && hasValue)
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg.starts_with("--benchmark_"))
            continue;  // scripts/bench hands every program the Google Benchmark flags it was given
        else {
            std::fprintf(stderr, "race_bench: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (!o.track.empty()) return RunOne(o);
    return RunTable(std::filesystem::read_symlink("/proc/self/exe").string(), o);
}

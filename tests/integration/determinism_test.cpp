// Whole races are repeatable: the same seed gives the same race, pose for pose, on both tracks;
// another seed gives another race. Runs the game loop in this process, headless, on the real
// track scenes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "race/race_command.h"
#include "support/temp_dir.h"
#include "track/statistics.h"

namespace redline::test {
namespace {

/// FNV-1a over raw bytes: any difference in any bit shows.
class Hash {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        Add(&v, sizeof v);
    }
    uint64_t Value() const { return value_; }

private:
    uint64_t value_ = 14695981039346656037ull;
};

struct RaceTrace {
    /// One hash of every racer's pose per simulated second.
    std::vector<uint64_t> poses;
    /// The racers' laps, lap times and finishing state at the end.
    uint64_t results = 0;
    int exitCode = -1;
};

void AddPose(Hash& h, const Transform& t) {
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    h.Add(p.x), h.Add(p.y), h.Add(p.z);
    h.Add(q.x), h.Add(q.y), h.Add(q.z), h.Add(q.w);
}

RaceTrace RunTracedRace(const std::string& track, uint64_t seed) {
    TempDir data;
    AppOptions options;
    options.headless = true;
    options.quiet = true;
    options.scene = track;
    options.seed = seed;
    options.dataDir = data.Path();
    options.seconds = 3600;
    RaceRequest request;
    request.track = track;
    request.laps = 1;
    request.opponents = 7;

    RaceTrace trace;
    auto progress = std::make_shared<RaceProgress>();
    RunHooks hooks = RaceHooks(request, progress);
    double nextSample = 1;
    hooks.finished = [&, raceOver = hooks.finished] {
        if (Time::Now() >= nextSample) {
            nextSample += 1;
            Hash h;
            for (Statistics* s : FindAll<Statistics>()) AddPose(h, s->GetGameObject().GetTransform());
            trace.poses.push_back(h.Value());
        }
        return raceOver();
    };
    hooks.afterRun = [&](const RunStats&) {
        Hash h;
        for (Statistics* s : FindAll<Statistics>()) {
            h.Add(s->lap);
            h.Add(s->rank);
            h.Add(s->finishedRace);
            h.Add(s->bestLapCounter);
            h.Add(s->totalTimeCounter);
        }
        trace.results = h.Value();
        return 0;
    };
    trace.exitCode = RunApp(options, hooks);
    return trace;
}

class DeterminismTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DeterminismTest, TheSameSeedRidesTheSameRaceAndAnotherSeedAnother) {
    const std::string track = GetParam();
    const RaceTrace first = RunTracedRace(track, 11);
    const RaceTrace second = RunTracedRace(track, 11);
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(second.exitCode, 0);
    ASSERT_GT(first.poses.size(), 20u);
    ASSERT_EQ(first.poses.size(), second.poses.size());
    for (size_t i = 0; i < first.poses.size(); ++i)
        ASSERT_EQ(first.poses[i], second.poses[i]) << "the races part at second " << i + 1;
    EXPECT_EQ(first.results, second.results);

    const RaceTrace other = RunTracedRace(track, 12);
    EXPECT_NE(first.poses, other.poses);
}

INSTANTIATE_TEST_SUITE_P(Tracks, DeterminismTest, ::testing::Values("Coastline", "Hillclimb"));

}  // namespace
}  // namespace redline::test

// `redline race --type TimeTrial` twice on one data folder: the second run rides against the
// first run's best lap, and a damaged ghost file never stops the race.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "replay/ghost_file.h"
#include "support/redline_process.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

namespace fs = std::filesystem;

// Each time trial is a separate headless process, so what one run leaves for the next passes
// through the data folder alone. The tests read the ghost file there between runs and search the
// program's output for the line that announces a ghost. The first test needs its two runs in order
// on one folder; the second damages the file before each further run.
ProcessResult TimeTrial(const std::string& track, const TempDir& data, int seed) {
    return RunRedline("race --headless --type TimeTrial --laps 1 --track " + track +
                      " --seed " + std::to_string(seed) + " --data-dir '" +
                      data.Path().string() + "'");
}

std::string Ghost(const std::string& track) {
    return "Ghost of the best lap on " + track + " (";
}

TEST(GhostCommandTest, ASecondTimeTrialStartsWithTheFirstRunsBestLap) {
    for (const std::string track : {"Coastline", "Hillclimb"}) {
        // A new folder for each track means the first run finds no ghost to announce.
        TempDir data;
        const fs::path file = data.Path() / ("ghost-" + track + ".bin");
        const ProcessResult first = TimeTrial(track, data, 3);
        ASSERT_EQ(first.code, 0) << first.output;
        EXPECT_EQ(first.output.find(Ghost(track)), std::string::npos) << first.output;
        const std::optional<GhostLap> kept = LoadGhostLap(file);
        ASSERT_TRUE(kept) << track;
        EXPECT_GT(kept->lapTime, 20) << track;
        EXPECT_GT(kept->vehicleState.size(), 1000u) << track;

        const ProcessResult second = TimeTrial(track, data, 4);
        ASSERT_EQ(second.code, 0) << second.output;
        EXPECT_NE(second.output.find(Ghost(track)), std::string::npos) << second.output;
        const std::optional<GhostLap> after = LoadGhostLap(file);
        ASSERT_TRUE(after);
        // Equality is allowed because a slower second run leaves the file alone: 62 s kept and 64
        // s ridden still reads 62 s.
        EXPECT_LE(after->lapTime, kept->lapTime) << "only a faster lap replaces the kept one";
    }
}

TEST(GhostCommandTest, ADamagedGhostFileIsMovedAsideAndTheTimeTrialRunsWithoutIt) {
    TempDir data;
    const fs::path file = data.Path() / "ghost-Coastline.bin";
    ASSERT_EQ(TimeTrial("Coastline", data, 3).code, 0);
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // This also keeps the arithmetic below in range: the middle byte exists and size() - 7 cannot
    // wrap around.
    ASSERT_GT(bytes.size(), 1000u);
    const std::string flipped = [&] {
        std::string b = bytes;
        // Flips a single bit, 0x41 becoming 0x51 for example, so the length stays right and only
        // the content is wrong. The other case cuts off the last seven bytes.
        b[b.size() / 2] ^= 0x10;
        return b;
    }();
    for (const std::string& damaged : {flipped, bytes.substr(0, bytes.size() - 7)}) {
        // The temporary stream closes at the end of this statement, so the damaged bytes are
        // written out before the game starts.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        const ProcessResult run = TimeTrial("Coastline", data, 5);
        ASSERT_EQ(run.code, 0) << run.output;
        EXPECT_NE(run.output.find("could not be used"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(Ghost("Coastline")), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(" You "), std::string::npos) << run.output;  // the player finished
        // The lap of this run is kept afresh.
        EXPECT_TRUE(LoadGhostLap(file));
    }
    // Each matching name adds 1, since the bool converts to int.
    int aside = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(data.Path()))
        aside += e.path().filename().string().starts_with("ghost-Coastline.bin.corrupt-");
    EXPECT_GE(aside, 1);
}

}  // namespace
}  // namespace redline::test

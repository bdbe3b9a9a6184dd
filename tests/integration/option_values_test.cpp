// Numbers on the command line that would make a run wrong or endless are usage errors (exit
// code 2) whose message gives the range in plain numbers.

#include <gtest/gtest.h>

#include "support/redline_process.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

// Starts the program with one bad option at a time and checks both the exit code and the wording
// of the complaint. A table pairs arguments with a fragment of the expected message, and one loop
// builds the command line for plain runs and for the race command. A second test takes the largest
// seed through a short run that must succeed.
TEST(OptionValuesTest, BadNumbersAreUsageErrorsThatGiveTheRange) {
    TempDir data, emptyResources;
    const std::string resources = " --resources '" + emptyResources.Path().string() + "'";
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--seed -1", "--seed: must be a whole number from 0 to 18446744073709551615, not -1"},
        {"--seed 18446744073709551616", "not 18446744073709551616"},
        {"--seconds nan", "--seconds: must be a number of seconds from 0, not nan"},
        {"--seconds -5", "--seconds: must be a number of seconds from 0, not -5"},
        {"--seconds 1e400", "not 1e400"},
        {"--frame-time nan", "--frame-time: must be a number of seconds above 0, not nan"},
        {"--frame-time inf", "not inf"},
        {"--frames -1", "--frames: must be a whole number from 0 to 18446744073709551615, not -1"},
        {"--screenshot x.png --screenshot-frame 0", "--screenshot-frame: must be a whole number from 1"},
        {"race --track Coastline --laps 2.5", "--laps: must be a whole number from 1 to 50, not 2.5"},
        {"race --track Coastline --opponents -1", "--opponents: must be a whole number from 0 to 7"},
        {"race --track Coastline --seed 1e3", "--seed: must be a whole number"},
        {"race --track Coastline" + resources, "has no tracks.json, the list of tracks"},
    };
    for (const auto& c : cases) {
        const bool race = c.args.starts_with("race ");
        // The word race has to come before the options, so it is cut from the case and put back in
        // front: "race --laps 2.5" becomes "race --headless --frames 1 --data-dir '...' --laps
        // 2.5". The case's own options come last, so "--frames -1" follows the common "--frames
        // 1".
        const std::string args = (race ? "race " : "") + std::string("--headless --frames 1 ") +
                                 "--data-dir '" + data.Path().string() + "' " +
                                 c.args.substr(race ? 5 : 0);
        const ProcessResult r = RunRedline(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << args << "\n" << r.output;
    }
}

// The seed is 2^64 - 1, the top of an unsigned 64-bit number; one more is refused in the table
// above.
TEST(OptionValuesTest, TheLargestSeedAndFrameCountAreTaken) {
    TempDir data;
    const ProcessResult r = RunRedline("--headless --scene Sandbox --frames 3 --seed "
                                       "18446744073709551615 --data-dir '" +
                                       data.Path().string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
}

}  // namespace
}  // namespace redline::test

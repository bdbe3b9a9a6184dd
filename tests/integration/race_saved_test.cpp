// `redline race` says whether the race's progress was kept: with a data folder that cannot be
// written, both the JSON and the table say that it was not, and why.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/redline_process.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

TEST(RaceSavedTest, AnUnwritableDataFolderIsReportedOnEachTrack) {
    TempDir dir;
    // A file where the data folder should be: nothing can be saved there, whoever runs the test.
    std::ofstream(dir / "blocker") << "not a folder";
    const std::string unwritable = " --data-dir '" + (dir / "blocker" / "data").string() + "'";
    const std::string writable = " --data-dir '" + (dir / "data").string() + "'";
    for (const char* track : {"Coastline", "Hillclimb"}) {
        SCOPED_TRACE(track);
        const std::string race =
            std::string("race --headless --laps 1 --opponents 0 --seed 4 --track ") + track;
        const ProcessResult json = RunRedline(race + " --json" + unwritable);
        ASSERT_EQ(json.code, 0) << json.output;
        const auto out = nlohmann::json::parse(json.output.substr(json.output.find('{')));
        EXPECT_EQ(out["saved"], false);
        EXPECT_NE(out.value("notSavedReason", "").find("blocker"), std::string::npos) << out;

        const ProcessResult table = RunRedline(race + unwritable);
        EXPECT_NE(table.output.find("Progress not saved: could not open"), std::string::npos)
            << table.output;

        const ProcessResult saved = RunRedline(race + " --json" + writable);
        const auto kept = nlohmann::json::parse(saved.output.substr(saved.output.find('{')));
        EXPECT_EQ(kept["saved"], true);
        EXPECT_FALSE(kept.contains("notSavedReason"));
    }
}

}  // namespace
}  // namespace redline::test

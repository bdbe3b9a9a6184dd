// The `redline` program's command line, run as a separate process.

#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"
#include "support/redline_process.h"

namespace redline::test {
namespace {

using Result = ProcessResult;

// The inner two-argument overload hides the outer function of the same name, so the call has to be
// qualified with test:: to reach the one that starts the process. Putting --data-dir in front of
// every argument list keeps the program's files inside the caller's directory.
Result RunRedline(const std::string& args, const std::filesystem::path& dataDir) {
    return test::RunRedline("--data-dir '" + dataDir.string() + "' " + args);
}

TEST(CommandLineTest, HeadlessRunOfASceneExitsZeroAndErrorsExitTwo) {
    TempDir data;
    const Result ok = RunRedline("--headless --scene Sandbox --seconds 5 --seed 7", data.Path());
    EXPECT_EQ(ok.code, 0) << ok.output;
    // Both files are looked up only after the run has returned, and finding them in the temporary
    // directory shows that --data-dir was honoured.
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "prefs.sqlite3"));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "redline.log"));

    const Result unknownScene = RunRedline("--headless --scene Atlantis --seconds 1", data.Path());
    EXPECT_EQ(unknownScene.code, 2);
    EXPECT_NE(unknownScene.output.find("unknown scene 'Atlantis'"), std::string::npos);

    // Bad input of either kind, an unknown scene or an unknown option, ends in exit code 2, and
    // the output must repeat the offending word so that the user can find it.
    const Result unknownOption = RunRedline("--headless --warp 9", data.Path());
    EXPECT_EQ(unknownOption.code, 2);
    EXPECT_NE(unknownOption.output.find("--warp"), std::string::npos);

    const Result help = RunRedline("--help", data.Path());
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--headless", "--scene", "--seconds", "--seed", "--data-dir"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace redline::test

// The `redline` program's command line, run as a separate process.

#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"
#include "support/redline_process.h"

namespace redline::test {
namespace {

using Result = ProcessResult;

// The single quotes keep a path with spaces in one argument. The test:: prefix is needed because,
// inside this unnamed namespace, the plain name finds only this two-argument overload, which hides
// the helper's.
Result RunRedline(const std::string& args, const std::filesystem::path& dataDir) {
    return test::RunRedline("--data-dir '" + dataDir.string() + "' " + args);
}

TEST(CommandLineTest, HeadlessRunOfASceneExitsZeroAndErrorsExitTwo) {
    TempDir data;
    const Result ok = RunRedline("--headless --scene Sandbox --seconds 5 --seed 7", data.Path());
    EXPECT_EQ(ok.code, 0) << ok.output;
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "prefs.sqlite3"));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "redline.log"));

    const Result unknownScene = RunRedline("--headless --scene Atlantis --seconds 1", data.Path());
    EXPECT_EQ(unknownScene.code, 2);
    EXPECT_NE(unknownScene.output.find("unknown scene 'Atlantis'"), std::string::npos);

    const Result help = RunRedline("--help", data.Path());
    EXPECT_EQ(help.code, 0);
    // Only the option names are looked for, so their descriptions can be reworded. The race line
    // below is matched with its two spaces, so realigning the command list would break it.
    for (const char* option : {"--headless", "--scene", "--seconds", "--seed", "--data-dir"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    // The commands, each with what it does.
    EXPECT_NE(help.output.find("race  Runs one race"), std::string::npos) << help.output;
    // Here the unknown command comes after the options; the next test also types it first.
    const Result misplaced = RunRedline("--headless racee", data.Path());
    EXPECT_EQ(misplaced.code, 2);
    EXPECT_NE(misplaced.output.find("unknown command 'racee'; did you mean 'race'?"),
              std::string::npos)
        << misplaced.output;
}

// A slip such as --sene or --secnods gets a suggestion, while --warp is close to nothing. Its
// expected text ends in a newline straight after the quoted name, so a suggestion added there
// would fail the test.
TEST(CommandLineTest, WhatIsNotUnderstoodIsNamedWithTheNearestValidName) {
    TempDir data;
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"racee --track Coastline", "unknown command 'racee'; did you mean 'race'?"},
        {"fly", "unknown command 'fly'"},
        {"--headless --sene Sandbox", "unknown option '--sene'; did you mean '--scene'?"},
        {"--headless --secnods 3", "did you mean '--seconds'?"},
        {"--headless --warp 9", "unknown option '--warp'\n"},
    };
    for (const auto& c : cases) {
        // The command first, as it is typed.
        const Result r = test::RunRedline(std::string(c.args) + " --data-dir '" +
                                          data.Path().string() + "'");
        // The exit code is 2 in every case, so the message is what tells them apart.
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

}  // namespace
}  // namespace redline::test

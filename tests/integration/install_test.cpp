// `cmake --install` gives a game that runs from where it was installed: the program in bin/
// reads its resources from share/redline/ beside it, and desktops find its entry and icon.

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/redline_process.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

// Installs the build into a temporary prefix and then works only with the program found there. The
// steps build on each other: the files must be in place, the version output must name the
// installed resource folder, and only then does a short race run. A failed install, version call
// or race stops the test and shows the command's output.
TEST(InstallTest, AnInstalledTreeRacesFromItsOwnResources) {
    TempDir prefix;
    const ProcessResult install = RunCommand("cmake --install '" + BuildDirectory().string() +
                                             "' --prefix '" + prefix.Path().string() + "'");
    ASSERT_EQ(install.code, 0) << install.output;

    const std::filesystem::path program = prefix / "bin/redline";
    ASSERT_TRUE(std::filesystem::is_regular_file(program));
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "share/redline/tracks.json"));
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "share/applications/redline.desktop"));
    EXPECT_TRUE(
        std::filesystem::is_regular_file(prefix / "share/icons/hicolor/256x256/apps/redline.png"));

    const ProcessResult version = RunCommand("'" + program.string() + "' --version");
    ASSERT_EQ(version.code, 0) << version.output;
    EXPECT_NE(version.output.find("redline " REDLINE_VERSION), std::string::npos) << version.output;
    // Finding the path under the prefix shows that the program did not fall back on resources
    // elsewhere.
    EXPECT_NE(version.output.find("resources: " + (prefix / "share/redline").string()),
              std::string::npos)
        << version.output;

    const ProcessResult race =
        RunCommand("'" + program.string() + "' race --track Hillclimb --laps 1 --opponents 1 " +
                   "--seed 3 --headless --json --data-dir '" + (prefix / "data").string() + "'");
    ASSERT_EQ(race.code, 0) << race.output;
    // With exceptions turned off, malformed output yields a discarded value, which fails the
    // is_object check instead of throwing.
    const nlohmann::json result = nlohmann::json::parse(race.output, nullptr, false);
    ASSERT_TRUE(result.is_object()) << race.output;
    EXPECT_TRUE(result["completed"].get<bool>());
    // One opponent plus the player.
    EXPECT_EQ(result["racers"].size(), 2u);
}

}  // namespace
}  // namespace redline::test

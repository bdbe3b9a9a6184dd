// The `redline` program's command line, run as a separate process.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/engine_fixture.h"

namespace redline::test {
namespace {

struct Result {
    int code;
    std::string output;
};

Result RunRedline(const std::string& args, const std::filesystem::path& dataDir) {
    const char* bin = std::getenv("REDLINE_TEST_BINARY_DIR");
    const std::string program = std::string(bin ? bin : "build/default") + "/redline";
    const std::string command =
        program + " --data-dir '" + dataDir.string() + "' " + args + " 2>&1";
    Result r{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) r.output += buffer.data();
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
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

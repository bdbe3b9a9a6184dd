/*
 * Runs the whole application headless for 30 frames with an input script on the command line and
 * checks the exit code: 0 for a good script, 1 for a script with an unknown key name, 2 for a
 * script path that does not exist.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/app.h"
#include "platform/base/log.h"
#include "support/engine_fixture.h"

namespace redline {
namespace {

int RunWithScript(const std::filesystem::path& script, const test::TempDir& data) {
    // argv stores raw pointers into these two strings, so they must be named locals that live
    // until parsing is done.
    std::string scriptArg = script.string();
    std::string dataArg = data.Path().string();
    const char* argv[] = {"redline",        "--headless", "--frames",      "30",
                          "--quiet",        "--data-dir", dataArg.c_str(), "--input",
                          scriptArg.c_str()};
    AppOptions options;
    auto exit =
        ParseCommandLine(static_cast<int>(std::size(argv)), const_cast<char**>(argv), options);
    // A value here means that parsing has already settled the exit code, so RunApp is never
    // started.
    if (exit) return *exit;
    EXPECT_EQ(options.inputScript, script);
    return RunApp(options);
}

TEST(InputScriptAppTest, HeadlessRunPlaysAScriptAndRefusesABadOne) {
    test::TempDir dir;
    const auto good = dir.Path() / "good.json";
    const auto bad = dir.Path() / "bad.json";
    std::ofstream(good) << R"({"events": [{"frame": 2, "press": "Space"}]})";
    std::ofstream(bad) << R"({"events": [{"frame": 2, "press": "Spacebar"}]})";
    EXPECT_EQ(RunWithScript(good, dir), 0);
    LogCapture log;
    EXPECT_EQ(RunWithScript(bad, dir), 1);
    EXPECT_TRUE(log.ContainsPart("events[0]: unknown key code"));
    EXPECT_EQ(RunWithScript(dir.Path() / "missing.json", dir), 2) << "a usage error";
}

}  // namespace
}  // namespace redline

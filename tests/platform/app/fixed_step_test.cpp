// A windowed run with a screenshot advances game time by a fixed step per frame: frame N is the
// same moment of the game however long the frames take on the wall clock. Two runs, one of them
// held back on every frame, reach the same game time at the screenshot frame.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>


#include "platform/app/app.h"
#include "platform/core/time.h"
#include "support/gl_window.h"
#include "support/leak_check.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

struct Moment {
    int code = -1;
    double gameTime = 0;
    uint64_t frames = 0;
};

/// A windowed run of the sandbox scene that takes a screenshot of `frame`; `slowFrames` holds
/// every frame back on the wall clock.
Moment ShotAt(uint64_t frame, double frameTime, bool slowFrames, const TempDir& dir) {
    AppOptions o;
    o.scene = "Sandbox";
    o.resourceDir = REDLINE_RESOURCE_DIR;
    o.dataDir = dir.Path();
    o.quiet = true;
    o.vsync = false;
    o.screenshot = dir.Path() / "shot.png";
    o.screenshotFrame = frame;
    if (frameTime > 0) {
        o.frameTime = frameTime;
        o.fixedFrameStep = true;
    }
    Moment m;
    RunHooks hooks;
    hooks.finished = [slowFrames] {
        if (slowFrames) std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return false;
    };
    hooks.afterRun = [&m](const RunStats& run) {
        m.gameTime = Time::Now();
        m.frames = run.frames;
        return 0;
    };
    m.code = RunApp(o, hooks);
    return m;
}

TEST(FixedStepTest, TheScreenshotFrameIsTheSameMomentOfTheGameInEveryRun) {
    UseOffscreenDriverWithoutDisplay();
    [[maybe_unused]] const LeakCheckPause mesa;
    TempDir first, second, third;
    const Moment quick = ShotAt(12, 0, false, first);
    if (quick.code != 0) {
        if (!GlRequired()) GTEST_SKIP() << "No window could be opened here";
        FAIL() << "no window, though GL is required";
    }
    const Moment slow = ShotAt(12, 0, true, second);
    ASSERT_EQ(slow.code, 0);
    EXPECT_EQ(quick.frames, 12u);
    EXPECT_EQ(slow.frames, 12u);
    // 1/60 s a frame, whatever the wall clock did.
    EXPECT_NEAR(quick.gameTime, 12.0 / 60.0, 1e-6);
    EXPECT_EQ(slow.gameTime, quick.gameTime);
    // --frame-time sets the step.
    const Moment stepped = ShotAt(12, 0.05, true, third);
    ASSERT_EQ(stepped.code, 0);
    EXPECT_NEAR(stepped.gameTime, 0.6, 1e-6);
}

}  // namespace
}  // namespace redline::test

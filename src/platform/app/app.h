#pragma once
// The `redline` program: its command line and the loop that runs the engine.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace CLI {
class App;
class Validator;
}

namespace redline {

struct AppOptions {
    bool headless = false;
    /// Scene to start in; empty: the first scene of the build list.
    std::string scene;
    /// Stop after this much time (headless: simulated seconds); 0: run until the game quits.
    double seconds = 0;
    /// Stop after this many frames; 0: no frame limit.
    uint64_t frames = 0;
    /// Seconds per frame of a headless run.
    double frameTime = 1.0 / 60.0;
    std::optional<uint64_t> seed;
    /// Where the saved data and the log live; empty: the default data folder.
    std::filesystem::path dataDir;
    std::filesystem::path resourceDir;
    bool quiet = false;
    /// A scripted input timeline (JSON, see input_timeline.h); empty: none.
    std::filesystem::path inputScript;
    /// Write a PNG of frame `screenshotFrame` here, then stop (windowed runs only).
    std::filesystem::path screenshot;
    uint64_t screenshotFrame = 60;
    /// Wait for the display's refresh between frames.
    bool vsync = true;
    bool fullscreen = false;
};

/// How a run went, for commands that report on it.
struct RunStats {
    uint64_t frames = 0;
    /// Game time that passed (unscaled), seconds.
    double simulatedSeconds = 0;
    double wallSeconds = 0;
};

/// What a command built on the game loop adds to a run; every part is optional.
struct RunHooks {
    /// Once the saved data is open, before the first scene loads. A non-zero result ends the
    /// run at once with that exit code.
    std::function<int()> beforeStart;
    /// After every frame: true ends the run.
    std::function<bool()> finished;
    /// After the last frame, with the engine and the scene still alive. Its result is the exit
    /// code of a run that went well.
    std::function<int(const RunStats&)> afterRun;
};

/// True when a window can be opened here: an X11 or Wayland display is named in the
/// environment, or SDL is told which video driver to use.
bool DisplayAvailable();

/// Parses the command line. Returns the exit code to leave with (0 after --help, 2 for a usage
/// error, with a message on standard error), or nothing when the program should run.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options);
/// Adds the options of a run (--headless, --seed, --data-dir, ...) to a command's own parser.
void AddRunOptions(CLI::App& cli, AppOptions& options);
/// A command-line check for a count: a whole number written in digits, from `min` to `max`.
/// "-1", "2.5" and numbers beyond 64 bits are refused with a message that gives the range.
CLI::Validator WholeNumber(uint64_t min, uint64_t max = UINT64_MAX);
/// A command-line check for a duration: a finite number of seconds, 0 or more (`zeroAllowed`) or
/// above 0. "nan", "inf" and negative numbers are refused.
CLI::Validator Seconds(bool zeroAllowed);
/// Checks what the parser cannot: a usage error's message, or empty.
std::string CheckRunOptions(const AppOptions& options);

/// Runs the game with these options and returns the process exit code: 0 when it ran, 2 for an
/// unknown scene, 1 when it could not start (or a screenshot could not be written). With a
/// display and without --headless it opens the game window and runs in real time until the
/// window closes or the game quits; otherwise it runs headless.
int RunApp(const AppOptions& options, const RunHooks& hooks = {});

}  // namespace redline

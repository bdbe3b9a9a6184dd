/*
 * Turns a command line into run options, then starts the platform services and drives the engine
 * frame by frame. Parsing fills an AppOptions in place and yields an exit code when the program
 * should not go on. RunApp consumes those options: it sets up log, saved data, random seed and
 * engine, picks windowed or headless mode, loads the first scene and hands over to the matching
 * loop. Both loops call Engine::Tick and ask LimitReached after a frame whether to stop. Hooks run
 * before the scene loads, after a frame and after the run, and a non-zero result becomes the
 * process exit code.
 */
#include "platform/app/app.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "platform/app/application.h"
#include "platform/app/command_names.h"
#include "platform/app/scene_manager.h"
#include "platform/sdl/sdl_events.h"
#include "platform/audio/audio_system.h"
#include "platform/anim/animation_system.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/core/random.h"
#include "platform/data/asset.h"
#include "platform/input/input_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/prefs.h"

namespace redline {

// CLI11 takes an empty string from a check as acceptance and other text as the error to show, so
// the lambda returns its whole verdict as a string. The range text is captured by value because
// the validator outlives this call.
CLI::Validator WholeNumber(uint64_t min, uint64_t max) {
    const std::string range = "from " + std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            uint64_t n = 0;
            const char* end = text.data() + text.size();
            // Digits only: no sign, no fraction, nothing beyond 64 bits.
            const auto [stop, ec] = std::from_chars(text.data(), end, n);
            // Comparing `stop` with `end` catches trailing text: "2.5" parses as 2 and stops at
            // the point, so it is refused. "-1" fails at its first character, and a number too
            // large for 64 bits sets `ec`.
            if (text.empty() || ec != std::errc() || stop != end || n < min || n > max)
                return "must be a whole number " + range + ", not " + text;
            return {};
        },
        "WHOLE NUMBER " + range);
}

CLI::Validator Seconds(bool zeroAllowed) {
    const std::string range = zeroAllowed ? "from 0" : "above 0";
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double s = 0;
            const char* end = text.data() + text.size();
            const auto [stop, ec] = std::from_chars(text.data(), end, s);
            const bool inRange = zeroAllowed ? s >= 0 : s > 0;
            // from_chars accepts "inf" and "nan" as numbers, which is why finiteness needs its own
            // test. Exponents pass: "1e-3" is a valid 0.001.
            if (text.empty() || ec != std::errc() || stop != end || !std::isfinite(s) || !inRange)
                return "must be a number of seconds " + range + ", not " + text;
            return {};
        },
        "SECONDS " + range);
}

// The parser keeps references into `o`, so `o` must outlive the parse. Fields whose options are
// not given keep the values they had.
void AddRunOptions(CLI::App& cli, AppOptions& o) {
    cli.add_flag("--headless", o.headless, "Run without a window, sound or devices");
    cli.add_option("--seconds", o.seconds, "Stop after this many seconds (headless: simulated)")
        ->check(Seconds(true));
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(WholeNumber(0));
    // The callback runs only when the option is given, so asking for 1/60 explicitly still differs
    // from the default: it fixes the step in a window too, where game time otherwise follows the
    // clock.
    cli.add_option("--frame-time", o.frameTime,
                   "Seconds of game time per frame (1/60); in a window, a fixed step per frame")
        ->check(Seconds(false))
        ->each([&o](const std::string&) { o.fixedFrameStep = true; });
    cli.add_option("--seed", o.seed, "Seed of the random generator, for a repeatable run")
        ->check(WholeNumber(0));
    cli.add_option("--data-dir", o.dataDir,
                   "Folder of the saved data and the log (default: $REDLINE_DATA_DIR, else "
                   "$XDG_DATA_HOME/redline, else ~/.local/share/redline)");
    cli.add_option("--resources", o.resourceDir, "Folder to read the game's resources from")
        ->check(CLI::ExistingDirectory);
    cli.add_flag("--quiet", o.quiet, "Write the log to the log file only");
    cli.add_option("--input", o.inputScript, "Scripted input timeline (JSON) to play back")
        ->check(CLI::ExistingFile);
    auto* shot =
        cli.add_option("--screenshot", o.screenshot,
                       "Write a PNG of one frame to this file, then stop (needs a window)");
    cli.add_option("--screenshot-frame", o.screenshotFrame,
                   "The frame --screenshot captures, counted from 1 (60)")
        ->check(WholeNumber(1))
        ->needs(shot);
    // The leading "!" is CLI11's notation for a negated flag: giving --no-vsync stores false in
    // `vsync`.
    cli.add_flag("!--no-vsync", o.vsync, "Do not wait for the display's refresh between frames");
    cli.add_flag("--fullscreen", o.fullscreen, "Start full screen (F11 switches)");
}

// Extras are allowed so that unknown words end up in remaining(), where UnknownArgumentMessage can
// suggest a near name, instead of CLI11 raising its own error. CallForHelp derives from
// ParseError, so its handler has to stand first; otherwise --help would exit with 2.
std::optional<int> ParseOrExplain(CLI::App& cli, int argc, char** argv, std::string_view program) {
    cli.allow_extras();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        // An option not understood explains more than what it left missing.
        std::string problem = UnknownArgumentMessage(cli, cli.remaining());
        std::cerr << program << ": " << (problem.empty() ? e.what() : problem) << "\nRun '"
                  << program << " --help' for the options.\n";
        return 2;
    }
    // A parse that succeeds may still have left words over, since extras are allowed; they are a
    // usage error here as well.
    if (std::string problem = UnknownArgumentMessage(cli, cli.remaining()); !problem.empty()) {
        std::cerr << program << ": " << problem << "\nRun '" << program
                  << " --help' for the options.\n";
        return 2;
    }
    return std::nullopt;
}

std::string CheckRunOptions(const AppOptions& o) {
    if (!o.screenshot.empty() && o.headless)
        return "--screenshot needs a window; it cannot be used with --headless";
    return {};
}

std::string UnknownCommandMessage(std::string_view word, const std::vector<CommandInfo>& commands) {
    std::vector<std::string> names;
    for (const CommandInfo& c : commands) names.push_back(c.name);
    std::string message = "unknown command '" + std::string(word) + "'";
    if (std::string near = NearestName(word, names); !near.empty())
        message += "; did you mean '" + near + "'?";
    return message;
}

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& o,
                                    const std::vector<CommandInfo>& commands) {
    CLI::App cli{
        "Redline: a motorbike racing game.\n"
        "Opens a window where there is a display; with --headless (or without a display)\n"
        "it runs the game without window, sound or devices, as fast as the CPU allows."};
    cli.name("redline");
    if (!commands.empty()) {
        std::string footer = "Commands (redline COMMAND --help for each):\n";
        for (const CommandInfo& c : commands) footer += "  " + c.name + "  " + c.summary + "\n";
        cli.footer(footer);
    }
    // The options must all be registered before the scan of the words below, which looks them up
    // to tell flags from options that take a value.
    cli.add_option("--scene", o.scene, "Scene to start in (a name from the build list)");
    AddRunOptions(cli, o);
    bool version = false;
    cli.add_flag("--version", version, "Print the version and where the resources are read from");
    // A word among the options is a command in the wrong place or a mistyped one.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.empty() || arg[0] == '-') continue;
        // A word after an option is its value, unless the option is a known flag.
        const CLI::Option* before = i > 1 ? cli.get_option_no_throw(argv[i - 1]) : nullptr;
        // In "--headless rase" the flag takes no value, so "rase" is reported as an unknown
        // command. In "--scene rase" the word is the scene's name and is passed over. After an
        // unregistered option such as "--bogus rase" the scan also moves on, and ParseOrExplain
        // then names the option as the problem.
        if (i > 1 && (!before || before->get_expected_min() > 0)) continue;
        std::cerr << "redline: " << UnknownCommandMessage(arg, commands)
                  << " (a command comes first: redline COMMAND [OPTIONS])"
                  << "\nRun 'redline --help' for the commands and options.\n";
        return 2;
    }
    if (std::optional<int> exit = ParseOrExplain(cli, argc, argv, "redline")) return exit;
    // Answered after parsing, so that a --resources folder given alongside is the one printed.
    if (version) {
        std::cout << "redline " << REDLINE_VERSION << "\nresources: "
                  << (o.resourceDir.empty() ? ResourceDirectory() : o.resourceDir).string() << '\n';
        return 0;
    }
    if (std::string problem = CheckRunOptions(o); !problem.empty()) {
        std::cerr << "redline: " << problem << '\n';
        return 2;
    }
    return std::nullopt;
}

bool DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as absent.
        if (value && *value) return true;
    }
    return false;
}

namespace {

/// True when the loop should stop after the frame that just ran.
bool LimitReached(const AppOptions& o, const RunHooks& hooks, const Engine& engine,
                  double elapsed) {
    if (Application::QuitRequested()) return true;
    if (hooks.finished && hooks.finished()) return true;
    if (o.frames > 0 && const_cast<Engine&>(engine).TimeValues().frameCount >= o.frames)
        return true;
    // The small slack absorbs rounding in the summed steps: sixty steps of 1/60 may add up to a
    // hair under 1, and an exact comparison would then run a 61st frame. A limit of 0 means no
    // time limit.
    return o.seconds > 0 && elapsed >= o.seconds - 1e-9;
}

// Ticks without sleeping, so simulated time passes as fast as the frames can be computed. The
// elapsed time is summed in double from the option itself, not from the float handed to the
// engine, which keeps rounding from building up over long runs.
int RunHeadless(const AppOptions& o, const RunHooks& hooks, Engine& engine, RunStats& stats) {
    engine.Service<AnimationSystem>().SetPosing(false);
    const auto frame = static_cast<float>(o.frameTime);
    double elapsed = 0;
    // Without a limit a headless run would never end.
    const bool unlimited = o.seconds <= 0 && o.frames == 0;
    // At the default step this fallback means about 3600 frames. It also bounds a run that has a
    // `finished` hook but no limit of its own; a frame limit alone switches it off.
    const double seconds = unlimited ? 60.0 : o.seconds;
    AppOptions limits = o;
    limits.seconds = seconds;
    while (true) {
        engine.Tick(frame);
        elapsed += o.frameTime;
        stats.simulatedSeconds = elapsed;
        if (LimitReached(limits, hooks, engine, elapsed)) break;
    }
    return 0;
}

/// Frames in the window until it closes, the game quits or a limit is reached. Game time follows
/// the wall clock, or, with a fixed step (--frame-time, --screenshot), advances by the same step
/// every frame however long the frame took. With --screenshot, the chosen frame is captured and
/// written, and the run stops there.
int RunWindowed(const AppOptions& o, const RunHooks& hooks, Engine& engine, RunStats& stats) {
    using Clock = std::chrono::steady_clock;
    RenderSystem& render = engine.Service<RenderSystem>();
    // Without vertical sync a frame is at least this long, so an idle menu does not spin a core.
    constexpr double kShortestFrame = 1.0 / 250.0;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    // A screenshot forces the fixed step so that the captured frame falls at the same game time
    // however fast the machine is: frame 60 at 1/60 is one second in.
    const bool fixedStep = o.fixedFrameStep || !o.screenshot.empty();
    // The first frame has no measured predecessor, so it starts from a nominal 1/60.
    double frameSeconds = fixedStep ? o.frameTime : 1.0 / 60.0;
    while (true) {
        const uint64_t frame = engine.TimeValues().frameCount + 1;
        const bool shoot = !o.screenshot.empty() && frame == o.screenshotFrame;
        // The capture has to be requested before the tick that draws the frame; the image is
        // fetched right after it.
        if (shoot) render.CaptureNextFrame();
        engine.Tick(static_cast<float>(frameSeconds));
        stats.simulatedSeconds += frameSeconds;
        if (shoot) {
            const Image* image = render.LastCapture();
            if (!image || !image->SavePng(o.screenshot)) {
                Log::Error("The screenshot of frame " + std::to_string(frame) +
                           " could not be written to " + o.screenshot.string());
                return 1;
            }
            Log::Info("Screenshot of frame " + std::to_string(frame) + " written to " +
                      o.screenshot.string());
            return 0;
        }
        Clock::time_point now = Clock::now();
        const double spent = std::chrono::duration<double>(now - last).count();
        // A frame that took 1 ms sleeps for the remaining 3 ms of the 4 ms minimum.
        if (spent < kShortestFrame) {
            std::this_thread::sleep_for(std::chrono::duration<double>(kShortestFrame - spent));
            // The clock is read again so that the pause belongs to this frame. With the earlier
            // reading, the next frame would count the pause as its own time and cut its wait
            // short.
            now = Clock::now();
        }
        // The length just measured becomes the step of the next frame, so game time trails the
        // wall clock by one frame.
        if (!fixedStep) frameSeconds = std::chrono::duration<double>(now - last).count();
        last = now;
        // With a fixed step --seconds counts game time, otherwise wall time since the loop began.
        const double elapsed = fixedStep ? stats.simulatedSeconds
                                         : std::chrono::duration<double>(now - start).count();
        if (LimitReached(o, hooks, engine, elapsed)) break;
    }
    return 0;
}

/// Input and sound: in a window the real devices, plus any scripted input. False when the
/// script cannot be read.
bool StartInputAndAudio(const AppOptions& o, Engine& engine) {
    // Reads the mode that RunApp stored with SetHeadless, which must therefore be called first.
    if (!Application::IsHeadless()) {
        // The pump comes first so that each frame's events reach the input in that frame.
        SdlEventPump& pump = engine.Service<SdlEventPump>();
        engine.Service<InputSystem>().OpenDevices(pump);
        engine.Service<AudioSystem>().OpenDevice();
    }
    InputSystem& input = engine.Service<InputSystem>();
    engine.Service<AudioSystem>();
    if (o.inputScript.empty()) return true;
    InputTimeline timeline;
    std::string error;
    if (!InputTimeline::LoadFile(o.inputScript, timeline, error)) {
        Log::Error("Cannot read the input script: " + error);
        return false;
    }
    input.SetTimeline(std::move(timeline));
    return true;
}

}  // namespace

// Failures are carried in `result` rather than returned early: later steps that depend on success
// test it for 0, and control still reaches the cleanup at the end.
int RunApp(const AppOptions& o, const RunHooks& hooks) {
    if (!o.resourceDir.empty()) SetResourceDirectory(o.resourceDir);
    const std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDirectory() : o.dataDir;
    std::error_code ec;
    // The error code overload keeps a failure from throwing; an unusable folder then shows up as
    // the warning about the log file.
    std::filesystem::create_directories(dataDir, ec);
    Log::SetQuiet(o.quiet);
    if (!Log::OpenFile((dataDir / "redline.log").string()))
        Log::Warning("Cannot write the log file in " + dataDir.string());

    auto store = KeyValueStore::Open(dataDir / kStoreFileName);
    Prefs::Attach(store.get());

    // The seed is optional rather than zero by default, so --seed 0 is a real, repeatable seed.
    // Without one the clock's tick count is used.
    const uint64_t seed =
        o.seed ? *o.seed
               : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::Seed(seed);
    const std::filesystem::path layers = ResourceDirectory() / "layers.json";
    if (std::filesystem::exists(layers, ec)) LayerTable::LoadSettings(layers);

    int result = 0;
    {
        // The inner scope destroys the engine and its services while the preferences and the log
        // file are still attached, so they remain usable during shutdown.
        Engine engine;
        const bool headless = o.headless || !DisplayAvailable();
        if (!o.headless && headless)
            Log::Info("No display found: running headless (no window, sound or devices)");
        Application::SetHeadless(headless);
        // The quit flag is shared by the whole process; one left over from an earlier run would
        // end this run after its first frame.
        Application::ClearQuit();
        if (!StartInputAndAudio(o, engine)) result = 1;
        if (result == 0 && !headless) {
            WindowSettings window;
            window.vsync = o.vsync;
            window.fullscreen = o.fullscreen;
            RenderSystem& render = engine.Service<RenderSystem>();
            // Closing the window only sets the quit flag, so the current frame finishes before
            // LimitReached ends the loop.
            render.closeRequested.Add([] { Application::Quit(); });
            if (!render.OpenWindow(window)) {
                std::cerr << "redline: cannot open the game window (see the log); "
                             "--headless runs without one\n";
                result = 1;
            } else {
                // Typing into text fields needs the window's text input.
                engine.Service<UiSystem>().OpenTextInput(engine.Service<SdlEventPump>());
            }
        } else if (result == 0 && !o.screenshot.empty()) {
            // CheckRunOptions refuses an explicit --headless with a screenshot; this branch covers
            // the run that became headless for lack of a display.
            std::cerr << "redline: --screenshot needs a window, and no display was found\n";
            result = 1;
        } else if (result == 0) {
            // Nobody sees a headless run's frames. Said before the first scene is built, so the
            // scenes leave out what would only be drawn (scenery, the pixels of images).
            engine.Service<RenderSystem>().SetPassesWithoutWindow(false);
        }
        SceneManager& scenes = engine.Service<SceneManager>();
        std::string scene = o.scene;
        if (scene.empty()) {
            if (scenes.BuildList().empty()) {
                Log::Error("The build list (resources/scenes/build.json) names no scene");
                result = 1;
            } else {
                scene = scenes.BuildList().front();
            }
        }
        // A negative index means the name is not in the build list. Checking here gives a usage
        // error with the valid names before a hook or a scene load has run.
        if (result == 0 && scenes.BuildIndexOf(scene) < 0) {
            std::cerr << "redline: unknown scene '" << scene << "'; the build list has:";
            for (const auto& name : scenes.BuildList()) std::cerr << ' ' << name;
            std::cerr << '\n';
            result = 2;
        }
        if (result == 0 && hooks.beforeStart) result = hooks.beforeStart();
        if (result == 0 && !scenes.LoadSceneNow(scene)) result = 1;
        if (result == 0) {
            RunStats stats;
            // Taken after the scene has loaded, so loading does not count towards the wall time in
            // the stats.
            const auto wallStart = std::chrono::steady_clock::now();
            result = headless ? RunHeadless(o, hooks, engine, stats)
                              : RunWindowed(o, hooks, engine, stats);
            stats.frames = engine.TimeValues().frameCount;
            stats.wallSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            if (result == 0 && hooks.afterRun) result = hooks.afterRun(stats);
        }
    }
    // Prefs holds a plain pointer into `store`, so it is detached before `store` is destroyed on
    // return.
    Prefs::Attach(nullptr);
    Log::CloseFile();
    return result;
}

}  // namespace redline

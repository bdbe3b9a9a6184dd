/*
 * Runs one race from the command line: the arguments become a RaceRequest, which is validated,
 * turned into run hooks and handed to the game loop, and the outcome is printed as text or JSON.
 * `beforeStart` writes the race-start keys, `finished` watches the race and decides when the run
 * may end, and `afterRun` prints. The hooks share one RaceProgress, which `finished` fills while
 * the race runs and the printing reads afterwards. Settings reach the race through Prefs, so the
 * keys have to be written before the track loads.
 */
#include "race/race_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>

#include "control/player_control.h"
#include "frontend/player_data.h"
#include "platform/app/app.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/data/asset.h"
#include "platform/data/json_file.h"
#include "platform/math/number_text.h"
#include "platform/storage/prefs.h"
#include "race/drift_point_controller.h"
#include "race/race_enums.h"
#include "race/race_manager.h"
#include "race/racer_vehicle.h"
#include "race_ui/race_ui.h"
#include "track/progress_tracker.h"
#include "track/statistics.h"
#include "track/waypoint_circuit.h"

namespace redline {

namespace {

using nlohmann::json;

/// The tracks the game offers: resources/tracks.json lists their scene names.
/// Empty with `error` saying why when the list cannot be read.
std::vector<std::string> TrackNames(std::string& error) {
    const std::filesystem::path file = ResourceDirectory() / "tracks.json";
    json data;
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overload a path that cannot be examined counts as absent instead of
    // throwing.
    if (!std::filesystem::exists(file, ec)) {
        error = ResourceDirectory().string() + " has no tracks.json, the list of tracks";
        return names;
    }
    if (!ReadJsonFile(file, data, error)) return names;
    // Entries that are not strings are skipped. A missing or mistyped "tracks" leaves `names`
    // empty, which the check below turns into an error.
    if (data.is_object() && data.contains("tracks") && data["tracks"].is_array())
        for (const json& t : data["tracks"])
            if (t.is_string()) names.push_back(t.get<std::string>());
    if (names.empty()) error = file.string() + ": expected {\"tracks\": [\"Name\", ...]}";
    return names;
}

// The separator goes in only once something has been written, so {"A", "B"} gives "A, B" and an
// empty list gives an empty text.
std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

// Stops at the first problem, so the message names one fault at a time. Laps and opponents are not
// looked at here; their ranges are held by the option checks in RunRaceCommand.
std::string ValidateRaceRequest(const RaceRequest& r) {
    std::string error;
    const std::vector<std::string> tracks = TrackNames(error);
    if (tracks.empty()) return "no tracks to race on: " + error;
    if (std::find(tracks.begin(), tracks.end(), r.track) == tracks.end())
        return "unknown track '" + r.track + "'; the tracks are: " + Join(tracks);
    if (!ParseEnum<RaceType>(r.type)) {
        std::vector<std::string> types;
        for (const EnumEntry& e : EnumEntries<RaceType>()) types.emplace_back(e.name);
        return "unknown race type '" + r.type + "'; the race types are: " + Join(types);
    }
    if (r.difficulty != "Easy" && r.difficulty != "Medium" && r.difficulty != "Hard")
        return "unknown difficulty '" + r.difficulty + "'; it is Easy, Medium or Hard";
    // The name becomes part of a resource path, so separators and dots are refused before the
    // lookup: "../x" must not reach outside PlayerVehicles. "Falcon" passes if
    // PlayerVehicles/Falcon resolves with the .json extension.
    if (r.vehicle.empty() || r.vehicle.find_first_of("/\\.") != std::string::npos ||
        ResolveResourceFile("PlayerVehicles/" + r.vehicle, ".json").empty())
        return "unknown vehicle '" + r.vehicle + "'";
    return {};
}

namespace {

struct RacerResult {
    Statistics* stats;
    std::string status;  // "finished", "knockedOut", "running"
};

/// Finished racers in the order they finished, then those still running by position, then the
/// knocked-out ones.
std::vector<RacerResult> Results(const RaceRequest& request, const RaceProgress& progress) {
    const RaceManager* race = RaceManager::instance.Get();
    // A time trial never finishes by itself; riding the laps asked for counts as finishing.
    const bool timeTrial = race && race->_raceType == RaceType::TimeTrial;
    std::vector<RacerResult> racers;
    for (Statistics* s : FindAll<Statistics>()) {
        const bool finished = s->finishedRace || (timeTrial && s == progress.player.Get() &&
                                                  progress.PlayerRodeLaps(request.laps));
        // Being knocked out outranks having finished: a racer with both flags set is listed as
        // knocked out.
        racers.push_back({s, s->knockedOut ? "knockedOut" : finished ? "finished" : "running"});
    }
    // The group is the first sort key: finished 0, running 1, knocked out 2. The clock or the rank
    // is compared only between racers of one group, and the stable sort keeps ties in the order
    // FindAll gave them.
    auto group = [](const RacerResult& r) {
        return r.status == "finished" ? 0 : r.status == "running" ? 1 : 2;
    };
    std::stable_sort(racers.begin(), racers.end(), [&](const RacerResult& a, const RacerResult& b) {
        if (group(a) != group(b)) return group(a) < group(b);
        // A finished racer's clock stopped at the line.
        if (group(a) == 0) return a.stats->totalTimeCounter < b.stats->totalTimeCounter;
        return a.stats->rank < b.stats->rank;
    });
    return racers;
}

std::string TimeText(const RacerResult& r) {
    if (r.status == "knockedOut") return "Knocked Out";
    if (r.status == "running") return "Running...";
    return r.stats->totalRaceTime;
}

/// The player's drift score and the medal its points earned (ranks 1 to 3; "None" below).
json DriftResult() {
    // A missing player or component does not stop the output: the points are then reported as 0
    // and the medal as "None".
    GameObject* player = Engine::Current().FindWithTag("Player");
    const auto* drift = player ? player->GetComponent<DriftPointController>() : nullptr;
    const auto* stats = player ? player->GetComponent<Statistics>() : nullptr;
    const int rank = stats ? stats->rank : 0;
    // Indexed by rank, with slot 0 for everything outside 1 to 3: rank 2 gives "Silver", ranks 0
    // and 4 give "None".
    static const char* const kMedals[] = {"None", "Gold", "Silver", "Bronze"};
    return {{"totalPoints", drift ? drift->totalDriftPoints : 0.0f},
            {"bestDrift", drift ? drift->bestDrift : 0.0f},
            {"longestDrift", drift ? drift->longestDrift : 0.0f},
            {"medal", kMedals[rank >= 1 && rank <= 3 ? rank : 0]}};
}

int PrintResults(const RaceRequest& request, const RaceProgress& progress, bool asJson,
                 uint64_t seed, const RunStats& run, int startCurrency) {
    RaceManager* race = RaceManager::instance.Get();
    // Without a race manager there is nothing to report. The `finished` hook ends such a run at
    // once, and this is where it turns into exit code 1.
    if (!race) {
        std::cerr << "redline race: the track '" << request.track << "' has no race manager\n";
        return 1;
    }
    const std::vector<RacerResult> racers = Results(request, progress);
    bool completed = false;
    RaceRewards reward;
    // Only the player's entry matters here. Ranks count from 1 and rewards from 0, so rank 1 takes
    // raceRewards[0]; a rank past the end of the list, or a race not completed, leaves the reward
    // empty.
    for (const RacerResult& r : racers) {
        if (!r.stats->CompareTag("Player")) continue;
        completed = r.status == "finished";
        const int rank = r.stats->rank;
        if (race->raceCompleted && rank >= 1 && rank <= static_cast<int>(race->raceRewards.size()))
            reward = race->raceRewards[static_cast<size_t>(rank - 1)];
    }
    // An unlock counts only when this race gave it: a repeat win unlocks nothing.
    auto unlockedNow = [&](const std::string& key) {
        // The key must exist now and must not have been among the keys `finished` noted at the
        // start of the run.
        return !key.empty() && Prefs::HasKey(key) &&
               std::find(progress.ownedUnlocks.begin(), progress.ownedUnlocks.end(), key) ==
                   progress.ownedUnlocks.end();
    };
    // Both output forms below print an unlock only if its text is not empty, so clearing it here
    // hides it from both.
    if (!unlockedNow(reward.vehicleUnlock)) reward.vehicleUnlock.clear();
    if (!unlockedNow(reward.trackUnlock)) reward.trackUnlock.clear();
    // What was actually paid: the balance saturates at its limit.
    const int currency = Prefs::GetInt("Currency", startCurrency) - startCurrency;
    // Whether the reward and the rest of the progress will still be there next time.
    const std::string notSaved = Prefs::Store().NotSavedReason();

    if (asJson) {
        json out = {{"track", request.track},        {"raceType", request.type},
                    {"laps", race->totalLaps},       {"seed", seed},
                    {"completed", completed},        {"simulatedSeconds", run.simulatedSeconds},
                    {"wallSeconds", run.wallSeconds}};
        json list = json::array();
        int position = 1;
        for (const RacerResult& r : racers) {
            const ProgressTracker* tracker = r.stats->GetComponent<ProgressTracker>();
            float finishMetres = -1;
            // `racers` was sorted while the progress lists keep the order in which they were
            // gathered, so the entry is matched by pointer, not by index. Those lists are filled
            // only in headless races other than time trials; elsewhere the value stays -1 and is
            // printed as null.
            for (size_t k = 0; k < progress.racers.size(); ++k)
                if (progress.racers[k].Get() == r.stats) finishMetres = progress.finishMetres[k];
            // `lap` is the lap being ridden, so one less is reported: a racer on lap 3 has 2 laps
            // behind it.
            list.push_back(
                {{"position", position++},
                 {"name", r.stats->racerDetails.racerName},
                 {"vehicle", r.stats->racerDetails.vehicleName},
                 {"player", r.stats->CompareTag("Player")},
                 {"status", r.status},
                 {"rank", r.stats->rank},
                 {"laps", r.stats->lap - 1},
                 {"routeMetres", tracker ? tracker->progressDistance : 0.0f},
                 {"finishMetres", finishMetres >= 0 ? json(finishMetres) : json(nullptr)},
                 {"speed", VehicleCurrentSpeed(r.stats->GetGameObject())},
                 {"bestLap", r.stats->bestLapTime},
                 {"totalTime", TimeText(r)},
                 {"bestLapSeconds", r.stats->bestLapCounter},
                 {"totalSeconds", r.stats->totalTimeCounter}});
        }
        out["racers"] = list;
        if (race->_raceType == RaceType::Drift) out["drift"] = DriftResult();
        // The key is left out, not set to zero, when the scene has no circuit.
        if (WaypointCircuit* route = Find<WaypointCircuit>()) out["routeLength"] = route->Length;
        out["reward"] = {{"currency", currency}};
        if (!reward.vehicleUnlock.empty()) out["reward"]["vehicleUnlock"] = reward.vehicleUnlock;
        if (!reward.trackUnlock.empty()) out["reward"]["trackUnlock"] = reward.trackUnlock;
        out["saved"] = notSaved.empty();
        if (!notSaved.empty()) out["notSavedReason"] = notSaved;
        std::cout << out.dump(2) << '\n';
        // Printed results give 0 even if the race was cut short; a JSON reader has to look at
        // "completed" and each racer's "status".
        return 0;
    }
    std::printf("%s, %s, %d laps (seed %llu): %.1f s of racing in %.2f s\n\n",
                request.track.c_str(), request.type.c_str(), race->totalLaps,
                static_cast<unsigned long long>(seed), run.simulatedSeconds, run.wallSeconds);
    std::printf("  %-4s %-20s %-10s %-12s %s\n", "Pos", "Name", "Vehicle", "Best lap",
                "Total time");
    int position = 1;
    for (const RacerResult& r : racers) {
        std::string name = r.stats->racerDetails.racerName;
        // The player's own name may already say so.
        if (r.stats->CompareTag("Player") && name != "You") name += " (you)";
        // A best lap counter of 0 means no lap time has been set yet, so a dash stands in the
        // column.
        std::printf("  %-4d %-20s %-10s %-12s %s\n", position++, name.c_str(),
                    r.stats->racerDetails.vehicleName.c_str(),
                    r.stats->bestLapCounter > 0 ? r.stats->bestLapTime.c_str() : "-",
                    TimeText(r).c_str());
    }
    std::printf("\nReward: %s\n",
                currency > 0 ? (std::to_string(currency) + " currency").c_str() : "none");
    if (!reward.vehicleUnlock.empty())
        std::printf("Unlocked vehicle: %s\n", reward.vehicleUnlock.c_str());
    if (!reward.trackUnlock.empty())
        std::printf("Unlocked track: %s\n", reward.trackUnlock.c_str());
    if (race->_raceType == RaceType::Drift) {
        const json drift = DriftResult();
        std::printf("Drift points: %s (medal: %s)\n",
                    FormatN0(drift["totalPoints"].get<float>()).c_str(),
                    drift["medal"].get<std::string>().c_str());
    }
    if (!notSaved.empty()) std::printf("Progress not saved: %s\n", notSaved.c_str());
    return 0;
}

}  // namespace

bool RaceProgress::PlayerRodeLaps(int laps) const {
    // False while the player is unknown or the race has not started. Laps are counted from the
    // start value: a player who started on lap 1 and was asked for 3 laps is done when `lap`
    // reaches 4.
    const Statistics* stats = player.Get();
    return stats && startLap >= 0 && stats->lap - startLap >= laps;
}

RunHooks RaceHooks(const RaceRequest& request, std::shared_ptr<RaceProgress> progress) {
    RunHooks hooks;
    // The request is captured by value, here and in `finished`, so the hooks stay valid after the
    // caller's request is gone.
    hooks.beforeStart = [request] {
        // What the menu writes before it loads a track, in its order.
        Prefs::SetString("PlayerVehicle", request.vehicle);
        Prefs::SetString("RaceType", request.type);
        Prefs::SetString("AiDifficulty", request.difficulty);
        Prefs::SetInt("Opponents", request.opponents);
        Prefs::SetInt("Laps", request.laps);
        return 0;
    };
    // Without a caller's progress the hook gets its own, because the steps below need the memory
    // from one call to the next.
    auto watch = progress ? progress : std::make_shared<RaceProgress>();
    hooks.finished = [watch, request] {
        RaceManager* race = RaceManager::instance.Get();
        // A scene without a race manager can never finish a race, so the run ends right away.
        if (!race) return true;
        // The lookup is repeated on later calls until a player is found, since the racers may not
        // be on the grid at the first one.
        if (!watch->player) {
            if (GameObject* player = Engine::Current().FindWithTag("Player"))
                watch->player = player->GetComponent<Statistics>();
        }
        // Taken once, at the first call that finds the race manager. A later look would also pick
        // up keys this race has just granted, and PrintResults would then take them for old ones.
        if (!watch->rewardsSeen) {
            watch->rewardsSeen = true;
            for (const RaceRewards& r : race->raceRewards)
                for (const std::string& key : {r.vehicleUnlock, r.trackUnlock})
                    if (!key.empty() && Prefs::HasKey(key)) watch->ownedUnlocks.push_back(key);
        }
        Statistics* player = watch->player.Get();
        // Headless, nobody is there to press the starting grid's start button.
        if (Application::IsHeadless() && race->_raceState == RaceState::StartingGrid)
            if (RaceUI* ui = RaceUI::instance.Get()) ui->PressStartButton();
        // Headless and unscripted, nobody holds the controls: whenever the race hands the
        // player's vehicle to the player (a time trial does at its start line), the computer
        // takes it back.
        if (player && Application::IsHeadless() && !request.scriptedPlayer) {
            auto* control = player->GetComponent<PlayerControl>();
            if (control && control->Enabled()) player->AIMode();
        }
        // Recorded once, at the first call after the start; the test on -1 keeps later laps from
        // moving it.
        if (player && race->raceStarted && watch->startLap < 0) watch->startLap = player->lap;
        // In a window the player sees the race out on its results panel and leaves from there
        // (or closes the window); only a headless race ends when the racing does.
        if (!Application::IsHeadless()) return false;
        // A time trial never ends by itself: it ends when the player has ridden the laps asked.
        if (race->_raceType == RaceType::TimeTrial) return watch->PlayerRodeLaps(request.laps);
        // The list stays empty until racers exist and is then fixed for the rest of the run.
        // `finishMetres` gets its size here, so the two keep matching indexes.
        if (watch->racers.empty()) {
            for (Statistics* s : FindAll<Statistics>()) watch->racers.emplace_back(s);
            watch->finishMetres.assign(watch->racers.size(), -1);
        }
        // `allDone` is also true when there is no racer to look at, as before the grid is filled.
        // `anyLeft` keeps that from ending the race.
        bool anyLeft = false, allDone = true;
        for (size_t k = 0; k < watch->racers.size(); ++k) {
            Statistics* s = watch->racers[k].Get();
            if (!s) continue;
            anyLeft = true;
            // Only the first call that sees the finish writes the distance; whatever the racer
            // rides afterwards does not change it.
            if (s->finishedRace && watch->finishMetres[k] < 0)
                if (const auto* tracker = s->GetComponent<ProgressTracker>())
                    watch->finishMetres[k] = tracker->progressDistance;
            if (!s->finishedRace && !s->knockedOut) allDone = false;
        }
        return anyLeft && allDone;
    };
    return hooks;
}

int RunRaceCommand(int argc, char** argv) {
    RaceRequest request;
    AppOptions options;
    CLI::App cli{"Runs one race and prints its results."};
    cli.name("redline race");
    cli.add_option("--track", request.track, "Track to race on")->required();
    cli.add_option("--type", request.type,
                   "Circuit, LapKnockout, TimeTrial, SpeedTrap, Checkpoints, Elimination or Drift");
    cli.add_option("--laps", request.laps, "Laps (1 to 50)")->check(WholeNumber(1, 50));
    cli.add_option("--opponents", request.opponents, "Computer opponents (0 to 7)")
        ->check(WholeNumber(0, kMaxOpponents));
    cli.add_option("--difficulty", request.difficulty, "Easy, Medium or Hard");
    cli.add_option("--vehicle", request.vehicle, "The player's vehicle");
    bool asJson = false;
    cli.add_flag("--json", asJson, "Print the results as one JSON object");
    AddRunOptions(cli, options);
    // The help request has to be caught first: CLI11 derives it from ParseError, so the other
    // handler would otherwise report it as a usage error.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "redline race: " << e.what()
                  << "\nRun 'redline race --help' for the options.\n";
        return 2;
    }
    if (std::string problem = CheckRunOptions(options); !problem.empty()) {
        std::cerr << "redline race: " << problem << '\n';
        return 2;
    }
    // Resources decide which tracks and vehicles exist.
    if (!options.resourceDir.empty()) SetResourceDirectory(options.resourceDir);
    if (std::string problem = ValidateRaceRequest(request); !problem.empty()) {
        std::cerr << "redline race: " << problem << '\n';
        return 2;
    }
    options.scene = request.track;
    // Has to be set before RaceHooks is called, which copies the request; a later change would not
    // reach the hooks.
    request.scriptedPlayer = !options.inputScript.empty();
    // Drawn here and not left to the run, so that the results can name the seed actually used.
    if (!options.seed) options.seed = std::random_device{}();
    // A race that never ends by itself (or a stuck one) still stops.
    if (options.seconds <= 0 && options.frames == 0) options.seconds = 3600;
    if (asJson) options.quiet = true;

    // Shared with the `finished` hook, which writes it, and with `afterRun`, which reads it once
    // the race is over.
    auto progress = std::make_shared<RaceProgress>();
    RunHooks hooks = RaceHooks(request, progress);
    // A screenshot ends the run itself, so it can also show the results and the replay after
    // the race.
    if (!options.screenshot.empty())
        hooks.finished = [watch = hooks.finished] {
            // Still called though its answer is dropped: it also presses the start button, hands
            // the vehicle to the computer and records start lap, rewards and finish distances.
            watch();
            return false;
        };
    int startCurrency = 0;
    // The balance is read before the race can pay anything, since PrintResults reports the
    // difference: 500 before and 800 after is a reward of 300. The locals are captured by
    // reference, which holds because RunApp returns before this function does.
    hooks.beforeStart = [&, writeKeys = hooks.beforeStart] {
        startCurrency = Prefs::GetInt("Currency", PlayerData::currency);
        return writeKeys();
    };
    hooks.afterRun = [&](const RunStats& run) {
        return PrintResults(request, *progress, asJson, *options.seed, run, startCurrency);
    };
    return RunApp(options, hooks);
}

}  // namespace redline

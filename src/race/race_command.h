#pragma once
// `redline race`: one race from the command line. It writes the race-start settings the way the
// menu does, loads the track, and prints the results when the race is over. Headless, the
// player's vehicle is driven by the computer driver (or by a scripted input timeline, when one is
// given) and the race runs as fast as the CPU allows.

#include <memory>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/core/ref.h"

namespace redline {

class Statistics;

/// What to race: the track (a scene named in resources/tracks.json), the race type's name, and
/// the menu's other race-start choices.
struct RaceRequest {
    std::string track;
    std::string type = "Circuit";
    int laps = 3;
    int opponents = 5;
    std::string difficulty = "Medium";
    std::string vehicle = "Falcon";
    /// The player rides from a scripted input timeline (`--input`): even headless, the computer
    /// never takes the player's vehicle.
    bool scriptedPlayer = false;
};

/// The most opponents a track's grid holds beside the player.
inline constexpr int kMaxOpponents = 7;

/// A usage error's message, or empty when the request can be raced.
std::string ValidateRaceRequest(const RaceRequest& request);

/// What a raced run has seen of the player.
struct RaceProgress {
    Ref<Statistics> player;
    /// The player's lap count when the race started (-1 before).
    int startLap = -1;
    /// The racers, found once they are on the grid.
    std::vector<Ref<Statistics>> racers;
    /// For each of `racers`: metres along the route it had ridden when it finished (< 0 before).
    std::vector<float> finishMetres;
    /// The unlock keys of the race's rewards that the player owned before the race.
    std::vector<std::string> ownedUnlocks;
    bool rewardsSeen = false;

    /// True once the player has ridden `laps` laps since the start.
    bool PlayerRodeLaps(int laps) const;
};

/// A run of the game loop that races `request`: the race-start keys are written before the track
/// loads, a headless run without an input script hands the player's vehicle to the computer
/// driver, and the run ends once
/// every racer has finished or been knocked out (in a time trial, once the player has ridden the
/// laps asked for). `afterRun` is left to the caller; `progress`, when given, is kept up to date.
RunHooks RaceHooks(const RaceRequest& request, std::shared_ptr<RaceProgress> progress = nullptr);

/// `argv[0]` is "race"; returns the process exit code (2 for a usage error).
int RunRaceCommand(int argc, char** argv);

}  // namespace redline

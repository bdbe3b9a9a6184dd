/*
 * Copies saved preferences into the fields of the current race manager, one key at a time, turning
 * texts into enumeration values where a field needs one.
 */
#include "race/data_loader.h"

#include <optional>

#include "platform/base/log.h"
#include "platform/data/resources.h"
#include "platform/storage/prefs.h"
#include "race/race_manager.h"

namespace redline {
namespace {

// The menu writes the middle difficulty as "Medium"; the enumeration spells it differently.
std::optional<AiDifficulty> ParseDifficulty(const std::string& text) {
    if (text == "Easy") return AiDifficulty::Easy;
    if (text == "Medium") return AiDifficulty::Meduim;
    if (text == "Hard") return AiDifficulty::Hard;
    return std::nullopt;
}

}  // namespace

// Does nothing without a race manager, so RaceManager::instance must be set before the call.
void DataLoader::LoadRacePreferences() {
    RaceManager* race = RaceManager::instance.Get();
    if (!race) return;

    if (Prefs::HasKey("PlayerVehicle")) {
        const std::string vehicle = Prefs::GetString("PlayerVehicle");
        Log::Info("Loading Player Vehicle : " + vehicle);
        // The parts are joined as they are, so ResourceFolder must end in a slash: with the
        // default folder, "Coupe" loads "PlayerVehicles/Coupe".
        race->playerCar = Resources::Load<GameObject>(ResourceFolder + vehicle);
    }
    if (Prefs::HasKey("PlayerName")) {
        const std::string name = Prefs::GetString("PlayerName");
        // An empty saved name keeps the name the race manager already has.
        if (!name.empty()) {
            Log::Info("Loading Player Name : " + name);
            race->playerName = name;
        }
    }
    if (Prefs::HasKey("Laps")) {
        race->totalLaps = Prefs::GetInt("Laps");
        Log::Info("Loading Laps : " + std::to_string(race->totalLaps));
    }
    if (Prefs::HasKey("Opponents")) {
        // The menu counts opponents only, while totalRacers includes the player: 5 opponents make
        // 6 racers.
        race->totalRacers = Prefs::GetInt("Opponents") + 1;
        Log::Info("Loading Racers : " + std::to_string(race->totalRacers));
    }
    if (Prefs::HasKey("AiDifficulty")) {
        if (auto difficulty = ParseDifficulty(Prefs::GetString("AiDifficulty"))) {
            Log::Info("Loading AI Difficulty : " + std::string(EnumName(*difficulty)));
            race->aiDifficulty = *difficulty;
        }
    }
    if (Prefs::HasKey("RaceType")) {
        const std::string text = Prefs::GetString("RaceType");
        // Only an empty text is logged as not loaded; an unknown one falls through both branches
        // silently.
        if (text.empty()) {
            Log::Info("Race type was not loaded");
        } else if (auto type = ParseEnum<RaceType>(text)) {
            Log::Info("Loading Race Type : " + text);
            race->_raceType = *type;
        }
    }
}

}  // namespace redline

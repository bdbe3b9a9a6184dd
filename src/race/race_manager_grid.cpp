// The starting grid: spawning the player and the opponents, and preparing every racer.

#include <algorithm>

#include "camera_audio/camera_manager.h"
#include "control/opponent_control.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/core/random.h"
#include "platform/data/asset.h"
#include "race/drift_point_controller.h"
#include "race/race_manager.h"
#include "race/spawnpoint_container.h"
#include "race/time_trial_config.h"
#include "race_ui/race_ui.h"
#include "race_ui/racer_name.h"
#include "race_ui/racer_pointer.h"
#include "replay/ghost_vehicle.h"
#include "track/rank_manager.h"
#include "track/statistics.h"

namespace redline {
namespace {

// Lines up the racers and then starts the countdown or shows the starting-grid camera. SpawnRacers
// gathers the slots, clamps the settings to them, spawns from the templates and only then prepares
// the racers, which are found in the scene by their Statistics. Two member lists are used up on
// the way: opponentCars shrinks when templates are taken without repeats, and opponentNamesList
// loses each name it gives out.
constexpr int kMaxLaps = 1000;

// The fallback is static because the returned reference must outlive the call. A template without
// Statistics reads as the empty name.
const std::string& TemplateRacerName(const GameObject& vehicle) {
    static const std::string none;
    const Statistics* stats = vehicle.GetComponent<Statistics>();
    return stats ? stats->racerDetails.racerName : none;
}

}  // namespace

void RaceManager::SpawnRacers() {
    // PickOpponentTemplate dereferences playerCar unchecked, so nothing may spawn without it.
    // Leaving here also means that no countdown starts.
    if (!playerCar) {
        Log::Error("Please add a player vehicle!");
        return;
    }
    spawnpoints.clear();
    if (spawnpointContainer)
        for (Transform* t : spawnpointContainer->GetGameObject().GetComponentsInChildren<Transform>(true))
            if (t != spawnpointContainer.Get()) spawnpoints.push_back(t);

    ClampGridSettings();
    if (_playerSpawnPosition == PlayerSpawnPosition::Randomized)
        playerStartRank = Random::Range(1, totalRacers);
    // Too few templates for a grid without repeats, so both settings are overridden. With 4 racers
    // and 2 templates, 2 < 3 holds and templates are drawn at random with repeats.
    if (static_cast<int>(opponentCars.size()) < totalRacers - 1) {
        allowDuplicateRacers = true;
        _aiSpawnType = AISpawnType::Randomized;
    }

    refusedOpponents_ = false;
    for (int slot = 0; slot < totalRacers; ++slot) {
        Transform* point = spawnpoints[slot].Get();
        if (!point) continue;
        if (slot != playerStartRank - 1) {
            if (!opponentCars.empty()) SpawnOpponent(*point);
        } else {
            SpawnPlayer(*point);
        }
    }

    if (RankManager* ranks = RankManager::instance.Get()) ranks->RefreshRacerCount();
    if (RaceUI* ui = RaceUI::instance.Get()) ui->RefreshInRaceStandings();
    SetRacerPreferences();

    // Only the other branch starts the countdown; with the grid shown, it has to be started from
    // elsewhere.
    if (showStartingGrid) {
        if (CameraManager* cameras = CameraManager::instance.Get())
            cameras->ActivateStartingGridCamera();
    } else {
        StartRoutine(Countdown(countdownDelay));
    }
}

// Caps the racers at the slots found, then the player's rank at that new count, so the order
// matters. With 6 slots, totalRacers 8 and playerStartRank 7, both become 6.
void RaceManager::ClampGridSettings() {
    const int slots = static_cast<int>(spawnpoints.size());
    totalRacers = slots < totalRacers ? slots : std::max(totalRacers, 1);
    playerStartRank = totalRacers < playerStartRank ? totalRacers : std::max(playerStartRank, 1);
    totalLaps = std::min(std::max(totalLaps, 1), kMaxLaps);
}

GameObject* RaceManager::SpawnOpponent(const Transform& slot) {
    GameObject* vehicle = PickOpponentTemplate();
    if (!vehicle) return nullptr;
    return Instantiate(*vehicle, slot.Position(), slot.Rotation());
}

// Order takes the front template and drops it. A random draw with duplicates leaves the list whole
// and ignores the player's name. Without duplicates, the picked template is dropped. On null the
// slot stays empty.
GameObject* RaceManager::PickOpponentTemplate() {
    // Empty references go first, since the code below dereferences entries without a check.
    std::erase_if(opponentCars, [](const Ref<GameObject>& t) { return !t; });
    if (opponentCars.empty()) return nullptr;
    if (_aiSpawnType == AISpawnType::Order) {
        GameObject* first = opponentCars.front().Get();
        opponentCars.erase(opponentCars.begin());
        return first;
    }
    const int count = static_cast<int>(opponentCars.size());
    if (allowDuplicateRacers) return opponentCars[Random::Range(0, count)].Get();

    // Drawn among the templates that do not bear the player's racer name: the same choice as
    // drawing until one differs, without the endless draw when none does.
    const std::string& playerRacer = TemplateRacerName(*playerCar);
    // Holds indexes into opponentCars, so the erase below hits the right entry. If index 1 of 4
    // bears the player's name, this is 0, 2, 3, and a draw of 1 picks template 2.
    std::vector<int> candidates;
    for (int k = 0; k < count; ++k)
        if (TemplateRacerName(*opponentCars[k]) != playerRacer) candidates.push_back(k);
    if (candidates.empty()) {
        // SpawnRacers resets the flag for each grid, so the error is logged once and not for every
        // slot left empty.
        if (!refusedOpponents_) {
            std::string names;
            for (const Ref<GameObject>& t : opponentCars)
                names += (names.empty() ? "" : ", ") + t->Name();
            Log::Error("No opponent can be spawned: every remaining opponent template bears the "
                       "player's racer name \"" + playerRacer + "\" (" + names + ")");
            refusedOpponents_ = true;
        }
        return nullptr;
    }
    const int pick = candidates[Random::Range(0, static_cast<int>(candidates.size()))];
    GameObject* chosen = opponentCars[pick].Get();
    opponentCars.erase(opponentCars.begin() + pick);
    return chosen;
}

GameObject* RaceManager::SpawnPlayer(const Transform& slot) {
    const bool timeTrial = _raceType == RaceType::TimeTrial;
    // A time trial without a start point falls back to the grid slot.
    const Transform& start = (timeTrial && timeTrialStartPoint) ? *timeTrialStartPoint : slot;
    GameObject* player = Instantiate(*playerCar, start.Position(), start.Rotation());
    if (timeTrial) {
        player->AddComponent<TimeTrialConfig>();
        if (enableGhostVehicle) player->AddComponent<GhostVehicle>();
    }
    if (_raceType == RaceType::Drift && !player->GetComponent<DriftPointController>())
        player->AddComponent<DriftPointController>();
    return player;
}

void RaceManager::SetRacerPreferences() {
    // Loading appends to the list, so it runs only when no names are left; otherwise the waiting
    // ones would be doubled.
    if (opponentNamesList.empty()) LoadRacerNames();
    for (Statistics* racer : FindAll<Statistics>()) {
        GameObject& object = racer->GetGameObject();
        object.SetName(ReplaceString(object.Name(), "(Clone)"));
        if (!object.CompareTag("Player"))
            PrepareOpponent(*racer);
        else
            PreparePlayer(*racer);
    }
}

void RaceManager::PrepareOpponent(Statistics& racer) {
    Transform& body = racer.GetTransform();
    if (assignAiRacerNames && !opponentNamesList.empty()) {
        // A name is erased once given, so no entry is used twice. When the list runs dry, later
        // opponents keep the name they came with.
        const int pick = Random::Range(0, static_cast<int>(opponentNamesList.size()));
        racer.racerDetails.racerName = opponentNamesList[pick];
        opponentNamesList.erase(opponentNamesList.begin() + pick);
    }
    if (showRacerNames && racerName)
        if (RacerName* tag = Instantiate(*racerName)->GetComponent<RacerName>()) {
            tag->target = &body;
            tag->Initialize();
        }
    if (showRacerPointers && opponentPointer)
        if (RacerPointer* pointer = Instantiate(*opponentPointer)->GetComponent<RacerPointer>())
            pointer->target = &body;
    if (OpponentControl* driver = racer.GetComponent<OpponentControl>())
        driver->SetDifficulty(aiDifficulty);
}

void RaceManager::PreparePlayer(Statistics& racer) {
    if (assignPlayerName) racer.racerDetails.racerName = playerName;
    if (showRacerPointers && playerPointer)
        if (RacerPointer* pointer = Instantiate(*playerPointer)->GetComponent<RacerPointer>())
            pointer->target = &racer.GetTransform();
}

void RaceManager::LoadRacerNames() {
    std::string error;
    opponentNames = LoadAsset<TextAsset>("RacerNames", &error);
    if (!opponentNames) {
        Log::Warning("Names not found! Please add a .txt file named 'RacerNames' with a list of names "
                  "to /Resources folder.");
        return;
    }
    // An earlier read leaves the stream in its end-of-file state, which str() does not reset;
    // without clear() getline would fail at once.
    nameReader.clear();
    nameReader.str(opponentNames->Text());
    std::string line;
    while (std::getline(nameReader, line)) {
        // getline splits at '\n' only, so text with Windows line ends would leave '\r' on each
        // name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        opponentNamesList.push_back(line);
    }
}

// The search resumes at the cut, so "Car(Clone)(Clone)" becomes "Car", but a match formed across
// the cut stays: "(Clo(Clone)ne)" ends as "(Clone)".
std::string RaceManager::ReplaceString(std::string stringValue, std::string_view toRemove) {
    // An empty pattern matches everywhere and erases nothing, so the loop would never end.
    if (toRemove.empty()) return stringValue;
    for (size_t at = stringValue.find(toRemove); at != std::string::npos;
         at = stringValue.find(toRemove, at))
        stringValue.erase(at, toRemove.size());
    return stringValue;
}

}  // namespace redline

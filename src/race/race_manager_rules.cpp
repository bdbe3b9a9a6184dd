// The rules that make the race types differ: knock-outs, eliminations, the end of the race and
// its rewards.

#include <string>

#include "camera_audio/camera_manager.h"
#include "frontend/player_data.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/math/number_text.h"
#include "platform/storage/prefs.h"
#include "race/race_manager.h"
#include "race_ui/race_ui.h"
#include "replay/ghost_vehicle.h"
#include "replay/replay_manager.h"
#include "track/rank_manager.h"
#include "track/statistics.h"

namespace redline {
namespace {

// Applies knock-outs, timed eliminations and race endings, and pays what a finishing position
// earns. CalculateEliminationTime finds the last racer through GetLastPlace, passes it to
// KnockoutRacer and then prunes eliminationList, which can finish the race for a player left
// alone. A knocked-out player and a finished race both stop the replay recording, and that step
// stores the frame count a later replay depends on.
constexpr float kKnockoutMessageTime = 2.0f;
constexpr double kEndRaceDelay = 3.0;

// The title and reason go to the player's failure panel. The suffix is appended directly to a
// racer's name, hence its leading space.
struct KnockoutTexts {
    const char* title;
    const char* reason;
    const char* suffix;
};

KnockoutTexts KnockoutTextsFor(RaceType type) {
    switch (type) {
        case RaceType::Elimination:
            return {"ELIMINATED", "You were eliminated from the race.", " eliminated."};
        case RaceType::LapKnockout:
            return {"KNOCKED OUT", "You were knocked out of the race.", " knocked out."};
        default:
            return {"TIMED OUT", "You ran out of time.", " timed out."};
    }
}

}  // namespace

// The flag is set before the interface, the AI and the rank recount run. Only the player's
// knock-out changes the race state and stops the recording; an opponent's brings just the message,
// the layer change and the recount.
void RaceManager::KnockoutRacer(Statistics& racer) {
    racer.knockedOut = true;
    const KnockoutTexts texts = KnockoutTextsFor(_raceType);
    RaceUI* ui = RaceUI::instance.Get();
    if (racer.CompareTag("Player")) {
        SwitchRaceState(RaceState::KnockedOut);
        racer.AIMode();
        if (ui) ui->SetFailRace(texts.title, texts.reason);
        StopReplayRecording();
    }
    if (showRaceInfoMessages && ui)
        ui->StartRoutine(ui->RaceInfo(racer.racerDetails.racerName + texts.suffix,
                                      kKnockoutMessageTime, Color::White()));
    ChangeLayer(racer.GetTransform(), "IgnoreCollision");
    if (RankManager* ranks = RankManager::instance.Get()) ranks->RefreshRacerCount();
}

// With 4 current racers the last one is at index 3. A count of 0, a count beyond the list or an
// empty rank slot gives null.
Statistics* RaceManager::GetLastPlace() {
    RankManager* ranks = RankManager::instance.Get();
    if (!ranks) return nullptr;
    const int slot = ranks->currentRacers - 1;
    if (slot < 0 || slot >= static_cast<int>(ranks->racerRanks.size())) return nullptr;
    GameObject* racer = ranks->racerRanks[slot].racer.Get();
    return racer ? racer->GetComponent<Statistics>() : nullptr;
}

void RaceManager::CalculateEliminationTime() {
    if (!raceStarted || _raceState == RaceState::Complete) return;
    eliminationCounter -= Time::Delta();
    if (eliminationCounter > 0) return;
    // Restarts from the full interval and drops any overshoot: with 0.01 s left, a 0.02 s frame
    // gives -0.01, and the counter returns to 30 by default, not 29.99.
    eliminationCounter = eliminationTime;
    RankManager* ranks = RankManager::instance.Get();
    // The only racer left is not knocked out, nor is one that has already finished.
    if (ranks && ranks->currentRacers > 1)
        if (Statistics* last = GetLastPlace(); last && !last->finishedRace) KnockoutRacer(*last);
    AllOpponentsEliminated();
}

void RaceManager::AllOpponentsEliminated() {
    for (size_t k = 0; k < eliminationList.size(); ++k) {
        Statistics* entry = eliminationList[k].Get();
        // The entry that moves into this index waits for the next pass.
        if (!entry || entry->knockedOut) eliminationList.erase(eliminationList.begin() + k);
        // If the list is an opponent and the player and the opponent is knocked out, the erase
        // leaves one entry, the player, who then finishes. A lone opponent triggers nothing.
        if (eliminationList.size() == 1)
            if (Statistics* last = eliminationList.front().Get(); last && last->CompareTag("Player"))
                last->FinishRace();
    }
}

// The completed flag and the rewards take effect at once, while the Complete state waits for the
// routine's delay. TotalFrames is stored here, before the routine reads it after that delay.
void RaceManager::EndRace(int rank) {
    StartRoutine(EndRaceRoutine());
    raceCompleted = true;
    CalculateRaceRewards(rank);
    StopReplayRecording();
}

Routine RaceManager::EndRaceRoutine() {
    Log::Info("End race");
    if (RaceUI* ui = RaceUI::instance.Get()) {
        ui->DisableRacePanelChildren();
        ui->SetFinishedText("RACE COMPLETED");
    }
    co_await WaitSeconds(kEndRaceDelay);
    if (autoStartReplay) AutoStartReplay();
    SwitchRaceState(RaceState::Complete);
}

void RaceManager::CalculateRaceRewards(int pos) {
    // With 3 entries, position 1 reads entry 0 and position 4 earns nothing.
    if (pos < 1 || pos > static_cast<int>(raceRewards.size())) return;
    const RaceRewards& reward = raceRewards[pos - 1];
    RaceUI* ui = RaceUI::instance.Get();
    if (reward.currency > 0) {
        PlayerData::AddCurrency(reward.currency);
        if (ui) ui->SetRewardText(FormatN0(reward.currency), "", "");
        Log::Info("Reward Currency : " + std::to_string(reward.currency));
    }
    // Tests whether the key exists, not its value, so an unlock is written and announced only the
    // first time; the currency above is paid on every call.
    if (!reward.vehicleUnlock.empty() && !Prefs::HasKey(reward.vehicleUnlock)) {
        Prefs::SetInt(reward.vehicleUnlock, 1);
        if (ui) ui->SetRewardText("", reward.vehicleUnlock, "");
        Log::Info("Reward Vehicle : " + reward.vehicleUnlock);
    }
    if (!reward.trackUnlock.empty() && !Prefs::HasKey(reward.trackUnlock)) {
        Prefs::SetInt(reward.trackUnlock, 1);
        if (ui) ui->SetRewardText("", "", reward.trackUnlock);
        Log::Info("Reward Track : " + reward.trackUnlock);
    }
}

void RaceManager::AutoStartReplay() {
    ReplayManager* replay = ReplayManager::instance.Get();
    // StopReplayRecording fills in TotalFrames; with no frames the race state and camera stay as
    // they are.
    if (!replay || replay->TotalFrames <= 0) return;
    _raceState = RaceState::Replay;
    replay->replayState = ReplayState::Playing;
    if (CameraManager* cameras = CameraManager::instance.Get()) cameras->ActivateCinematicCamera();
    for (const ReplayManager::Racer& r : replay->racers)
        if (r.racer) DisableRacerInput(r.racer->GetGameObject());
}

void RaceManager::StopReplayRecording() {
    if (ReplayManager* replay = ReplayManager::instance.Get()) {
        replay->replayState = ReplayState::NONE;
        replay->TotalFrames = replay->GetTotalFrames();
    }
}

void RaceManager::CreateGhostVehicle(Transform& racer) {
    // The old ghost goes even if the new lap proves too short, so such a call leaves no ghost.
    if (GameObject* previous = activeGhostCar.Get()) Destroy(previous);
    GhostVehicle* lap = racer.GetGameObject().GetComponent<GhostVehicle>();
    // A lap of fewer than two steps has nothing to show: its ghost would go at its first step.
    if (!lap || lap->vehicleState.size() < 2) return;
    // The ghost sets off where its lap was recorded from, not from the world's origin.
    const Vector3 position = lap->vehicleState[0].Position;
    const Quaternion rotation = lap->vehicleState[0].Rotation;
    GameObject* copy = Instantiate(racer.GetGameObject(), position, rotation);
    copy->SetName("Ghost");
    // The rules recognise the player by the "Player" tag, so a copy that kept it would pass for a
    // second player.
    copy->SetTag("Untagged");
    activeGhostCar = copy;
    ChangeLayer(copy->GetTransform(), "IgnoreCollision");
    ChangeMaterial(copy->GetTransform());
    DisableRacerInput(*copy);
    if (GhostVehicle* ghost = copy->GetComponent<GhostVehicle>()) {
        // The lap must be handed over before the ghost starts.
        ghost->TakeLap(*lap);
        ghost->StartGhost();
    }
}

}  // namespace redline

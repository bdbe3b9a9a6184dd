/*
 * Keeps one racer's race record: laps, clocks, best lap, checkpoints, and whether it is finished,
 * knocked out, going the wrong way or in need of a respawn. At the start it collects the route
 * nodes and the checkpoints that matter for the race type. Each frame then moves the node progress
 * and clocks on and checks the racer's heading and attitude, while trigger volumes drive laps and
 * checkpoints. A lap counts only once the frame work has seen the last route node reached, and
 * finishing or a lap knockout has the rank manager refresh the places before they are used.
 */
#include "track/statistics.h"

#include <cmath>
#include <optional>

#include "camera_audio/sound_manager.h"
#include "control/input_manager.h"
#include "control/opponent_control.h"
#include "control/player_control.h"
#include "platform/core/engine.h"
#include "platform/math/number_text.h"
#include "platform/physics/collider.h"
#include "platform/storage/prefs.h"
#include "race/race_manager.h"
#include "race/racer_vehicle.h"
#include "race_ui/race_ui.h"
#include "replay/ghost_vehicle.h"
#include "replay/replay_manager.h"
#include "track/progress_tracker.h"
#include "track/rank_manager.h"

namespace redline {
namespace {

// Seconds of wrong-way driving before the warning shows.
constexpr float kWrongwayWarningDelay = 1.0f;
// Yaw difference to the look-ahead target, degrees, that counts as the wrong way. The band is not
// centred on 180.
constexpr float kWrongwayMinAngle = 120.0f;
constexpr float kWrongwayMaxAngle = 230.0f;
// Metres per second below which a racer never counts as going the wrong way.
constexpr float kWrongwayMinSpeed = 5.0f;
// Roll, degrees, between which a vehicle counts as flipped.
constexpr float kFlippedMinRoll = 80.0f;
constexpr float kFlippedMaxRoll = 280.0f;
// Seconds a racer must stay flipped, or keep being flagged as going the wrong way where that
// forces a respawn, before it is put back.
constexpr float kReviveDelay = 5.0f;
// Tangent of a roll (about 75 degrees) short of the flipped band: a vehicle surely rolled less
// than this either way is upright without working out its roll.
constexpr float kSurelyUprightTangent = 3.7f;

// Takes a pointer to member, so callers can name a clip without first checking that a sound
// manager exists; without one nothing plays.
void PlayDefaultSound(std::shared_ptr<AudioClip> SoundManager::DefaultSounds::*clip) {
    if (SoundManager* sound = SoundManager::instance.Get())
        sound->PlayDefaultSound(sound->defaultSounds.*clip);
}

}  // namespace

// The three setup steps use the race manager unchecked, so a scene without one disables this
// component before they run.
void Statistics::OnStart() {
    if (!RaceManager::instance) {
        SetEnabled(false);
        return;
    }
    FindPath();
    FindCheckpoints();
    Initialize();
}

void Statistics::FindPath() {
    RaceManager& race = *RaceManager::instance;
    path.clear();
    if (race.pathContainer) {
        // The container itself comes back among its descendants' transforms and is left out, since
        // it is not a node of the route.
        for (Transform* node :
             race.pathContainer->GetGameObject().GetComponentsInChildren<Transform>(true))
            if (node != race.pathContainer.Get()) path.push_back(node);
    }
    passednodes.assign(path.size(), false);
    // Gives a respawn somewhere to go before the first node has been passed.
    if (!path.empty()) lastPassedNode = path.front();
}

// Keeps only the checkpoints of the kind the race type uses. In other race types the list stays
// empty, and EnterTriggerVolume then ignores every checkpoint volume it is given.
void Statistics::FindCheckpoints() {
    RaceManager& race = *RaceManager::instance;
    checkpoints.clear();
    passedcheckpoints.clear();
    if (!race.checkpointContainer) return;
    std::optional<CheckpointType> kept;
    if (race._raceType == RaceType::SpeedTrap) kept = CheckpointType::Speedtrap;
    if (race._raceType == RaceType::Checkpoints) kept = CheckpointType::TimeCheckpoint;
    if (!kept) return;
    for (Checkpoint* c :
         race.checkpointContainer->GetGameObject().GetComponentsInChildren<Checkpoint>())
        if (c->checkpointType == *kept) checkpoints.push_back(&c->GetTransform());
    passedcheckpoints.assign(checkpoints.size(), false);
}

// Sets the lap clock to its limit in the race types that have one. Laps count from 1, so the lap
// number is the lap being ridden, not the laps completed.
void Statistics::Initialize() {
    RaceManager& race = *RaceManager::instance;
    lap = 1;
    if (race._raceType == RaceType::Checkpoints) lapTimeCounter = race.initialCheckpointTime;
    if (race._raceType == RaceType::Elimination) lapTimeCounter = race.eliminationTime;
    if (race._raceType == RaceType::Drift && race.timeLimit) lapTimeCounter = race.driftTimeLimit;
    infiniteLaps = race._raceType == RaceType::TimeTrial;
}

// The order matters: GetPath updates the node that a respawn uses, and CheckForWrongway sets the
// flag that CheckForRespawn reads.
void Statistics::OnFrame() {
    if (!RaceManager::instance) return;
    GetPath();
    CalculateRaceTimes();
    CheckForWrongway();
    CheckForRespawn();
}

// Progress is taken from the look-ahead target, not from the racer. At most one node is registered
// per frame, and only the next one in order, so cutting to a later node gains nothing.
void Statistics::GetPath() {
    if (path.empty() || !target) return;
    const size_t k = static_cast<size_t>(currentNodeNumber);
    if (k < path.size() && path[k] &&
        Vector3::Distance(target->Position(), path[k]->Position()) <= registerDistance) {
        ++currentNodeNumber;
        passednodes[k] = true;
        // The target runs ahead of the racer, so the node before the one just reached is recorded
        // as passed. With 10 nodes, reaching node 4 records node 3, and reaching node 0 records
        // node 9.
        lastPassedNode = path[k == 0 ? path.size() - 1 : k - 1];
    }
    // The last node's flag is enough, because nodes are taken strictly in turn and the last cannot
    // be reached before the others.
    passedAllNodes = passednodes.back();
    if (currentNodeNumber >= static_cast<int32_t>(path.size())) currentNodeNumber = 0;
}

// Clocks run only between the start and the racer's finish or knockout, but the texts are
// formatted every frame, so they also show the starting values and any time added. A count-down
// that reaches zero knocks the racer out in a checkpoint race and finishes a drift race; in other
// race types nothing happens here.
void Statistics::CalculateRaceTimes() {
    RaceManager& race = *RaceManager::instance;
    const float dt = Time::Delta();
    if (race.raceStarted && !knockedOut && !finishedRace) {
        if (race.timerType == TimerType::CountUp) {
            lapTimeCounter += dt;
        } else {
            lapTimeCounter -= dt;
            if (lapTimeCounter <= 0) {
                if (race._raceType == RaceType::Checkpoints) {
                    // Setting the flag stops this racer's clock, so the time limit cannot knock it
                    // out a second time on the next frame.
                    knockedOut = true;
                    race.KnockoutRacer(*this);
                } else if (race._raceType == RaceType::Drift && !knockedOut && !finishedRace) {
                    FinishRace();
                }
            }
        }
        totalTimeCounter += dt;
    }
    RaceManager::FormatTime(lapTimeCounter, currentLapTime);
    RaceManager::FormatTime(totalTimeCounter, totalRaceTime);
}

void Statistics::CheckForWrongway() {
    // Reads the timer as the previous frame left it, so the warning goes on and off one frame
    // after the timer does.
    goingWrongway = wrongwayTimer >= kWrongwayWarningDelay;
    const Transform* ahead = target.Get();
    if (!ahead) return;
    // Facing the target's way within a quarter turn is never in the band (it starts at 120
    // degrees either way round): the racers nearly always are, and that needs no angles.
    if (Quaternion::HeadingsSurelyWithinQuarterTurn(ahead->Rotation(), GetTransform().Rotation())) {
        wrongwayTimer = 0;
        return;
    }
    // The difference is not wrapped, and the band allows for that: yaws of 350 and 10 give 340,
    // outside the band, though the headings are only 20 degrees apart. Yaws of 200 and 20 give
    // 180, which is inside.
    const float a = std::fabs(ahead->Yaw() - GetTransform().Yaw());
    const bool facingBack = a >= kWrongwayMinAngle && a <= kWrongwayMaxAngle;
    // Both conditions must hold without a break. One frame below the speed limit or outside the
    // band starts the second again from 0, so a brief spin does not raise the warning.
    if (facingBack && RacerBodySpeed(GetGameObject()) >= kWrongwayMinSpeed)
        wrongwayTimer += Time::Delta();
    else
        wrongwayTimer = 0;
}

void Statistics::CheckForRespawn() {
    if (finishedRace && knockedOut) return;
    // A replay puts every racer where it was recorded, step by step: its jumps (back to the
    // start on each loop, or to wherever a rewind lands) are not a racer lost off the track, and
    // a respawn would only fight the recording.
    if (const ReplayManager* replay = ReplayManager::instance.Get();
        replay && replay->replayState == ReplayState::Playing) {
        reviveTimer = 0;
        return;
    }
    // Leaving the track is tested first; when that has already respawned the racer, the flip check
    // is skipped for this frame.
    if (CheckForEscape()) return;
    RaceManager& race = *RaceManager::instance;
    const Quaternion& rotation = GetTransform().LocalRotation();
    bool flipped = false;
    if (!rotation.RollSurelyWithin(kSurelyUprightTangent)) {
        const float roll = rotation.Roll();
        // Roll is read on a 0 to 360 scale, so the band means more than 80 degrees to either side:
        // 350 is a lean of 10 degrees and passes as upright, while 100 and 260 both count as
        // flipped.
        flipped = roll > kFlippedMinRoll && roll < kFlippedMaxRoll;
    }
    // Both causes share one timer, which returns to 0 as soon as neither holds. As the wrong-way
    // flag itself takes a second to appear, a forced respawn comes after about six seconds of
    // driving the wrong way.
    if (!flipped && !(race.forceWrongwayRespawn && goingWrongway)) {
        reviveTimer = 0;
        return;
    }
    reviveTimer += Time::Delta();
    if (reviveTimer >= kReviveDelay) {
        race.RespawnRacer(&GetTransform(), lastPassedNode.Get(),
                          RaceManager::kRespawnIgnoreCollisionTime);
        reviveTimer = 0;
    }
}

// Returns true when it has respawned the racer. Before the start it does nothing, so time on the
// grid does not count as time off the track. Without a progress tracker the distance from the
// route stays 0 and only the terrain test can trigger.
bool Statistics::CheckForEscape() {
    RaceManager& race = *RaceManager::instance;
    if (!race.raceStarted) return false;
    // The progress point runs along the route beside the racer: what is left of the way to it,
    // across the route, is the racer's distance from the route.
    float fromRoute = 0;
    if (const auto* tracker = GetComponent<ProgressTracker>()) {
        const Vector3 away = GetTransform().Position() - tracker->progressPoint.position;
        const Vector3 along = tracker->progressPoint.direction.Normalized();
        // Removing the part that lies along the route leaves the sideways distance: 6 m across and
        // 3 m behind the point gives 6, not 6.7.
        fromRoute = (away - along * Vector3::Dot(away, along)).Magnitude();
    }
    // Read before the update overwrites it, so the hint appears at the moment the player leaves
    // the track, ahead of the respawn itself, and not on every frame spent outside.
    const bool wasOffTrack = offTrack_.OffTrack();
    const bool respawn = offTrack_.Update(GetTransform().Position(), fromRoute, Time::Delta());
    if (offTrack_.OffTrack() && !wasOffTrack && IsPlayer() && !toldRespawn_) {
        toldRespawn_ = true;
        if (race.showRaceInfoMessages) ShowRaceInfo(RespawnHint(), 3);
    }
    if (!respawn) return false;
    race.RespawnRacer(&GetTransform(), lastPassedNode.Get(), RaceManager::kRespawnIgnoreCollisionTime);
    reviveTimer = 0;
    return true;
}

// Names the controller button only when the racer's own control is set to the Xbox controller;
// otherwise it names the keyboard key. Without an input manager the hint has no binding.
std::string Statistics::RespawnHint() const {
    const InputManager* bindings = InputManager::instance.Get();
    if (!bindings) return "Respawn";
    const auto* control = GetComponent<PlayerControl>();
    if (control && control->inputController == InputController::XboxController)
        return "Respawn: " + bindings->xboxControllerInput.respawnButton;
    return "Respawn: " + std::string(EnumName(bindings->keyboardInput.respawnKey));
}

void Statistics::OnTriggerEnter(Collider& other) {
    EnterTriggerVolume(other.GetGameObject());
}

// The finish line counts only after the last route node, so crossing it at the start or driving
// back and forth over it adds no laps. A volume may be both finish line and checkpoint, as the
// first test does not return.
void Statistics::EnterTriggerVolume(GameObject& volume) {
    if (volume.CompareTag("FinishLine") || volume.CompareTag("Finish")) {
        if (passedAllNodes) NewLap();
    }
    Checkpoint* checkpointHit = volume.GetComponent<Checkpoint>();
    if (!checkpointHit) return;
    for (size_t c = 0; c < checkpoints.size(); ++c) {
        if (checkpoints[c] != &volume.GetTransform()) continue;
        // Each checkpoint counts once until NewLap clears the flags.
        if (!passedcheckpoints[c]) {
            passedcheckpoints[c] = true;
            RegisterCheckpoint(checkpointHit->checkpointType, checkpointHit->timeToAdd);
        }
        return;
    }
}

// Closes the lap just ridden and opens the next. The lap time is stored and compared with the best
// before the clock is reset, and the node and checkpoint flags are cleared so that the new lap has
// to earn them again.
void Statistics::NewLap() {
    if (finishedRace || knockedOut) return;
    RaceManager* race = RaceManager::instance.Get();
    if (!race) return;
    prevLapTime = currentLapTime;
    prevLapCounter = lapTimeCounter;
    CheckForBestTime();
    passednodes.assign(passednodes.size(), false);
    passedcheckpoints.assign(passedcheckpoints.size(), false);

    ++lap;
    if (!infiniteLaps) {
        // With three laps in all, the first crossing makes lap 2, the second makes lap 3 and shows
        // the message, and the third makes lap 4, which finishes the race.
        if (lap == race->totalLaps && IsPlayer() && race->showRaceInfoMessages)
            ShowRaceInfo("Final Lap!", 2);
        if (lap > race->totalLaps && !knockedOut && !finishedRace) FinishRace();
    }
    // A count-down clock carries on from lap to lap, since it holds the time left and not the time
    // of one lap.
    if (race->timerType != TimerType::CountDown) lapTimeCounter = 0;

    if (race->_raceType == RaceType::LapKnockout && RankManager::instance) {
        // Placed by where everyone is as this racer crosses the line, not half a second ago.
        RankManager::instance->UpdateRanksNow();
        // The racer in second-to-last place closes the round, as only the last is still to come:
        // with five racers left, the one crossing in fourth place knocks out the fifth.
        if (rank == RankManager::instance->currentRacers - 1) {
            Statistics* last = race->GetLastPlace();
            if (last && !last->finishedRace) race->KnockoutRacer(*last);
        }
    }
}

// A best lap of 0 means none has been set, and only a clock that counts up gives a lap time.
bool Statistics::HasBestLap() const {
    const RaceManager* race = RaceManager::instance.Get();
    return bestLapCounter > 0 && race && race->timerType == TimerType::CountUp;
}

// Runs from NewLap while lapTimeCounter and prevLapCounter still hold the same finished lap. A
// best of 62 s is replaced by a lap of 60.5 s, which also becomes the ghost; a lap of 63 s leaves
// both as they were.
void Statistics::CheckForBestTime() {
    if (bestLapCounter == 0) {
        bestLapCounter = lapTimeCounter;
        bestLapTime = RaceManager::FormatTime(bestLapCounter);
        GhostVehicleLogic(true, false);
    } else if (bestLapCounter > prevLapCounter) {
        bestLapCounter = prevLapCounter;
        bestLapTime = RaceManager::FormatTime(bestLapCounter);
        GhostVehicleLogic(false, true);
    } else if (bestLapCounter < prevLapCounter) {
        GhostVehicleLogic(false, false);
    } else if (GhostVehicle* ghost = GetComponent<GhostVehicle>()) {
        // An equal lap keeps the ghost on the road, but the next lap is recorded afresh.
        ghost->ClearValues();
    }
    if (IsPlayer()) SaveBestTime();
}

// The ghost's values are cached after a first or better lap, and taken from the cache after a
// slower one. This comes before the ghost vehicle is created, and clearing comes last, ready for
// the next lap.
void Statistics::GhostVehicleLogic(bool firstLap, bool beatLastLap) {
    RaceManager* race = RaceManager::instance.Get();
    GhostVehicle* ghost = GetComponent<GhostVehicle>();
    if (!race || !race->enableGhostVehicle || !ghost) return;
    if (firstLap || beatLastLap)
        ghost->CacheValues();
    else
        ghost->UseCachedValues();
    race->CreateGhostVehicle(GetTransform());
    ghost->ClearValues();
}

void Statistics::SaveBestTime() {
    // Only a lap clock that counts up times a lap: a count-down clock holds the time left, and a
    // lap of no time at all was never ridden.
    const RaceManager* race = RaceManager::instance.Get();
    if (!race || race->timerType != TimerType::CountUp || !(lapTimeCounter > 0)) return;
    const std::string& scene = Engine::Current().ActiveScene().Name();
    // The best time is kept per scene, as text and as a number; the number is the one compared.
    const std::string textKey = "BestTime" + scene;
    const std::string floatKey = "BestTimeFloat" + scene;
    const bool messages = RaceManager::instance && RaceManager::instance->showRaceInfoMessages;
    if (!Prefs::HasKey(floatKey)) {
        Prefs::SetString(textKey, RaceManager::FormatTime(lapTimeCounter));
        Prefs::SetFloat(floatKey, std::fabs(lapTimeCounter));
        if (messages) ShowRaceInfo("New best time!", 2);
    }
    // After a first save the stored time equals this lap's, so the strict comparison does not save
    // or announce it twice.
    if (Prefs::GetFloat(floatKey) > lapTimeCounter) {
        Prefs::SetString(textKey, RaceManager::FormatTime(lapTimeCounter));
        Prefs::SetFloat(floatKey, lapTimeCounter);
        if (messages) ShowRaceInfo("New best time!", 2);
    }
}

// The effect on the clock or the speed sum applies to every racer, while sounds and messages are
// for the player alone. A time checkpoint turns 12 s left into 22 s with its default of 10.
void Statistics::RegisterCheckpoint(CheckpointType type, float timeAdd) {
    if (finishedRace || knockedOut) return;
    RaceManager* race = RaceManager::instance.Get();
    if (!race) return;
    const bool messages = IsPlayer() && race->showRaceInfoMessages;
    if (type == CheckpointType::TimeCheckpoint) {
        ++checkpoint;
        lapTimeCounter += timeAdd;
        if (!IsPlayer()) return;
        PlayDefaultSound(&SoundManager::DefaultSounds::checkpointSound);
        if (messages) ShowRaceInfo("+ " + RaceManager::FormatTime(timeAdd), 1);
    } else if (race->_raceType == RaceType::SpeedTrap) {
        const float trapSpeed = VehicleCurrentSpeed(GetGameObject());
        // Speeds add up over the whole race: traps taken at 80 and 95 give 175, the figure
        // RankManager sorts by in this race type.
        speedRecord += trapSpeed;
        if (!IsPlayer()) return;
        PlayDefaultSound(&SoundManager::DefaultSounds::speedTrapSound);
        if (messages) ShowRaceInfo("+ " + FormatFloat(trapSpeed) + " mph", 1);
    }
}

void Statistics::FinishRace() {
    if (finishedRace) return;
    // Set before the ranks are refreshed, because the tracker then reports 100 percent for this
    // racer. It also makes a second call return at once.
    finishedRace = true;
    RaceManager* race = RaceManager::instance.Get();
    if (!race) return;
    // The place paid is the place at the line.
    if (RankManager* ranks = RankManager::instance.Get()) ranks->UpdateRanksNow();
    if (IsPlayer()) race->EndRace(rank);
    if (race->continueAfterFinish)
        AIMode();
    else
        race->DisableRacerInput(GetGameObject());
}

// Hands a player's racer to the computer driver, reusing a driver component it already has and
// adding one otherwise. A racer without player control is left alone.
void Statistics::AIMode() {
    PlayerControl* player = GetComponent<PlayerControl>();
    if (!player) return;
    player->SetEnabled(false);
    if (OpponentControl* opponent = GetComponent<OpponentControl>())
        opponent->SetEnabled(true);
    else
        GetGameObject().AddComponent<OpponentControl>();
}

// The reverse of AIMode: it does nothing unless the racer has a computer driver to switch off.
void Statistics::PlayerMode() {
    OpponentControl* opponent = GetComponent<OpponentControl>();
    if (!opponent) return;
    opponent->SetEnabled(false);
    if (PlayerControl* player = GetComponent<PlayerControl>())
        player->SetEnabled(true);
    else
        GetGameObject().AddComponent<PlayerControl>();
}

// Without a race UI the message is dropped.
void Statistics::ShowRaceInfo(const std::string& info, float time) const {
    if (RaceUI* ui = RaceUI::instance.Get()) ui->ShowRaceInfo(info, time, Color::White());
}

void Statistics::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("racerDetails", racerDetails);
    v("rank", rank);
    v("lap", lap);
    v("checkpoint", checkpoint);
    v("currentLapTime", currentLapTime);
    v("prevLapTime", prevLapTime);
    v("totalRaceTime", totalRaceTime);
    v("bestLapTime", bestLapTime);
    v("lapTimeCounter", lapTimeCounter);
    v("totalTimeCounter", totalTimeCounter);
    v("prevLapCounter", prevLapCounter);
    v("bestLapCounter", bestLapCounter);
    v("registerDistance", registerDistance);
    v("reviveTimer", reviveTimer);
    v("wrongwayTimer", wrongwayTimer);
    v("lastPassedNode", lastPassedNode);
    v("target", target);
    v("currentNodeNumber", currentNodeNumber);
    v("path", path);
    // passednodes and passedcheckpoints are rebuilt at the racer's first frame; a list of bools
    // has no addressable elements to reflect.
    v("checkpoints", checkpoints);
    v("finishedRace", finishedRace);
    v("knockedOut", knockedOut);
    v("goingWrongway", goingWrongway);
    v("passedAllNodes", passedAllNodes);
    v("infiniteLaps", infiniteLaps);
    v("speedRecord", speedRecord);
}

}  // namespace redline

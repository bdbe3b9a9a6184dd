#pragma once
// RaceManager: the one controller of a race scene, reached through `instance`. It owns the race
// settings, builds the starting grid, runs the countdown and the race state machine, pauses and
// resumes, puts crashed or lost racers back on the track, applies the rules of each race type
// (knock-outs, eliminations), ends the race and pays the rewards.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "control/ai_difficulty.h"
#include "platform/core/behaviour.h"
#include "platform/core/transform.h"
#include "race/race_enums.h"
#include "race/race_rewards.h"

namespace redline {

class Material;
class Shader;
class Statistics;
class TextAsset;

class RaceManager : public Behaviour {
    REDLINE_COMPONENT(RaceManager)

    /// The race manager of the loaded scene; set when it is created.
    static inline Ref<RaceManager> instance;

    AiDifficulty aiDifficulty = AiDifficulty::Custom;
    RaceType _raceType = RaceType::Circuit;
    RaceState _raceState = RaceState::StartingGrid;
    PlayerSpawnPosition _playerSpawnPosition = PlayerSpawnPosition::Randomized;
    AISpawnType _aiSpawnType = AISpawnType::Randomized;
    TimerType timerType = TimerType::CountUp;
    int32_t totalLaps = 3;
    /// Racers on the grid, the player included.
    int32_t totalRacers = 4;
    /// The player's grid slot, 1-based.
    int32_t playerStartRank = 4;
    int32_t countdownFrom = 3;
    int32_t currentCountdownTime = 0;
    /// Seconds between the start of the countdown routine and its first tick.
    float countdownDelay = 3;
    /// Seconds left in the current countdown second.
    float countdownTimer = 1;
    /// Seconds on each racer's clock at the start of a checkpoints race.
    float initialCheckpointTime = 10;
    /// Seconds of a timed drift race.
    float driftTimeLimit = 60;
    /// Seconds between eliminations.
    float eliminationTime = 30;
    /// Seconds left until the next elimination.
    float eliminationCounter = 0;
    /// Opacity given to ghost materials, 0..1.
    float ghostAlpha = 0.3f;
    float goldDriftPoints = 10000;
    float silverDriftPoints = 5000;
    float bronzeDriftPoints = 1000;
    /// Parent of the route nodes; carries the route.
    Ref<Transform> pathContainer;
    /// Parent of the grid slots; its first descendant is slot 1.
    Ref<Transform> spawnpointContainer;
    Ref<Transform> checkpointContainer;
    Ref<Transform> timeTrialStartPoint;
    // Object templates.
    Ref<GameObject> playerCar;
    Ref<GameObject> playerPointer;
    Ref<GameObject> opponentPointer;
    Ref<GameObject> racerName;
    /// The ghost currently driving.
    Ref<GameObject> activeGhostCar;
    std::vector<Ref<GameObject>> opponentCars;
    /// The grid slots in order.
    std::vector<Ref<Transform>> spawnpoints;
    /// Rewards by finishing position (entry 0 for the winner).
    std::vector<RaceRewards> raceRewards;
    /// Names not yet given to opponents.
    std::vector<std::string> opponentNamesList;
    /// Racers still in an elimination race.
    std::vector<Ref<Statistics>> eliminationList;
    std::shared_ptr<TextAsset> opponentNames;
    /// Reader over the names resource's text.
    std::istringstream nameReader;
    std::string playerName = "You";
    std::shared_ptr<Shader> ghostShader;
    std::shared_ptr<Material> ghostMaterial;
    bool startCountdown = false;
    bool continueAfterFinish = true;
    bool showRacerNames = true;
    bool showRacerPointers = true;
    bool showRaceInfoMessages = true;
    bool forceWrongwayRespawn = false;
    bool raceStarted = false;
    bool raceCompleted = false;
    bool loadRacePreferences = false;
    bool allowDuplicateRacers = false;
    bool assignAiRacerNames = true;
    bool assignPlayerName = true;
    bool enableGhostVehicle = true;
    bool useGhostMaterial = false;
    bool enableReplay = true;
    bool autoStartReplay = false;
    bool showStartingGrid = false;
    bool timeTrialAutoDrive = true;
    bool timeLimit = false;

    // ---- race flow ------------------------------------------------------------------------

    /// Turns every route node to face the next one, the last facing the first.
    void ConfigureNodes();
    /// The countdown; it waits in game time. The caller starts it.
    Routine Countdown(float delay);
    /// Releases the racers: vehicles become controllable, recording starts, the clocks run.
    void StartRace();
    /// Every change of `_raceState` goes through here; it refreshes the interface panels.
    void SwitchRaceState(RaceState state);
    /// Pause toggle through the engine's time scale. Ignored on the grid, once knocked out and
    /// once completed.
    void PauseRace();
    /// Puts `racer` back on `node`, passing through other racers for `ignoreCollisionTime`
    /// seconds. Ignored before the start signal.
    void RespawnRacer(Transform* racer, Transform* node, float ignoreCollisionTime);
    /// Seconds a respawned racer spends on "IgnoreCollision", whoever asks for the respawn.
    static constexpr float kRespawnIgnoreCollisionTime = 3.0f;
    Routine Respawn(Ref<Transform> racer, Ref<Transform> node, float ignoreCollisionTime);
    /// Puts every descendant of `racer` (not the racer itself) on the named layer.
    void ChangeLayer(Transform& racer, std::string_view LayerName);
    /// Makes a vehicle see-through.
    void ChangeMaterial(Transform& racer);
    /// Takes the racer's drivers off and marks it finished; the vehicle is left alone.
    void DisableRacerInput(GameObject& racer);
    /// Minutes, seconds and hundredths as "00:00:00"; negative parts carry a minus sign.
    static std::string FormatTime(float time);
    /// The same text written into `text`, reusing its characters (no string made).
    static void FormatTime(float time, std::string& text);

    // ---- starting grid --------------------------------------------------------------------

    /// Spawns the player and the opponents on the grid, then starts the countdown (or waits for
    /// the starting-grid panel).
    void SpawnRacers();
    /// Names, name tags, pointers and difficulty of the spawned racers.
    void SetRacerPreferences();
    /// Fills `opponentNamesList` from the "RacerNames" text resource.
    void LoadRacerNames();
    /// `stringValue` with every occurrence of `toRemove` removed.
    static std::string ReplaceString(std::string stringValue, std::string_view toRemove);

    // ---- race types and end of race -------------------------------------------------------

    void KnockoutRacer(Statistics& racer);
    /// The racer in the last rank slot of those still racing; null when there is none.
    Statistics* GetLastPlace();
    /// Every frame of an elimination race: counts down and eliminates the last racer.
    void CalculateEliminationTime();
    /// Drops knocked-out racers from `eliminationList`; a player left alone finishes.
    void AllOpponentsEliminated();
    /// The player finished in position `rank`.
    void EndRace(int rank);
    Routine EndRaceRoutine();
    /// Pays the reward of finishing position `pos` (1-based).
    void CalculateRaceRewards(int pos);
    void AutoStartReplay();
    /// Copies the player's vehicle as the ghost of the best lap.
    void CreateGhostVehicle(Transform& racer);

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void AdjustSettingsToRaceType();
    bool RouteIsRaceable() const;
    void ClampGridSettings();
    GameObject* SpawnOpponent(const Transform& slot);
    GameObject* PickOpponentTemplate();
    GameObject* SpawnPlayer(const Transform& slot);
    void PrepareOpponent(Statistics& racer);
    void PreparePlayer(Statistics& racer);
    void StopReplayRecording();

    bool refusedOpponents_ = false;
};

}  // namespace redline

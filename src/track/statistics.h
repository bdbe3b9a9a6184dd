#pragma once
// Statistics: a racer's scorecard and referee. It keeps the racer's name, position, laps,
// checkpoints and clocks, counts a lap only when the whole route was driven, registers checkpoints
// and speed traps, watches for wrong-way driving, a flipped vehicle and a racer who has left the
// track for good (out of the world, or far beyond the barriers), saves the player's best
// lap per track, and hands the racer between the player and the computer driver.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"
#include "track/checkpoint.h"
#include "track/off_track_watch.h"

namespace redline {

class Statistics : public Behaviour {
    REDLINE_COMPONENT(Statistics)

    /// Set on each vehicle template; the racer name is replaced at spawn.
    struct RacerDetails {
        std::string racerName;
        std::string vehicleName;

        void Fields(FieldVisitor& v) {
            v("racerName", racerName);
            v("vehicleName", vehicleName);
        }
    };

    RacerDetails racerDetails;
    /// Current position, 1 = leading; written by the ranking (0 until the first ranking).
    int32_t rank = 0;
    /// The lap being driven, 1-based once the race is set up.
    int32_t lap = 0;
    /// Time checkpoints passed, over all laps.
    int32_t checkpoint = 0;
    std::string currentLapTime;
    std::string prevLapTime;
    std::string totalRaceTime;
    std::string bestLapTime;
    /// Lap clock, seconds: counts up, or in count-down races the racer's remaining time.
    float lapTimeCounter = 0;
    /// Seconds since the start signal.
    float totalTimeCounter = 0;
    float prevLapCounter = 0;
    /// Best lap in seconds; 0 means none yet.
    float bestLapCounter = 0;
    /// Metres within which the look-ahead target takes a route node.
    float registerDistance = 10;
    /// Seconds the racer has needed a respawn (flipped, or forced wrong-way).
    float reviveTimer = 0;
    /// Seconds the racer has been driving the wrong way.
    float wrongwayTimer = 0;
    /// The route node a respawn puts the racer on.
    Ref<Transform> lastPassedNode;
    /// The look-ahead target, set by the racer's ProgressTracker.
    Ref<Transform> target;
    /// Index of the next route node to pass.
    int32_t currentNodeNumber = 0;
    std::vector<Ref<Transform>> path;
    std::vector<bool> passednodes;
    std::vector<Ref<Transform>> checkpoints;
    std::vector<bool> passedcheckpoints;
    bool finishedRace = false;
    bool knockedOut = false;
    bool goingWrongway = false;
    bool passedAllNodes = false;
    bool infiniteLaps = false;
    /// Sum of the speeds measured at speed traps, in the vehicles' display unit.
    float speedRecord = 0;

    void FinishRace();
    /// Hands the racer to the computer driver.
    void AIMode();
    /// Hands the racer back to the player.
    void PlayerMode();
    void RegisterCheckpoint(CheckpointType type, float timeAdd);
    void NewLap();
    void CheckForBestTime();
    /// Whether `bestLapTime` is the time of a lap: only where the lap clock counts up from zero.
    /// Count-down races (checkpoints, elimination) run it down as the time left, which is no lap.
    bool HasBestLap() const;
    void GhostVehicleLogic(bool firstLap, bool beatLastLap);
    void FindPath();
    void FindCheckpoints();
    void Initialize();
    void GetPath();
    void CalculateRaceTimes();
    void CheckForWrongway();
    void CheckForRespawn();

    /// What entering a trigger volume means for the racer: a finish line counts a lap once the
    /// route was driven, a checkpoint counts once per lap.
    void EnterTriggerVolume(GameObject& volume);

    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;

private:
    /// Puts back a racer who has left the track for good (fallen out of the world, or far beyond
    /// the barriers); true when it asked for the respawn.
    bool CheckForEscape();
    /// "Respawn: " and the player's respawn key or button.
    std::string RespawnHint() const;
    void SaveBestTime();
    void ShowRaceInfo(const std::string& info, float time) const;
    bool IsPlayer() const { return CompareTag("Player"); }

    OffTrackWatch offTrack_;
    /// The player has been told how to respawn.
    bool toldRespawn_ = false;
};

}  // namespace redline

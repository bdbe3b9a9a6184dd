#pragma once
// RankManager: orders the racers still in the race by how much of it each has covered (by the
// speed-trap sum in a speed-trap race) and twice a second writes each racer's position into its
// statistics. In a drift race the position is a medal grade from the racer's drift points.

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace redline {

class ProgressTracker;

class RankManager : public Behaviour {
    REDLINE_COMPONENT(RankManager)

    /// One rank slot.
    struct Ranker {
        Ref<GameObject> racer;
        /// The racer's completion, less a tie-break of at most 0.01 from its last rank.
        float raceCompletion = 0;
        /// The racer's accumulated speed-trap speed.
        float speedRecord = 0;

        /// Orders two slots by speed record in a speed-trap race, by completion otherwise:
        /// negative when x is smaller, 0 when equal, positive when larger.
        static int Compare(const Ranker& x, const Ranker& y);

        void Fields(FieldVisitor& v) {
            v("racer", racer);
            v("raceCompletion", raceCompletion);
            v("speedRecord", speedRecord);
        }
    };

    /// The most racers a race can rank.
    static constexpr int kMaxRacers = 100;

    /// The scene's rank manager; set when it is created.
    static inline Ref<RankManager> instance;

    /// The rank slots, best first after every sort; trimmed to the racers at the first refresh.
    std::vector<Ranker> racerRanks = std::vector<Ranker>(kMaxRacers);
    /// The trackers of the racers still in the race, in the order they were first found.
    std::vector<Ref<ProgressTracker>> racerStats;
    /// Racers in the scene, knocked out or not.
    int32_t totalRacers = 0;
    /// Racers still in the race.
    int32_t currentRacers = 0;

    /// Rebuilds the ranking lists from the racers present.
    void RefreshRacerCount();
    /// Writes each ranked racer's position into its statistics.
    void SetCarRank();
    /// Ranks the racers on their completion as it stands now and writes their positions, without
    /// waiting for the next scheduled update: a racer crossing the line is placed by where
    /// everyone is at that moment.
    void UpdateRanksNow();

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override { instance = this; }
    void OnStart() override;
    void OnFrame() override;

private:
    Routine RankSchedule();
    void FillSlots();
    void SortSlots();
};

using Ranker = RankManager::Ranker;

}  // namespace redline

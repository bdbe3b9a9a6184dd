/*
 * Turns each tracker's completion, or a racer's speed-trap sum, into a place. Every frame the
 * figures are copied into the rank slots and the slots are sorted, while places are written to the
 * racers only on the timed schedule or on demand. RefreshRacerCount has to run first, since the
 * loops that fill and read the slots stop at the count it sets.
 */
#include "track/rank_manager.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "race/drift_point_controller.h"
#include "race/race_manager.h"
#include "track/progress_tracker.h"
#include "track/statistics.h"

namespace redline {
namespace {

constexpr double kFirstRankDelay = 0.1;
constexpr double kRankInterval = 0.5;
// The tie-break: a rank of r lowers the sorted completion by r / 10000.
constexpr float kRankTieBreak = 10000.0f;

// Grades are tested from gold down and each limit is inclusive; several racers can hold the same
// grade at once.
int DriftMedalRank(float points, const RaceManager& race) {
    if (points >= race.goldDriftPoints) return 1;
    if (points >= race.silverDriftPoints) return 2;
    if (points >= race.bronzeDriftPoints) return 3;
    return 4;
}

int CompareFloats(float x, float y) { return x < y ? -1 : (x > y ? 1 : 0); }

}  // namespace

int RankManager::Ranker::Compare(const Ranker& x, const Ranker& y) {
    const RaceManager* race = RaceManager::instance.Get();
    if (race && race->_raceType == RaceType::SpeedTrap)
        return CompareFloats(x.speedRecord, y.speedRecord);
    return CompareFloats(x.raceCompletion, y.raceCompletion);
}

void RankManager::OnStart() { StartRoutine(RankSchedule()); }

Routine RankManager::RankSchedule() {
    co_await WaitSeconds(kFirstRankDelay);
    for (;;) {
        SetCarRank();
        co_await WaitSeconds(kRankInterval);
    }
}

// Adds trackers not yet listed and removes those of knocked-out racers, leaving the others in
// their order. Racers without a tracker count in totalRacers but not in currentRacers. The slots
// only shrink here: 100 become 6 with six racers in the scene.
void RankManager::RefreshRacerCount() {
    const std::vector<Statistics*> all = FindAll<Statistics>();
    totalRacers = static_cast<int32_t>(all.size());
    for (Statistics* stats : all) {
        ProgressTracker* tracker = stats->GetComponent<ProgressTracker>();
        if (!tracker) continue;
        auto found = std::find(racerStats.begin(), racerStats.end(), Ref<ProgressTracker>(tracker));
        if (stats->knockedOut) {
            if (found != racerStats.end()) racerStats.erase(found);
        } else if (found == racerStats.end()) {
            racerStats.push_back(tracker);
        }
    }
    if (racerRanks.size() > all.size()) racerRanks.resize(all.size());
    currentRacers = static_cast<int32_t>(racerStats.size());
}

void RankManager::OnFrame() {
    FillSlots();
    SortSlots();
}

// Completions are recomputed before the slots copy them, and the slots are sorted before places
// are read off; in another order a racer would be placed on old figures.
void RankManager::UpdateRanksNow() {
    for (const Ref<ProgressTracker>& tracker : racerStats)
        if (tracker) tracker->UpdateRaceCompletion();
    FillSlots();
    SortSlots();
    SetCarRank();
}

void RankManager::FillSlots() {
    for (int32_t slot = 0; slot < currentRacers; ++slot) {
        if (static_cast<size_t>(slot) >= racerRanks.size() ||
            static_cast<size_t>(slot) >= racerStats.size())
            break;
        ProgressTracker* tracker = racerStats[slot].Get();
        if (!tracker) continue;
        Ranker& r = racerRanks[slot];
        Statistics* stats = tracker->GetComponent<Statistics>();
        r.racer = &tracker->GetGameObject();
        // Completion has two decimals, so for ranks below 100 the tie-break settles only equal
        // figures: two finishers at 100 with ranks 1 and 2 sort as 99.9999 and 99.9998 and keep
        // their order.
        r.raceCompletion =
            tracker->raceCompletion - (stats ? static_cast<float>(stats->rank) / kRankTieBreak : 0);
        r.speedRecord = stats ? stats->speedRecord : 0;
    }
}

void RankManager::SortSlots() {
    std::sort(racerRanks.begin(), racerRanks.end(),
              [](const Ranker& x, const Ranker& y) { return Ranker::Compare(x, y) < 0; });
    // The sort is ascending, so the reversal puts the largest figure in slot 0, which SetCarRank
    // turns into rank 1.
    std::reverse(racerRanks.begin(), racerRanks.end());
}

void RankManager::SetCarRank() {
    const RaceManager* race = RaceManager::instance.Get();
    const bool drift = race && race->_raceType == RaceType::Drift;
    for (int32_t slot = 0; slot < currentRacers && static_cast<size_t>(slot) < racerRanks.size();
         ++slot) {
        GameObject* racer = racerRanks[slot].racer.Get();
        Statistics* stats = racer ? racer->GetComponent<Statistics>() : nullptr;
        if (!stats) continue;
        if (!drift) {
            stats->rank = slot + 1;
            continue;
        }
        const DriftPointController* scorer = racer->GetComponent<DriftPointController>();
        // A racer without a scorer is graded on 0 points.
        stats->rank = DriftMedalRank(scorer ? scorer->totalDriftPoints : 0, *race);
    }
}

void RankManager::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("racerRanks", racerRanks);
    v("racerStats", racerStats);
    v("totalRacers", totalRacers);
    v("currentRacers", currentRacers);
}

}  // namespace redline

/*
 * Ties the race's racers to the replay records by index and switches the state to recording.
 */
#include "replay/replay_manager.h"

#include "track/statistics.h"

namespace redline {

void ReplayManager::GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) {
    // The list only shrinks here: 100 records and 8 racers leave 8.
    if (racers.size() > allRacers.size()) racers.resize(allRacers.size());
    for (size_t i = 0; i < racers.size(); ++i)
        racers[i].racer = allRacers[i] ? &allRacers[i]->GetTransform() : nullptr;
    replayState = ReplayState::Recording;
}

void ReplayManager::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("replayState", replayState);
    v("racers", racers);
    v("TotalFrames", TotalFrames);
}

}  // namespace redline

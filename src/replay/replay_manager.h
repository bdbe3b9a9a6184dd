#pragma once
// ReplayManager: records every racer's state each physics step and plays the race back. It sits
// on the race manager's object and is reached through `instance`. So far it knows its racers and
// its state; the recording and playback come with the replay work.

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"

namespace redline {

class Statistics;

REDLINE_ENUM(ReplayState, Recording = 0, Playing = 1, NONE = 2)

class ReplayManager : public Behaviour {
    REDLINE_COMPONENT(ReplayManager)

    /// One recorded racer.
    struct Racer {
        Ref<Transform> racer;

        void Fields(FieldVisitor& v) { v("racer", racer); }
    };

    /// The replay manager of the loaded race scene; empty when the scene has none.
    static inline Ref<ReplayManager> instance;

    ReplayState replayState = ReplayState::NONE;
    /// One record per racer; trimmed to the number of racers when recording starts.
    std::vector<Racer> racers = std::vector<Racer>(100);
    /// Number of recorded steps, set when recording stops.
    int32_t TotalFrames = 0;
    /// How far the playback is, 0..1.
    float ReplayPercent = 0;

    /// Takes the racers to record and starts recording.
    void GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers);
    /// Number of recorded steps so far.
    int GetTotalFrames() const { return 0; }

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override {
        instance = this;
        replayState = ReplayState::NONE;
    }
};

}  // namespace redline

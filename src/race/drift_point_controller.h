#pragma once
// DriftPointController: turns a car's drifts into points in a drift race. So far it carries the
// banked total that the ranking reads; the scoring comes with the drift work.

#include "platform/core/behaviour.h"

namespace redline {

class DriftPointController : public Behaviour {
    REDLINE_COMPONENT(DriftPointController)

    /// Banked points of the race.
    float totalDriftPoints = 0;

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("totalDriftPoints", totalDriftPoints);
    }
};

}  // namespace redline

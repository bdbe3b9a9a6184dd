#pragma once
// GhostVehicle: records the player's lap in a time trial and drives the see-through copy of the
// best lap. So far it carries its flags and the lap hand-over operations; recording and playback
// come with the ghost work.

#include "platform/core/behaviour.h"

namespace redline {

class GhostVehicle : public Behaviour {
    REDLINE_COMPONENT(GhostVehicle)

    /// Record the current lap at every physics step.
    bool record = false;
    /// Play at every physics step (this object is a ghost).
    bool play = false;

    /// Keeps the lap just recorded as the one a ghost replays.
    void CacheValues() {}
    /// Takes the kept lap back as the one to replay.
    void UseCachedValues() {}
    /// Empties the lap being recorded.
    void ClearValues() {}

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("record", record);
        v("play", play);
    }
};

}  // namespace redline

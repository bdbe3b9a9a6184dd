#pragma once
// RacerName: the floating name tag over an opponent: its position, name and distance, shown
// while racing when the racer is near and in front of the player (by default only the racer
// directly ahead in the standings). The race manager sets `target` and calls Initialize().

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"
#include "platform/core/enum_names.h"
#include "platform/math/vector3.h"

namespace redline {

class Statistics;
class TextMesh;

class RacerName : public Behaviour {
    REDLINE_COMPONENT(RacerName)

    REDLINE_NESTED_ENUM(DisplayMode, OnlyRankAhead = 0, AlwaysDisplay = 1)

    DisplayMode displayMode = DisplayMode::OnlyRankAhead;
    /// The racer this tag labels.
    Ref<Transform> target;
    Ref<Statistics> target_stats;
    Ref<TextMesh> racerPosition;
    Ref<TextMesh> racerName;
    Ref<TextMesh> racerDistance;
    /// From the racer's origin to the tag, metres.
    Vector3 positionOffset{0, 1.5f, 0.5f};
    /// The tag shows within this many metres of the player.
    float visibleDistance = 30;
    Ref<GameObject> player;

    /// Puts the tag above its racer and makes it ride with it.
    void Initialize();

    void Fields(FieldVisitor& v) override;

protected:
    void OnFrame() override;
};

}  // namespace redline

#pragma once
// SpawnpointContainer: marks the object whose descendants are the grid slots, first descendant
// first. Its values are for the track author; the race takes the slots from the hierarchy.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/core/field.h"
#include "platform/math/color.h"

namespace redline {

class SpawnpointContainer : public Component {
    REDLINE_COMPONENT(SpawnpointContainer)

    std::vector<Ref<Transform>> spawnpoints;
    Color spawnpointColor = Color(1, 0, 0, 0.5f);

    void Fields(FieldVisitor& v) override {
        v("spawnpoints", spawnpoints);
        v("spawnpointColor", spawnpointColor);
    }
};

}  // namespace redline

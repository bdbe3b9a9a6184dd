#pragma once
// Brakezone: a trigger volume before a hard bend. Computer drivers inside it hold their speed to
// `targetSpeed`.

#include "platform/core/component.h"
#include "platform/core/field.h"

namespace redline {

class Brakezone : public Component {
    REDLINE_COMPONENT(Brakezone)

    /// Speed kept inside the zone, in the vehicles' display unit.
    float targetSpeed = 50;

    void Fields(FieldVisitor& v) override { v("targetSpeed", targetSpeed); }
};

}  // namespace redline

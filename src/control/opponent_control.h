#pragma once
// OpponentControl: the computer driver of a racer. So far it only keeps its difficulty; the
// driving itself comes with the computer driver's own work.

#include "control/ai_difficulty.h"
#include "platform/core/behaviour.h"

namespace redline {

class OpponentControl : public Behaviour {
    REDLINE_COMPONENT(OpponentControl)

    AiDifficulty difficulty = AiDifficulty::Meduim;

    /// Applies a difficulty preset; `Custom` changes nothing, not even the stored difficulty.
    void SetDifficulty(AiDifficulty _difficulty);

    void Fields(FieldVisitor& v) override;
};

}  // namespace redline

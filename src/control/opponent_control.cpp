#include "control/opponent_control.h"

namespace redline {

void OpponentControl::SetDifficulty(AiDifficulty _difficulty) {
    if (_difficulty == AiDifficulty::Custom) return;
    difficulty = _difficulty;
}

void OpponentControl::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("difficulty", difficulty);
}

}  // namespace redline

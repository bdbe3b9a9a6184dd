/*
 * Appends hook entries to one function-local static journal, which keeps growing until a caller
 * clears it.
 */
#include "support/recorder.h"

#include "platform/core/game_object.h"

namespace redline::test {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Recorder::Note(const std::string& hook) const {
    Journal().push_back((label.empty() ? Name() : label) + "." + hook);
}

}  // namespace redline::test

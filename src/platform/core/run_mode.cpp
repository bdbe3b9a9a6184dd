/*
 * Holds one process-wide flag that reads as headless until SetHeadless changes it.
 */
#include "platform/core/run_mode.h"

namespace redline {
namespace {

bool& Headless() {
    static bool headless = true;
    return headless;
}

}  // namespace

bool RunMode::IsHeadless() { return Headless(); }
void RunMode::SetHeadless(bool headless) { Headless() = headless; }

}  // namespace redline

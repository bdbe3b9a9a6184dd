/*
 * Answers time queries from the current engine's TimeState, which is looked up on each call rather
 * than kept here.
 */
#include "platform/core/time.h"

#include "platform/core/engine.h"

namespace redline {
namespace {
TimeState& T() { return Engine::Current().TimeValues(); }
}  // namespace

float Time::Delta() { return T().delta; }
float Time::UnscaledDelta() { return T().unscaledDelta; }
float Time::FixedDelta() { return T().fixedDelta; }
void Time::SetFixedDelta(float seconds) {
    // A zero or negative step is ignored and the old length stays.
    if (seconds > 0) T().fixedDelta = seconds;
}
float Time::Scale() { return T().scale; }
void Time::SetScale(float scale) { T().scale = scale < 0 ? 0 : scale; }
// While inPhysicsStep is set, this reads the fixed clock instead of the frame clock.
double Time::Now() {
    const TimeState& t = T();
    return t.inPhysicsStep ? t.fixedNow : t.now;
}
double Time::Realtime() { return T().realtime; }
uint64_t Time::FrameCount() { return T().frameCount; }
bool Time::InPhysicsStep() { return T().inPhysicsStep; }

}  // namespace redline

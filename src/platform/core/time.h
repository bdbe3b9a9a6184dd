#pragma once
// Game time. Read through the static functions; the engine that is ticking owns the values.

#include <cstdint>

namespace redline {

class Time {
public:
    /// Seconds of scaled game time this frame (the fixed step inside physics steps).
    static float Delta();
    /// Unscaled seconds this frame.
    static float UnscaledDelta();
    /// The physics step length, 0.02 s unless changed.
    static float FixedDelta();
    static void SetFixedDelta(float seconds);
    /// Multiplier of game time: 0 pauses, 1 is normal speed.
    static float Scale();
    static void SetScale(float scale);
    /// Game time since the engine started (scaled), in seconds.
    static double Now();
    /// Real time since the engine started (unscaled), in seconds. Headless runs advance it by
    /// their fixed frame time, so it is repeatable too.
    static double Realtime();
    static uint64_t FrameCount();
    /// True while physics steps run (Delta() then answers FixedDelta()).
    static bool InPhysicsStep();
};

struct TimeState {
    float delta = 0;
    float unscaledDelta = 0;
    float fixedDelta = 0.02f;
    float scale = 1;
    /// A frame's scaled time is capped so a stall doesn't turn into hundreds of physics steps.
    float maxDelta = 0.1f;
    double now = 0;
    double fixedNow = 0;
    double realtime = 0;
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;
};

}  // namespace redline

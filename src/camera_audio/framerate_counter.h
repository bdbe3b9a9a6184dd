#pragma once
// FramerateCounter: writes the frames per second into the text label on its object, every
// `updateInterval` seconds, in green (above 30), yellow (20 to 30) or red (below 20).
//
// Frames are counted on the real frame time, so the readout keeps showing how fast the game
// draws while it is paused (a paused frame has no game time to divide by). A frame that took no
// measurable time at all is not counted, and an interval without a counted frame keeps the
// previous readout.

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/math/color.h"

namespace redline {

class Text;

class FramerateCounter : public Behaviour {
    REDLINE_COMPONENT(FramerateCounter)

    /// Seconds between readouts.
    float updateInterval = 0.5f;
    Ref<Text> fpsText;
    /// Frames per second summed over the counted frames of this interval.
    float accum = 0;
    int32_t frames = 0;
    /// Seconds left until the next readout.
    float timeleft = 0;
    /// Colour of the last readout.
    Color color = Color::White();

    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace redline

/*
 * Averages the rates of the single frames (1 / frame time) over an interval, then writes the mean
 * to the label and starts again. This is not frames divided by time: frames of 0.01 s and 0.04 s
 * give (100 + 25) / 2 = 62.5, not 40.
 */
#include "camera_audio/framerate_counter.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace redline {

void FramerateCounter::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("updateInterval", updateInterval);
    v("fpsText", fpsText);
    v("accum", accum);
    v("frames", frames);
    v("timeleft", timeleft);
    v("color", color);
}

void FramerateCounter::OnStart() {
    fpsText = GetComponent<Text>();
    timeleft = updateInterval;
}

void FramerateCounter::OnFrame() {
    const float dt = Time::UnscaledDelta();
    timeleft -= dt;
    if (dt > 0) {
        accum += 1.0f / dt;
        ++frames;
    }
    if (timeleft > 0) return;
    timeleft = updateInterval;
    // The timer is already restarted here, so an interval without counted frames waits a full new
    // one and the division below never sees zero.
    if (frames == 0) return;
    // To a thousandth: a steady 60 frames a second reads 59.99999 through the float frame time.
    const float fps = std::round(accum / static_cast<float>(frames) * 1000.0f) / 1000.0f;
    accum = 0;
    frames = 0;
    if (fps > 30)
        color = Color::Green();
    else if (fps > 20 && fps < 30)
        color = Color::Yellow();
    else if (fps < 20)
        color = Color::Red();
    if (Text* label = fpsText.Get()) {
        label->text = std::to_string(static_cast<int64_t>(std::trunc(fps))) + " FPS";
        label->color = color;
    }
}

}  // namespace redline

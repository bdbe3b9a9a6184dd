#pragma once
// TextAlpha: makes a label blink: while it is enabled and has text its alpha bounces between 0
// and 1 at `fadeSpeed` per second of real time, so it keeps blinking while the game is paused.

#include "platform/core/behaviour.h"

namespace redline {

class Text;

class TextAlpha : public Behaviour {
    REDLINE_COMPONENT(TextAlpha)

    /// Alpha units per second (2: one fade from 1 to 0 takes 0.5 s).
    float fadeSpeed = 2;
    Ref<Text> text;

    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace redline

#pragma once
// Clips made in code for tests of anything that plays sound.

#include <memory>

#include "platform/audio/audio_clip.h"

namespace redline::test {

/// A mono sine tone of `hertz` lasting `seconds`, peak `amplitude` (0..1), at 44100 Hz.
std::shared_ptr<AudioClip> ToneClip(float seconds, float hertz = 440, float amplitude = 0.5f);
/// A silent mono clip of `seconds` at 1000 Hz (cheap; for timing only).
std::shared_ptr<AudioClip> SilentClip(float seconds);

}  // namespace redline::test

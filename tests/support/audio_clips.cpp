/*
 * Computes mono clips sample by sample and hands them to AudioClip::Create, so sound tests need no
 * audio files.
 */
#include "support/audio_clips.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace redline::test {

std::shared_ptr<AudioClip> ToneClip(float seconds, float hertz, float amplitude) {
    constexpr int kRate = 44100;
    // Rounded, so that a product just under a whole number does not lose a sample; 0.5 s gives
    // 22050.
    std::vector<float> samples(static_cast<size_t>(std::lround(seconds * kRate)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hertz *
                                                             static_cast<double>(i) / kRate));
    return AudioClip::Create("tone", samples, 1, kRate);
}

std::shared_ptr<AudioClip> SilentClip(float seconds) {
    std::vector<float> samples(static_cast<size_t>(std::lround(seconds * 1000)), 0.0f);
    return AudioClip::Create("silence", samples, 1, 1000);
}

}  // namespace redline::test

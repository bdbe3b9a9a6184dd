// The short cues of a race and the menus: clean tones and bells that cut through engine noise
// without being harsh.

#include <cmath>

#include "race_sounds.h"
#include "synth.h"

namespace {

using namespace synth;

/// A struck bell: inharmonic partials, each dying away faster than the one below it.
void AddBell(Samples& out, double start, double freq, double level, double decay) {
    const double ratios[] = {1.0, 2.0, 2.76, 5.40};
    const double levels[] = {1.0, 0.45, 0.3, 0.12};
    const int first = static_cast<int>(start * kRate);
    for (int i = first; i < static_cast<int>(out.size()); ++i) {
        const double t = static_cast<double>(i - first) / kRate;
        const double attack = std::min(1.0, t / 0.002);
        double v = 0;
        for (int k = 0; k < 4; ++k)
            v += levels[k] * std::exp(-t * (k + 1) / decay) *
                 std::sin(2 * kPi * freq * ratios[k] * t);
        out[i] += level * attack * v;
    }
}

/// A plain beep: a sine with its octave, a quick attack and a short tail.
Samples Beep(double freq, double seconds) {
    Samples out(static_cast<size_t>((seconds + 0.15) * kRate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env =
            std::min(1.0, t / 0.004) * (t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.03));
        out[i] = env * (std::sin(2 * kPi * freq * t) + 0.25 * std::sin(4 * kPi * freq * t));
    }
    Normalise(out, 0.8);
    return out;
}

Samples Checkpoint() {
    Samples out(kRate);
    AddBell(out, 0.0, 1046.5, 0.8, 0.35);   // C6
    AddBell(out, 0.09, 1568.0, 0.8, 0.45);  // G6
    Normalise(out, 0.8);
    return out;
}

/// A flash-gun whine rising to a ding.
Samples SpeedTrap() {
    Samples out(static_cast<size_t>(0.9 * kRate));
    double phase = 0;
    for (int i = 0; i < static_cast<int>(0.16 * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2 * kPi * (700 + 2600 * t / 0.16) / kRate;
        out[i] = 0.35 * std::sin(phase) * std::sin(kPi * t / 0.16);
    }
    AddBell(out, 0.15, 2093.0, 0.7, 0.3);  // C7
    Normalise(out, 0.8);
    return out;
}

/// A soft tick for menu buttons.
Samples Button() {
    Samples out(static_cast<size_t>(0.06 * kRate));
    Noise noise(5);
    BandPass body(2600, 3);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = std::exp(-t / 0.008) *
                 (0.6 * std::sin(2 * kPi * 1800 * t) + body.Process(noise.Next()));
    }
    Normalise(out, 0.6);
    return out;
}

/// A rising major arpeggio of bells with a shimmer on top.
Samples Unlock() {
    Samples out(static_cast<size_t>(1.6 * kRate));
    const double notes[] = {523.25, 659.25, 783.99, 1046.5, 1318.5};  // C5 E5 G5 C6 E6
    for (int k = 0; k < 5; ++k) AddBell(out, 0.08 * k, notes[k], k == 4 ? 1.0 : 0.7, 0.5);
    Noise noise(9);
    BandPass shimmer(7000, 2);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (t > 0.3) out[i] += 0.25 * std::exp(-(t - 0.3) / 0.4) * shimmer.Process(noise.Next());
    }
    Normalise(out, 0.8);
    return out;
}

}  // namespace

bool WriteRaceCues(const std::filesystem::path& dir) {
    bool ok = WriteWav(dir / "countdown.wav", Beep(880, 0.18));
    ok = WriteWav(dir / "start.wav", Beep(1760, 0.55)) && ok;
    ok = WriteWav(dir / "checkpoint.wav", Checkpoint()) && ok;
    ok = WriteWav(dir / "speed_trap.wav", SpeedTrap()) && ok;
    ok = WriteWav(dir / "button.wav", Button()) && ok;
    ok = WriteWav(dir / "unlock.wav", Unlock()) && ok;
    return ok;
}

// Generates the sounds committed under resources/audio/: the motorbike's and the car's engines,
// the nitro and skid loops and crash clips, the race and menu cues, and the music. Run after
// changing a recipe:
//
//   build/default/tools/make_sounds resources/audio
//
// Every sound is made from a fixed seed, so a run reproduces the committed WAV files exactly (the
// Ogg music differs only in its stream serial number, which the encoder picks at random). Loops
// are seamless: periodic parts repeat a whole number of times per loop, and filtered noise is
// rendered over a longer stretch and cross-faded onto itself.

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "race_sounds.h"
#include "synth.h"

namespace {

using namespace synth;

/// Runs a filter over the loop twice and keeps the second lap, so its state carries across the
/// seam and the loop stays click-free.
template <class Filter>
void FilterLoop(Samples& s, Filter& filter) {
    for (double v : s) filter.Process(v);
    for (double& v : s) v = filter.Process(v);
}

/// What makes one engine's loop: its firing order and the pipes that ring after each pulse.
struct EngineRecipe {
    int crankCycles;  ///< whole crank cycles in the one-second loop
    int cylinders;
    double cylinderStrength[8];
    struct Mode {
        double freq, decay, level;
    } modes[5];
    double roarCentre;   ///< intake roar band (Hz)
    double whineHarmonic;  ///< cam-chain or gear whine, as a multiple of the crank cycle rate
    uint64_t seed;
};

/// An inline four at 3600 rpm: four exhaust pulses per crank cycle, 120 a second at pitch 1, so
/// the sweep to pitch 2 through each gear climbs to a 7200 rpm howl. Each pulse rings the
/// header pipes' resonances; the four cylinders differ a little and every firing a little more,
/// as real combustion does, which gives the growl under the howl. Intake roar swells with each
/// pulse and a faint cam-chain whine rides on top.
constexpr EngineRecipe kInlineFour{30, 4, {1.0, 0.93, 0.97, 0.9},
                                   {{190, 0.0060, 0.7}, {410, 0.0042, 1.0}, {780, 0.0026, 0.75},
                                    {1520, 0.0014, 0.45}, {3050, 0.0007, 0.2}},
                                   1300, 24, 7};

/// The car's cross-plane V8 at 1800 rpm: eight pulses per crank cycle, again 120 a second at
/// pitch 1, but the uneven firing of the two banks gives the burble, and the longer, wider
/// pipes ring lower and longer.
constexpr EngineRecipe kCrossPlaneV8{15, 8, {1.0, 0.78, 0.95, 0.7, 0.92, 0.82, 1.0, 0.74},
                                     {{95, 0.0095, 0.9}, {230, 0.0062, 1.0}, {470, 0.0036, 0.6},
                                      {960, 0.0018, 0.3}, {1900, 0.0009, 0.12}},
                                     700, 16, 19};

/// The loop is one second: a whole number of crank cycles, and everything that rings on past the
/// end wraps round to the start.
Samples EngineLoop(const EngineRecipe& recipe) {
    const int length = kRate;
    const int kCycles = recipe.crankCycles, kCylinders = recipe.cylinders;
    const int kPulses = kCycles * kCylinders;
    const double pulseSpacing = static_cast<double>(length) / kPulses;
    Noise noise(recipe.seed);
    const double* cylinder = recipe.cylinderStrength;

    Samples out(length, 0.0);
    const int ring = static_cast<int>(0.03 * kRate);
    for (int k = 0; k < kPulses; ++k) {
        const double strength = cylinder[k % kCylinders] * (0.9 + 0.1 * noise.Next());
        // Half a spacing in, so the seam falls in a pulse's tail rather than on its attack.
        const double start = (k + 0.5) * pulseSpacing + 0.00015 * kRate * noise.Next();
        const double tone = 1 + 0.03 * noise.Next();  // hotter and cooler firings
        for (int n = 0; n < ring; ++n) {
            const double t = n / static_cast<double>(kRate);
            const double attack = 1 - std::exp(-t / 0.0002);
            double v = 0;
            for (const EngineRecipe::Mode& m : recipe.modes)
                v += m.level * std::exp(-t / m.decay) * std::sin(2 * kPi * m.freq * tone * t);
            const int at = (static_cast<int>(std::lround(start)) + n + length) % length;
            out[at] += strength * attack * v;
        }
    }
    // Intake roar, swelling with every pulse.
    BandPass roarBand(recipe.roarCentre, 0.8);
    Samples roar = SeamlessLoop(length, kRate / 10, [&](int n) {
        Samples r(n);
        for (double& v : r) v = roarBand.Process(noise.Next());
        return r;
    });
    for (int n = 0; n < length; ++n) {
        const double swell = 0.5 + 0.5 * std::cos(2 * kPi * (n / pulseSpacing - 0.6));
        out[n] += 0.22 * roar[n] * (0.35 + 0.65 * swell * swell * swell);
        out[n] += 0.04 * std::sin(2 * kPi * recipe.whineHarmonic * kCycles * n /
                                  static_cast<double>(length));
    }
    LowPass soften(6000);
    FilterLoop(out, soften);
    Normalise(out, 1.0);
    // A touch of saturation: the exhaust's rasp.
    for (double& v : out) v = std::tanh(1.6 * v) / std::tanh(1.6);
    Normalise(out, 0.8);
    return out;
}

/// The nitro burn: a roaring rush of broadband noise with a slow flutter.
Samples NitroLoop() {
    const int length = 2 * kRate;
    Noise noise(11);
    BandPass low(260, 0.6), mid(900, 0.5), high(2600, 0.9);
    Samples out = SeamlessLoop(length, kRate / 4, [&](int n) {
        Samples s(n);
        for (int i = 0; i < n; ++i) {
            const double x = noise.Next();
            const double flutter = 0.8 + 0.2 * std::sin(2 * kPi * 7 * i / kRate);
            s[i] = flutter * (1.0 * low.Process(x) + 0.7 * mid.Process(x) + 0.35 * high.Process(x));
        }
        return s;
    });
    Normalise(out, 0.7);
    return out;
}

/// Tyre squeal: noise through two narrow resonances that wander a little, like rubber
/// stick-slipping on asphalt.
Samples SkidLoop() {
    const int length = 2 * kRate;
    Noise noise(23);
    BandPass squeal(1150, 18), overtone(2350, 22), body(420, 2);
    Samples out = SeamlessLoop(length, kRate / 4, [&](int n) {
        Samples s(n);
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double wander = std::sin(2 * kPi * 1.3 * t) + 0.5 * std::sin(2 * kPi * 3.1 * t);
            squeal.Set(1150 + 60 * wander, 18);
            overtone.Set(2350 + 110 * wander, 22);
            const double x = noise.Next();
            s[i] = squeal.Process(x) + 0.5 * overtone.Process(x) + 0.15 * body.Process(x);
        }
        return s;
    });
    Normalise(out, 0.7);
    return out;
}

/// An impact: a low body thud, a burst of scraping noise and a few inharmonic metal partials.
Samples Crash(uint64_t seed, double thudFreq, double metal) {
    const int length = kRate;
    Noise noise(seed);
    BandPass scrape(1400 + 400 * noise.Next(), 1.2);
    const double partials[] = {523 * (1 + 0.05 * noise.Next()), 1347 * (1 + 0.05 * noise.Next()),
                               2211 * (1 + 0.05 * noise.Next()), 3170 * (1 + 0.05 * noise.Next())};
    Samples out(length);
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 1.2 * std::exp(-t / 0.09) * std::sin(2 * kPi * thudFreq * t * (1 - 0.3 * t));
        v += 0.9 * std::exp(-t / 0.05) * scrape.Process(noise.Next()) * 4;
        for (int k = 0; k < 4; ++k)
            v += metal * std::exp(-t / (0.25 / (k + 1))) * std::sin(2 * kPi * partials[k] * t) /
                 (k + 1);
        out[i] = v;
    }
    // A click-free start.
    for (int i = 0; i < 64; ++i) out[i] *= i / 64.0;
    Normalise(out, 0.9);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = WriteWav(dir / "engine_loop.wav", EngineLoop(kInlineFour));
    ok = WriteWav(dir / "car_engine_loop.wav", EngineLoop(kCrossPlaneV8)) && ok;
    ok = WriteWav(dir / "nitro_loop.wav", NitroLoop()) && ok;
    ok = WriteWav(dir / "skid_loop.wav", SkidLoop()) && ok;
    ok = WriteWav(dir / "crash_1.wav", Crash(31, 55, 0.35)) && ok;
    ok = WriteWav(dir / "crash_2.wav", Crash(47, 70, 0.6)) && ok;
    ok = WriteWav(dir / "crash_3.wav", Crash(59, 45, 0.2)) && ok;
    ok = WriteRaceCues(dir) && ok;
    ok = WriteMusic(dir) && ok;
    return ok ? 0 : 1;
}

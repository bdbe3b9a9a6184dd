// The engine loop every motorbike plays, swept from pitch 1 to 2 through each gear: it must
// loop without a click, fire like a revving engine (not hum like a tone or thump like an idle)
// and keep its sound where small speakers can play it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

class EngineSoundTest : public EngineTest {
protected:
    /// The loop as floats, played at `pitch` (resampled; two laps so the seam is inside).
    std::vector<double> AtPitch(const AudioClip& clip, double pitch) {
        std::vector<double> out;
        const auto data = clip.Data();
        const size_t n = data.size() / clip.channels;
        auto at = [&](size_t i) { return data[(i % n) * clip.channels] / 32768.0; };
        for (double pos = 0; pos < 2.0 * n; pos += pitch) {
            const size_t i = static_cast<size_t>(pos);
            const double f = pos - i;
            out.push_back(at(i) * (1 - f) + at(i + 1) * f);
        }
        return out;
    }
    /// Normalised autocorrelation of `s` at `lag` samples.
    static double Correlation(const std::vector<double>& s, size_t lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = 0; i + lag < s.size(); ++i) {
            xy += s[i] * s[i + lag];
            xx += s[i] * s[i];
            yy += s[i + lag] * s[i + lag];
        }
        return xy / std::sqrt(xx * yy);
    }
    /// How often the sound repeats its pulse: the first clear peak of the autocorrelation past
    /// 2 ms, as a frequency.
    static double FiringFrequency(const std::vector<double>& s, int rate) {
        std::vector<double> c(rate / 40 + 2);
        for (size_t lag = rate / 500; lag < c.size(); ++lag) c[lag] = Correlation(s, lag);
        for (size_t lag = rate / 500 + 1; lag + 1 < c.size(); ++lag)
            if (c[lag] > 0.5 && c[lag] >= c[lag - 1] && c[lag] >= c[lag + 1])
                return static_cast<double>(rate) / lag;
        return 0;
    }
    /// The share of the energy above `cutoff` Hz (a second-order high-pass).
    static double ShareAbove(const std::vector<double>& s, int rate, double cutoff) {
        const double w = 2 * 3.14159265358979 * cutoff / rate, alpha = std::sin(w) / std::sqrt(2.0);
        const double a0 = 1 + alpha, b0 = (1 + std::cos(w)) / 2 / a0, b1 = -(1 + std::cos(w)) / a0;
        const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0, high = 0, all = 0;
        for (double x : s) {
            const double y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            high += y * y;
            all += x * x;
        }
        return high / all;
    }
};

TEST_F(EngineSoundTest, TheEngineLoopFiresLikeARevvingEngineAcrossPitch1To2) {
    const auto clip = LoadAsset<AudioClip>("audio/engine_loop.wav");
    ASSERT_NE(clip, nullptr);
    const int rate = clip->frequency;
    EXPECT_GE(clip->length, 0.5f);

    const std::vector<double> plain = AtPitch(*clip, 1.0);
    // No click where the loop starts again: the seam is no bigger a step than the sound makes.
    double steps = 0;
    for (size_t i = 1; i < plain.size(); ++i) steps += (plain[i] - plain[i - 1]) * (plain[i] - plain[i - 1]);
    const double typicalStep = std::sqrt(steps / (plain.size() - 1));
    const size_t n = clip->samples;
    EXPECT_LT(std::fabs(plain[n] - plain[n - 1]), 4 * typicalStep);

    for (double pitch : {1.0, 1.5, 2.0}) {
        const std::vector<double> s = AtPitch(*clip, pitch);
        // Firing pulses of a running engine: around 100 to 400 a second.
        const double firing = FiringFrequency(s, rate);
        EXPECT_GT(firing, 80 * pitch) << "pitch " << pitch;
        EXPECT_LT(firing, 260 * pitch) << "pitch " << pitch;
        // Uneven from pulse to pulse, as combustion is: not a pure tone.
        EXPECT_LT(Correlation(s, static_cast<size_t>(rate / firing)), 0.97) << "pitch " << pitch;
        // Most of it above 200 Hz, where phone and laptop speakers still play.
        EXPECT_GT(ShareAbove(s, rate, 200), 0.6) << "pitch " << pitch;
    }
}

}  // namespace
}  // namespace redline::test

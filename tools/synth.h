#pragma once
// Sound-making pieces shared by the asset generators: a seeded noise source, a few filters,
// seamless looping, and the file writers.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace synth {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

/// A small deterministic generator (splitmix64) so the files never depend on the library.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed) {}
    double Next() {  // -1 .. 1
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) / static_cast<double>(1ull << 52) - 1.0;
    }

private:
    uint64_t state_;
};

/// A resonant band-pass (biquad, constant peak gain).
class BandPass {
public:
    BandPass(double centre, double q) { Set(centre, q); }
    void Set(double centre, double q) {
        const double w = 2 * kPi * centre / kRate;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    double Process(double x) {
        const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// One-pole low-pass.
class LowPass {
public:
    explicit LowPass(double cutoff) : k_(1 - std::exp(-2 * kPi * cutoff / kRate)) {}
    double Process(double x) { return y_ += k_ * (x - y_); }

private:
    double k_;
    double y_ = 0;
};

inline void Normalise(Samples& s, double peak) {
    double m = 0;
    for (double v : s) m = std::max(m, std::abs(v));
    if (m > 0)
        for (double& v : s) v *= peak / m;
}

/// Renders `render(n)` over the loop length plus a tail, then folds the tail back over the start
/// with an equal-power cross-fade so the end flows into the beginning.
template <class Render>
Samples SeamlessLoop(int length, int fade, Render render) {
    Samples raw = render(length + fade);
    Samples out(raw.begin() + fade, raw.begin() + fade + length);
    for (int i = 0; i < fade; ++i) {
        const double t = static_cast<double>(i) / fade;
        out[length - fade + i] =
            out[length - fade + i] * std::cos(t * kPi / 2) + raw[i] * std::sin(t * kPi / 2);
    }
    return out;
}

inline bool WriteWav(const std::filesystem::path& file, const Samples& samples) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "make_sounds: cannot write %s: %s\n", file.string().c_str(),
                     sf_strerror(nullptr));
        return false;
    }
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0, 1.0) * 32767));
    const bool ok = sf_write_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size())) ==
                    static_cast<sf_count_t>(pcm.size());
    sf_close(f);
    std::printf("%s: %.2f s\n", file.string().c_str(), static_cast<double>(samples.size()) / kRate);
    return ok;
}

/// Writes interleaved stereo (left, right) as Ogg Vorbis at `quality` (0..1).
inline bool WriteOggStereo(const std::filesystem::path& file, const Samples& left,
                           const Samples& right, double quality = 0.5) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "make_sounds: cannot write %s: %s\n", file.string().c_str(),
                     sf_strerror(nullptr));
        return false;
    }
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    const size_t frames = std::min(left.size(), right.size());
    std::vector<float> interleaved(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = static_cast<float>(std::clamp(left[i], -1.0, 1.0));
        interleaved[2 * i + 1] = static_cast<float>(std::clamp(right[i], -1.0, 1.0));
    }
    // The Vorbis encoder takes its input in small blocks; one huge write overruns it.
    constexpr size_t kBlock = 4096;
    bool ok = true;
    for (size_t at = 0; at < frames && ok; at += kBlock) {
        const auto count = static_cast<sf_count_t>(std::min(kBlock, frames - at));
        ok = sf_writef_float(f, interleaved.data() + 2 * at, count) == count;
    }
    sf_close(f);
    std::printf("%s: %.2f s\n", file.string().c_str(), static_cast<double>(frames) / kRate);
    return ok;
}

}  // namespace synth

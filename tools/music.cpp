// The two race music tracks: synthesised electronic pieces with drums, bass, pads, an arpeggio
// and a lead, arranged in sections (intro, verse, chorus, break, chorus, outro).
//
// Each song is a chord loop of four bars; every bar of the arrangement says which parts play.
// Oscillators are band-limited (PolyBLEP) so high notes stay clean; pads and bass duck a little
// under each kick so the groove breathes.

#include <array>
#include <cmath>
#include <vector>

#include "race_sounds.h"
#include "synth.h"

namespace {

using namespace synth;

double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

/// The PolyBLEP correction that rounds off an oscillator's jump near phase 0.
double PolyBlep(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Saw(double phase, double step) {
    return 2.0 * phase - 1.0 - PolyBlep(phase, step);
}

double Square(double phase, double step) {
    double v = phase < 0.5 ? 1.0 : -1.0;
    v += PolyBlep(phase, step);
    double shifted = phase + 0.5;
    if (shifted >= 1.0) shifted -= 1.0;
    return v - PolyBlep(shifted, step);
}

struct Stereo {
    Samples left;
    Samples right;
    explicit Stereo(size_t n) : left(n, 0.0), right(n, 0.0) {}
    void Add(size_t i, double v, double pan) {  // pan -1 left .. 1 right, equal power
        if (i >= left.size()) return;
        const double a = (pan + 1.0) * kPi / 4.0;
        left[i] += v * std::cos(a);
        right[i] += v * std::sin(a);
    }
};

enum Part : unsigned {
    kKick = 1,
    kSnare = 2,
    kHats = 4,
    kBass = 8,
    kPad = 16,
    kArp = 32,
    kLead = 64,
    kFade = 128,
};

struct Song {
    double bpm;
    /// Four bars of chords: three pad notes each (MIDI), and the bass root (MIDI).
    std::array<std::array<int, 3>, 4> chords;
    std::array<int, 4> bassRoots;
    /// Sixteen steps of the bass rhythm: 1 plays the root, 2 its octave, 0 rests.
    std::array<int, 16> bassPattern;
    /// The lead's motif over two bars of eighths: index into the chord's notes an octave up
    /// (0..2, 3 = the next chord note above), or -1 to hold / rest.
    std::array<int, 16> leadMotif;
    std::vector<unsigned> bars;
    uint64_t seed;
};

class Arranger {
public:
    explicit Arranger(const Song& song)
        : song_(song),
          beat_(60.0 / song.bpm),
          bar_(4 * beat_),
          out_(static_cast<size_t>((song.bars.size() * 4 * beat_ + 3.0) * kRate)),
          noise_(song.seed),
          duck_(out_.left.size(), 1.0) {}

    Stereo Render() {
        // Kicks first: the other parts duck under them.
        for (size_t b = 0; b < song_.bars.size(); ++b)
            if (song_.bars[b] & kKick)
                for (int beat = 0; beat < 4; ++beat) Kick(BarStart(b) + beat * beat_);
        for (size_t b = 0; b < song_.bars.size(); ++b) {
            const unsigned parts = song_.bars[b];
            const size_t chord = b % 4;
            const double start = BarStart(b);
            if (parts & kSnare) {
                Snare(start + beat_, 0.55);
                Snare(start + 3 * beat_, 0.55);
                if (b % 4 == 3) Snare(start + 3.75 * beat_, 0.3);  // a pickup into the next phrase
            }
            if (parts & kHats)
                for (int s = 0; s < 8; ++s) Hat(start + s * beat_ / 2, s % 2 ? 0.22 : 0.12, s == 7);
            if (parts & kBass)
                for (int s = 0; s < 16; ++s)
                    if (int kind = song_.bassPattern[s])
                        Bass(start + s * beat_ / 4, song_.bassRoots[chord] + (kind == 2 ? 12 : 0),
                             beat_ / 4 * 0.9);
            if (parts & kPad)
                for (int note : song_.chords[chord]) Pad(start, bar_, note);
            if (parts & kArp) Arpeggio(start, song_.chords[chord]);
            if (parts & kLead) Lead(start, song_.chords[chord], b % 2);
        }
        Echo();
        Master();
        return std::move(out_);
    }

private:
    double BarStart(size_t bar) const { return static_cast<double>(bar) * bar_; }
    size_t At(double seconds) const { return static_cast<size_t>(seconds * kRate); }

    /// How loud the song is at this bar's position: fades over the bars marked kFade.
    double BarLevel(double seconds) const {
        const size_t bar = std::min(song_.bars.size() - 1, static_cast<size_t>(seconds / bar_));
        if (!(song_.bars[bar] & kFade)) return 1.0;
        size_t firstFade = bar;
        while (firstFade > 0 && (song_.bars[firstFade - 1] & kFade)) --firstFade;
        const double fadeLength = (song_.bars.size() - firstFade) * bar_;
        return std::max(0.0, 1.0 - (seconds - firstFade * bar_) / fadeLength);
    }

    void Kick(double when) {
        const size_t first = At(when);
        double phase = 0;
        for (size_t i = 0; i < At(0.45); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double freq = 45 + 110 * std::exp(-t / 0.035);
            phase += 2 * kPi * freq / kRate;
            const double click = std::exp(-t / 0.002) * 0.3;
            out_.Add(first + i, 0.9 * std::exp(-t / 0.16) * std::sin(phase) + click, 0);
            if (first + i < duck_.size())
                duck_[first + i] = std::min(duck_[first + i], 1.0 - 0.45 * std::exp(-t / 0.12));
        }
    }

    void Snare(double when, double level) {
        const size_t first = At(when);
        BandPass crack(1900, 0.7);
        for (size_t i = 0; i < At(0.3); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double v = 1.6 * std::exp(-t / 0.09) * crack.Process(noise_.Next()) +
                             0.5 * std::exp(-t / 0.04) * std::sin(2 * kPi * 185 * t);
            out_.Add(first + i, level * v, 0.05);
        }
    }

    void Hat(double when, double level, bool open) {
        const size_t first = At(when);
        LowPass body(6000);
        const double decay = open ? 0.09 : 0.025;
        for (size_t i = 0; i < At(open ? 0.3 : 0.08); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double x = noise_.Next();
            out_.Add(first + i, level * std::exp(-t / decay) * (x - body.Process(x)), 0.3);
        }
    }

    void Bass(double when, int note, double length) {
        const size_t first = At(when);
        const double freq = MidiToHz(note);
        const double step = freq / kRate;
        double phase = 0;
        double filtered = 0;
        for (size_t i = 0; i < At(length + 0.02); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double cutoff = 180 + 1400 * std::exp(-t / 0.06);
            const double k = 1 - std::exp(-2 * kPi * cutoff / kRate);
            const double raw = 0.7 * Saw(phase, step) + 0.6 * std::sin(2 * kPi * phase);
            filtered += k * (raw - filtered);
            const double env =
                std::min(1.0, t / 0.003) * (t < length ? 1.0 : std::exp(-(t - length) / 0.005));
            const size_t n = first + i;
            out_.Add(n, 0.42 * env * filtered * Duck(n), 0);
            phase += step;
            if (phase >= 1) phase -= 1;
        }
    }

    void Pad(double when, double length, int note) {
        const size_t first = At(when);
        const double cents[] = {-8, 0, 8};
        const double pans[] = {-0.7, 0, 0.7};
        for (int v = 0; v < 3; ++v) {
            const double freq = MidiToHz(note + cents[v] / 100.0);
            const double step = freq / kRate;
            double phase = std::fmod(0.37 * (v + 1) + note * 0.13, 1.0);
            LowPass a(1300), b(1300);
            for (size_t i = 0; i < At(length + 0.4); ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double env =
                    std::min(1.0, t / 0.3) * (t < length ? 1.0 : std::exp(-(t - length) / 0.12));
                const double x = b.Process(a.Process(Saw(phase, step)));
                const size_t n = first + i;
                out_.Add(n, 0.07 * env * x * Duck(n), pans[v]);
                phase += step;
                if (phase >= 1) phase -= 1;
            }
        }
    }

    void Arpeggio(double start, const std::array<int, 3>& chord) {
        // Up through the chord over two octaves, one note a sixteenth.
        for (int s = 0; s < 16; ++s) {
            const int note = chord[s % 3] + 12 * (1 + (s / 3) % 2);
            Pluck(start + s * beat_ / 4, note, 0.085, 0.16, s % 2 ? 0.35 : -0.35, true);
        }
    }

    void Lead(double start, const std::array<int, 3>& chord, size_t half) {
        for (int s = 0; s < 8; ++s) {
            const int index = song_.leadMotif[half * 8 + s];
            if (index < 0) continue;
            int held = 1;  // the note lasts until the next one in the motif
            while (s + held < 8 && song_.leadMotif[half * 8 + s + held] < 0) ++held;
            const int note = index == 3 ? chord[0] + 36 : chord[index] + 24;
            Pluck(start + s * beat_ / 2, note, held * beat_ / 2 * 0.95, 0.2, 0.1, false);
        }
    }

    /// A short synth note: square (bright) or saw with a vibrato, decaying, low-passed.
    void Pluck(double when, int note, double length, double level, double pan, bool square) {
        const size_t first = At(when);
        const double freq = MidiToHz(note);
        LowPass tone(square ? 2800 : 4200);
        double phase = 0;
        for (size_t i = 0; i < At(length + 0.08); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double vibrato =
                square ? 0 : 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.2);
            const double step = freq * (1 + vibrato) / kRate;
            const double env = std::min(1.0, t / 0.004) *
                               (square ? std::exp(-t / 0.09) : 0.6 + 0.4 * std::exp(-t / 0.25)) *
                               (t < length ? 1.0 : std::exp(-(t - length) / 0.02));
            const double x = tone.Process(square ? Square(phase, step) : Saw(phase, step));
            out_.Add(first + i, level * env * x, pan);
            phase += step;
            if (phase >= 1) phase -= 1;
        }
    }

    double Duck(size_t n) const { return n < duck_.size() ? duck_[n] : 1.0; }

    /// A ping-pong echo of three sixteenths over the whole mix's upper part, softly.
    void Echo() {
        const size_t delay = At(3 * beat_ / 4);
        Samples l = out_.left, r = out_.right;
        LowPass dull(2500);
        for (size_t i = delay; i < l.size(); ++i) {
            out_.left[i] += 0.22 * dull.Process(r[i - delay]);
            out_.right[i] += 0.22 * l[i - delay];
        }
    }

    void Master() {
        for (size_t i = 0; i < out_.left.size(); ++i) {
            const double level = BarLevel(static_cast<double>(i) / kRate);
            out_.left[i] = std::tanh(1.1 * out_.left[i]) * level;
            out_.right[i] = std::tanh(1.1 * out_.right[i]) * level;
        }
        double peak = 0;
        for (size_t i = 0; i < out_.left.size(); ++i)
            peak = std::max({peak, std::abs(out_.left[i]), std::abs(out_.right[i])});
        const double gain = peak > 0 ? 0.89 / peak : 1.0;
        for (size_t i = 0; i < out_.left.size(); ++i) {
            out_.left[i] *= gain;
            out_.right[i] *= gain;
        }
        for (int i = 0; i < 256; ++i) {  // no click at the very start
            out_.left[i] *= i / 256.0;
            out_.right[i] *= i / 256.0;
        }
    }

    const Song& song_;
    double beat_;
    double bar_;
    Stereo out_;
    Noise noise_;
    std::vector<double> duck_;
};

std::vector<unsigned> Arrangement() {
    const unsigned intro = kKick | kHats | kPad;
    const unsigned verse = kKick | kSnare | kHats | kBass | kPad;
    const unsigned chorus = verse | kArp | kLead;
    const unsigned breakdown = kPad | kArp;
    const unsigned build = kPad | kArp | kBass | kHats;
    const unsigned outro = kKick | kBass | kPad | kFade;
    std::vector<unsigned> bars;
    auto add = [&](unsigned parts, int count) { bars.insert(bars.end(), count, parts); };
    add(intro, 4);
    add(verse, 8);
    add(chorus, 8);
    add(breakdown, 2);
    add(build, 2);
    add(chorus, 8);
    add(verse, 4);
    add(outro, 4);
    return bars;
}

/// Bright and open, for the coast: A minor, i-VI-III-VII, a bouncing octave bass.
Song Coastline() {
    return Song{126,
                {{{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}}},
                {45, 41, 48, 43},
                {1, 0, 2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 1, 0, 2, 1},
                {2, -1, 1, 0, -1, 1, 2, -1, 3, -1, -1, 2, 1, -1, 0, -1},
                Arrangement(),
                101};
}

/// Darker and driving, for the hills: E minor, i-VI-III-VII, a syncopated sixteenth bass.
Song Hillclimb() {
    return Song{138,
                {{{52, 55, 59}, {52, 55, 60}, {50, 55, 59}, {50, 54, 57}}},
                {40, 36, 43, 38},
                {1, 0, 0, 1, 0, 0, 1, 0, 2, 0, 0, 1, 0, 0, 1, 0},
                {0, -1, 2, -1, 1, 2, 3, -1, 2, -1, -1, 1, 0, -1, 1, -1},
                Arrangement(),
                202};
}

}  // namespace

bool WriteMusic(const std::filesystem::path& dir) {
    Stereo coast = Arranger(Coastline()).Render();
    bool ok = WriteOggStereo(dir / "music_coastline.ogg", coast.left, coast.right);
    Stereo hill = Arranger(Hillclimb()).Render();
    return WriteOggStereo(dir / "music_hillclimb.ogg", hill.left, hill.right) && ok;
}

/*
 * Writes sound files with libsndfile and loads them back through AudioClip, so the numbers used
 * for writing are the yardstick for channels, rate and length. Short files come back with their
 * samples in memory, while a twelve-second one comes back as a stream with a known length and no
 * data. That stream is then played by an AudioSource driven by engine ticks, and a counter shows
 * that no frame was decoded. Unplayable files and a clip built from float samples complete the
 * picture.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_source.h"
#include "support/engine_fixture.h"

namespace redline {
namespace {

/// Writes `frames` frames of a quiet ramp in the given libsndfile format.
void WriteSound(const std::filesystem::path& file, int format, int channels, int rate, int frames) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    // A failed ASSERT returns from this helper only, which is why it must return void; the calling
    // test carries on, already marked as failed.
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.25f * std::sin(0.05f * i);
    // The count is in frames, not in single samples: the buffer holds frames times channels
    // values, interleaved. The file must be closed before it is loaded, so that its header and
    // data are complete.
    sf_writef_float(f, samples.data(), frames);
    sf_close(f);
}

TEST(AudioClipTest, LoadsWavAndOggWithTheirLength) {
    test::TempDir dir;
    struct Case {
        const char* name;
        int format, channels, rate, frames;
    };
    const Case cases[] = {
        {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 33075},
        {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 24000},
        {"music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 88200},
    };
    for (const Case& c : cases) {
        const auto file = dir.Path() / c.name;
        WriteSound(file, c.format, c.channels, c.rate, c.frames);
        std::string error;
        auto clip = AudioClip::LoadFile(file, error);
        ASSERT_NE(clip, nullptr) << c.name << ": " << error;
        EXPECT_EQ(clip->channels, c.channels) << c.name;
        EXPECT_EQ(clip->frequency, c.rate) << c.name;
        // The lengths are frames over rate: 33075 / 22050 = 1.5 s, then 0.5 s and 2 s.
        EXPECT_NEAR(clip->length, static_cast<float>(c.frames) / c.rate, 1e-3) << c.name;
        EXPECT_EQ(clip->Data().size(), static_cast<size_t>(clip->samples) * c.channels);
        EXPECT_EQ(clip->name, file.stem().string());
    }
}

// Music is long: it is streamed from its file, and only a sound device decodes it. A run without
// one plays it in game logic, looping, without reading a sample.
class StreamedClipTest : public test::EngineTest {};

TEST_F(StreamedClipTest, LongSoundsAreStreamedAndNeverDecodedWithoutADevice) {
    test::TempDir dir;
    const auto file = dir.Path() / "music.wav";
    WriteSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, 8000 * 12);
    std::string error;
    auto clip = AudioClip::LoadFile(file, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_TRUE(clip->Streamed());
    EXPECT_TRUE(clip->Data().empty());
    EXPECT_EQ(clip->samples, 8000 * 12);
    EXPECT_FLOAT_EQ(clip->length, 12);

    // The counter is static and shared by all clips, so the test compares it before and after
    // instead of expecting zero.
    const int64_t decoded = AudioClip::StreamedFramesDecoded();
    auto* source = CreateGameObject("Music")->AddComponent<AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->Play();
    // 60 * 15 frames make 15 s of play; less one pass of 12 s, that leaves the playback position
    // at 3 s.
    Tick(60 * 15);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->PlaybackTime(), 3, 0.1);  // round the loop point once
    EXPECT_EQ(AudioClip::StreamedFramesDecoded(), decoded);
}

TEST(AudioClipTest, RefusesWhatItCannotPlay) {
    test::TempDir dir;
    const auto garbage = dir.Path() / "noise.wav";
    FILE* f = fopen(garbage.c_str(), "w");
    fputs("not a sound", f);
    fclose(f);
    const auto surround = dir.Path() / "surround.wav";
    WriteSound(surround, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 8000, 100);
    // Three different refusals: contents that are no sound despite the extension, four channels,
    // and no file at all.
    for (const auto& file : {garbage, surround, dir.Path() / "missing.ogg"}) {
        std::string error;
        EXPECT_EQ(AudioClip::LoadFile(file, error), nullptr);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
}

TEST(AudioClipTest, ClipFromSamplesMadeInCode) {
    const std::vector<float> samples = {0, 0.5f, -0.5f, 2, -2, 0, 0, 0};
    // Eight values in two channels are four frames, which last 1 s at a rate of 4.
    auto clip = AudioClip::Create("beep", samples, 2, 4);
    EXPECT_EQ(clip->samples, 4);
    EXPECT_FLOAT_EQ(clip->length, 1.0f);
    const auto data = clip->Data();
    // Full scale is 32767 both ways: 0.5 * 32767 = 16383.5 rounds up to 16384, and -2 is clamped
    // to -1 first, giving -32767 and not -32768.
    EXPECT_EQ(data[1], 16384);  // 0.5 of full scale, rounded
    EXPECT_EQ(data[3], 32767) << "clamped";
    EXPECT_EQ(data[4], -32767);
}

}  // namespace
}  // namespace redline

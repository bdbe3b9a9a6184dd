// Renders the mixed output through OpenAL Soft's loopback device, so the tests hear what a
// player would without needing a sound card.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/openal_device.h"
#include "support/audio_clips.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace redline {
namespace {

constexpr int kRate = 44100;

struct Loudness {
    float left = 0;
    float right = 0;
};

class LoopbackTest : public test::EngineTest {
protected:
    void SetUp() override {
        device = engine->Service<AudioSystem>().OpenLoopbackDevice(kRate);
        if (!device) GTEST_SKIP() << "OpenAL Soft's loopback device is not available";
        listener = CreateGameObject("Ears")->AddComponent<AudioListener>();
    }
    AudioSource& Tone(float spatialBlend, const Vector3& position) {
        GameObject* o = CreateGameObject("Tone");
        o->GetTransform().SetPosition(position);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = test::ToneClip(2.0f);
        s->loop = true;
        s->spatialBlend = spatialBlend;
        s->Play();
        return *s;
    }
    /// Mixes 0.1 s after letting gain changes settle, and measures each channel's RMS.
    Loudness Listen() {
        std::vector<float> out(2 * kRate / 10);
        device->Render(out);  // OpenAL fades gain changes in; skip that part
        device->Render(out);
        double sum[2] = {0, 0};
        for (size_t i = 0; i < out.size(); ++i) sum[i % 2] += out[i] * out[i];
        const double frames = out.size() / 2.0;
        return {static_cast<float>(std::sqrt(sum[0] / frames)),
                static_cast<float>(std::sqrt(sum[1] / frames))};
    }

    OpenAlDevice* device = nullptr;
    AudioListener* listener = nullptr;
};

TEST_F(LoopbackTest, ToneIsAudibleAtListenerVolumeOneAndSilentAtZero) {
    AudioSource& tone = Tone(0, {});
    Tick(1);
    const Loudness on = Listen();
    EXPECT_GT(on.left, 0.1f);
    EXPECT_GT(on.right, 0.1f);

    AudioListener::SetVolume(0);
    Tick(1);
    const Loudness off = Listen();
    EXPECT_LT(off.left, 1e-4f);
    EXPECT_LT(off.right, 1e-4f);
    EXPECT_TRUE(tone.IsPlaying());

    AudioListener::SetVolume(1);
    Tick(1);
    EXPECT_NEAR(Listen().left, on.left, on.left * 0.05f) << "back as loud as before";
}

TEST_F(LoopbackTest, NothingIsHeardOnceTheSourceStops) {
    AudioSource& tone = Tone(0, {});
    Tick(1);
    tone.Stop();
    Tick(1);
    EXPECT_LT(Listen().left, 1e-4f);
}

TEST_F(LoopbackTest, PositionalSoundFadesWithDistanceAndPansToItsSide) {
    AudioSource& tone = Tone(1, {0, 0, 2});
    tone.minDistance = 2;
    Tick(1);
    const Loudness near = Listen();
    tone.GetTransform().SetPosition({0, 0, 8});
    Tick(1);
    const Loudness far = Listen();
    // Inverse distance past the minimum distance: 2 m / 8 m.
    EXPECT_NEAR(far.left / near.left, 0.25f, 0.03f);

    // The listener turns to face +x: a sound ahead in the world is now on its left.
    listener->GetTransform().SetRotation(Quaternion::Euler({0, 90, 0}));
    tone.GetTransform().SetPosition({0, 0, 4});
    Tick(1);
    const Loudness turned = Listen();
    EXPECT_GT(turned.left, 2 * turned.right);
}

TEST_F(LoopbackTest, FlatSoundIgnoresDistance) {
    AudioSource& tone = Tone(0, {0, 0, 2});
    Tick(1);
    const Loudness near = Listen();
    tone.GetTransform().SetPosition({50, 0, 0});
    Tick(1);
    const Loudness far = Listen();
    EXPECT_NEAR(far.left, near.left, near.left * 0.05f);
    EXPECT_NEAR(far.right, near.right, near.right * 0.05f);
}

// A streamed track on a real mixer: its blocks are decoded as it plays, and the loop point, which
// falls inside a block, is heard as one unbroken tone.
TEST_F(LoopbackTest, AStreamedTrackLoopsWithoutAGap) {
    test::TempDir dir;
    const auto file = dir.Path() / "tone.wav";
    {
        // One second of 441 Hz: a whole number of periods, so the loop itself is seamless.
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = kRate;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<float> tone(kRate);
        for (int i = 0; i < kRate; ++i)
            tone[i] = 0.5f * std::sin(2 * std::numbers::pi_v<float> * 441 * i / kRate);
        sf_writef_float(f, tone.data(), kRate);
        sf_close(f);
    }
    std::string error;
    auto* source = CreateGameObject("Music")->AddComponent<AudioSource>();
    source->clip = AudioClip::OpenStream(file, error);
    ASSERT_NE(source->clip, nullptr) << error;
    source->loop = true;
    source->Play();
    const int64_t decoded = AudioClip::StreamedFramesDecoded();

    std::vector<float> heard;  // the left channel, 2.5 s: twice through the loop point
    std::vector<float> out(2 * kRate / 60);
    Tick(1);
    for (int frame = 0; frame < 150; ++frame) {
        device->Render(out);
        for (size_t i = 0; i < out.size(); i += 2) heard.push_back(out[i]);
        Tick(1);
    }
    EXPECT_GT(AudioClip::StreamedFramesDecoded() - decoded, 2 * kRate);
    // Skip OpenAL's fade-in, then: every 10 ms as loud as the rest, and no step between two
    // samples larger than a 441 Hz sine makes (a gap or a jump at the seam would).
    float peak = 0;
    for (size_t i = kRate / 10; i < heard.size(); ++i) peak = std::max(peak, std::fabs(heard[i]));
    ASSERT_GT(peak, 0.1f);
    const float slope = peak * 2 * std::numbers::pi_v<float> * 441 / kRate;
    for (size_t i = kRate / 10; i + 1 < heard.size(); ++i)
        ASSERT_LT(std::fabs(heard[i + 1] - heard[i]), 1.5f * slope) << "at sample " << i;
    for (size_t start = kRate / 10; start + kRate / 100 < heard.size(); start += kRate / 100) {
        float loudest = 0;
        for (size_t i = start; i < start + kRate / 100; ++i)
            loudest = std::max(loudest, std::fabs(heard[i]));
        ASSERT_GT(loudest, 0.9f * peak) << "quiet at sample " << start;
    }
}

}  // namespace
}  // namespace redline

/*
 * Checks the playback state of audio sources by stepping whole frames at 60 a second and asking
 * each source whether it still plays and how far it has got. Most tests build a source through the
 * fixture, whose helper component starts it during the first frame. That starting frame does not
 * advance playback, so n ticks after creation the position is (n - 1) / 60 s at normal pitch.
 * Looping, one-shots, clamping of fields, listener volume, pausing and self-destroying sources are
 * all measured against this clock.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "support/audio_clips.h"
#include "support/engine_fixture.h"

namespace redline {
namespace {

/// Plays its clip from its first frame, as game code does.
class PlayOnStart : public Behaviour {
    REDLINE_COMPONENT(PlayOnStart)
public:
    // Relies on an AudioSource on the same object; MakeSource adds the source first.
    void OnStart() override { GetComponent<AudioSource>()->Play(); }
};

class AudioSourceTest : public test::EngineTest {
protected:
    // The returned source is not yet started by PlayOnStart; that happens in the next Tick, so a
    // test can still change its fields before then.
    AudioSource& MakeSource(std::shared_ptr<AudioClip> clip, float pitch = 1, bool loop = false) {
        GameObject* o = CreateGameObject("Source");
        auto* s = o->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->pitch = pitch;
        s->loop = loop;
        o->AddComponent<PlayOnStart>();
        return *s;
    }
    /// Frames run until the source stops, counting the frame it was started in.
    int FramesUntilStopped(AudioSource& s, int limit = 1000) {
        for (int frame = 1; frame <= limit; ++frame) {
            Tick(1);
            if (!s.IsPlaying()) return frame;
        }
        // No valid count is negative, so a source that never stops within the limit fails the
        // comparison instead of hanging the test.
        return -1;
    }
};

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthScaledByPitch) {
    struct Case {
        float pitch;
        int frames;  // started on frame 1; at 60 frames a second
    };
    // A 1 s clip at pitch 2 takes 0.5 s, or 30 frames, plus the starting frame: 31. At pitch 0.5
    // it takes 120 + 1 = 121.
    for (const Case c : {Case{1, 61}, Case{2, 31}, Case{0.5f, 121}}) {
        AudioSource& s = MakeSource(test::SilentClip(1.0f), c.pitch);
        EXPECT_EQ(FramesUntilStopped(s), c.frames) << "pitch " << c.pitch;
    }
}

TEST_F(AudioSourceTest, LoopingClipWrapsAround) {
    AudioSource& s = MakeSource(test::SilentClip(0.5f), 1, true);
    // 45 frames of playback are 0.75 s; one full pass of the 0.5 s clip leaves the position at
    // 0.25 s.
    Tick(46);  // 0.75 s after the start
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.PlaybackTime(), 0.25f, 1e-3);
    s.loop = false;
    // The remaining 0.25 s are 15 frames, and one more leaves room for rounding.
    Tick(16);
    EXPECT_FALSE(s.IsPlaying()) << "clearing loop lets the clip end";
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheClipAlone) {
    AudioSource& s = MakeSource(nullptr);
    s.playOnAwake = false;
    Tick(1);
    EXPECT_FALSE(s.IsPlaying()) << "no clip, nothing to play";
    s.PlayOneShot(test::SilentClip(0.5f));
    // The second shot starts 15 frames after the first. After 20 more the first is 35 frames old,
    // past its 30, and the second only 20; another 15 end the second too.
    Tick(15);
    s.PlayOneShot(test::SilentClip(0.5f), 0.5f);
    EXPECT_EQ(s.OneShots().size(), 2u);
    Tick(20);
    EXPECT_EQ(s.OneShots().size(), 1u) << "the first ended after 0.5 s";
    EXPECT_TRUE(s.IsPlaying());
    Tick(15);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_FALSE(s.MainVoice().has_value());
}

TEST_F(AudioSourceTest, SwitchingOffStopsAndSwitchingOnPlaysAgainOnAwake) {
    GameObject* o = CreateGameObject("Source");
    // The object is inactive while the source is added and given its clip, so that switching it on
    // is the moment playOnAwake acts, with the clip already in place. No Tick is needed for it to
    // play.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = test::SilentClip(2);
    o->SetActive(true);
    EXPECT_TRUE(s->IsPlaying()) << "playOnAwake";
    Tick(30);
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
    s->playOnAwake = false;
    s->SetEnabled(true);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, FieldsAreClampedIntoRangeAfterTheFrame) {
    AudioSource& s = MakeSource(test::SilentClip(1));
    // These are plain fields that accept out-of-range values when written; they are brought back
    // into range only when a frame runs.
    s.volume = 1.75f;
    s.spatialBlend = -2;
    Tick(1);
    EXPECT_EQ(s.volume, 1.0f);
    EXPECT_EQ(s.spatialBlend, 0.0f);
    s.volume = -0.2f;
    Tick(1);
    EXPECT_EQ(s.volume, 0.0f);
}

TEST_F(AudioSourceTest, ListenerVolumeZeroKeepsSourcesPlaying) {
    CreateGameObject("Ears")->AddComponent<AudioListener>();
    AudioSource& s = MakeSource(test::SilentClip(1));
    Tick(10);
    AudioListener::SetVolume(0);
    Tick(20);
    EXPECT_TRUE(s.IsPlaying());
    // 30 ticks have run in total, and the first only started the clip, which leaves 29 frames of
    // playback.
    EXPECT_NEAR(s.PlaybackTime(), 29.0f / 60, 1e-3) << "playback runs on while silent";
    // Unlike a source's fields, the listener volume is limited as soon as it is set, without a
    // frame in between.
    AudioListener::SetVolume(1.5f);
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(AudioSourceTest, PlaybackRunsOnWhileTheGameIsPaused) {
    AudioSource& s = MakeSource(test::SilentClip(1));
    Tick(1);
    Time::SetScale(0);
    // The starting frame was already spent by the Tick above, so 60 frames remain, just as at
    // normal time scale.
    EXPECT_EQ(FramesUntilStopped(s), 60);
}

TEST_F(AudioSourceTest, ClipAtPointIsDestroyedAfterItsLength) {
    auto clip = test::SilentClip(1);
    Tick(1);
    AudioSource::PlayClipAtPoint(clip, {3, 0, 4}, 0.5f);
    GameObject* shot = FindByName("One shot audio");
    ASSERT_NE(shot, nullptr);
    auto* s = shot->GetComponent<AudioSource>();
    EXPECT_EQ(s->spatialBlend, 1.0f);
    EXPECT_EQ(s->volume, 0.5f);
    EXPECT_EQ(shot->GetTransform().Position(), (Vector3{3, 0, 4}));
    // The handle turns false once the object is destroyed, whereas the raw pointers shot and s
    // must not be used after that point.
    Ref<GameObject> handle = shot;
    // 1 s is 60 frames: after 59 the object must still exist, and the 60th removes it.
    Tick(59);
    EXPECT_TRUE(handle) << "still there just before the clip ends";
    EXPECT_TRUE(s->IsPlaying());
    Tick(1);
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace redline

/*
 * Checks how the sound manager plays its music list, sets the master volume and plays single
 * sounds. Start builds a manager with as many one-second silent tracks as a test wants, and
 * Playlist then runs frames and records which track is current. Short tracks let several changes
 * happen within a few simulated seconds. The remaining tests call the manager directly and inspect
 * the audio sources it leaves behind.
 */
#include "camera_audio/sound_manager.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/storage/prefs.h"
#include "support/audio_clips.h"
#include "support/engine_fixture.h"

namespace redline {
namespace {

class SoundManagerTest : public test::EngineTest {
protected:
    /// A manager with `tracks` silent one-second tracks in `mode`, started at once.
    SoundManager* Start(int tracks, PlayMode mode) {
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so do
        // not compile in a function that returns one.
        EXPECT_TRUE(LoadSceneText(
            R"({"objects": [{"name": "Sound", "components": [{"type": "SoundManager"}]}]})"));
        auto* manager = engine->Find<SoundManager>();
        // Tracks and mode are filled in before the first Tick, so the manager's first frame
        // already sees them.
        for (int k = 0; k < tracks; ++k) manager->backgroundMusic.push_back(test::SilentClip(1.0f));
        manager->playMode = mode;
        Tick();
        return manager;
    }
    /// The tracks played over `seconds`, in order, as play-list indices.
    std::vector<int> Playlist(SoundManager* manager, double seconds) {
        // The track already playing is the first entry; later ones are added when the clip or the
        // index differs from the frame before.
        std::vector<int> played{manager->lastIndex};
        const AudioClip* current = manager->bgmAudio->clip.get();
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            Tick();
            if (manager->bgmAudio->clip.get() != current || manager->lastIndex != played.back()) {
                played.push_back(manager->lastIndex);
                current = manager->bgmAudio->clip.get();
            }
        }
        return played;
    }
};

TEST_F(SoundManagerTest, OrderPlaysThePlayListRoundAndRound) {
    SoundManager* manager = Start(3, PlayMode::Order);
    ASSERT_TRUE(manager->bgmAudio);
    EXPECT_EQ(manager->bgmAudio->GetGameObject().Name(), "Background Music");
    EXPECT_FALSE(manager->bgmAudio->loop);
    // Six entries: the starting track plus changes after about 1, 2, 3, 4 and 5 s. The extra half
    // second absorbs any frames lost between tracks.
    EXPECT_EQ(Playlist(manager, 5.5), (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST_F(SoundManagerTest, RandomNeverRepeatsTheTrackJustPlayed) {
    SoundManager* manager = Start(2, PlayMode::Random);
    std::vector<int> played = Playlist(manager, 8.5);
    // About nine entries are expected in 8.5 s. Without this check, music stuck on one track would
    // give a single entry and the loop below would compare nothing.
    ASSERT_GE(played.size(), 8u);
    for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << "at " << i;
}

TEST_F(SoundManagerTest, ASingleTrackLoopsAndTheVolumeIsForcedBack) {
    SoundManager* manager = Start(1, PlayMode::Random);
    EXPECT_TRUE(manager->bgmAudio->loop);
    manager->bgmAudio->volume = 1;
    // 150 frames of 1/60 s are 2.5 s, well past the one-second clip, so sound still playing proves
    // the loop.
    Tick(150);
    EXPECT_TRUE(manager->bgmAudio->IsPlaying());
    EXPECT_FLOAT_EQ(manager->bgmAudio->volume, 0.25f);
}

TEST_F(SoundManagerTest, EmptyPlayListLeavesTheMusicOff) {
    SoundManager* manager = Start(0, PlayMode::Order);
    EXPECT_FALSE(manager->bgmAudio);
    EXPECT_EQ(engine->FindByName("Background Music"), nullptr);
}

TEST_F(SoundManagerTest, VolumeComesFromTheSavedMasterVolumeElseOne) {
    // Starts from a volume that is neither expected result, so the 1.0 below has to come from the
    // manager.
    AudioListener::SetVolume(0.3f);
    Start(0, PlayMode::Order);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
    Prefs::SetFloat("MasterVolume", 0.4f);
    // A newly saved value takes effect through this call, with no restart of the manager.
    SoundManager::instance->SetVolume();
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.4f);
}

TEST_F(SoundManagerTest, NamedSoundsAndClipsPlayWhereAsked) {
    SoundManager* manager = Start(0, PlayMode::Order);
    auto click = test::SilentClip(0.5f);
    manager->additionalGameSounds = {
        {"Button", click}, {"Unlock", test::SilentClip(0.5f)}, {"Button", click}};
    manager->PlaySound("Button", true);
    EXPECT_EQ(manager->audioSource->OneShots().size(), 2u) << "every entry of the name plays";
    // The second argument picks the blend: true gives 0, flat sound, and false gives 1, fully
    // positional.
    EXPECT_FLOAT_EQ(manager->audioSource->spatialBlend, 0.0f);
    manager->PlaySound("Nothing", false);
    EXPECT_EQ(manager->audioSource->OneShots().size(), 2u);
    // The blend is set even when no entry has the name.
    EXPECT_FLOAT_EQ(manager->audioSource->spatialBlend, 1.0f);

    manager->PlayClip(test::SilentClip(0.5f), {3, 0, 4}, 0.7f, 2);
    GameObject* shot = engine->FindByName("One shot audio");
    ASSERT_NE(shot, nullptr);
    auto* source = shot->GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
    EXPECT_FLOAT_EQ(source->minDistance, 2.0f);
    EXPECT_EQ(shot->GetTransform().Position(), (Vector3{3, 0, 4}));
    // 40 frames are about 0.67 s, longer than the 0.5 s clip.
    Tick(40);
    EXPECT_EQ(engine->FindByName("One shot audio"), nullptr) << "gone after the clip's length";
}

}  // namespace
}  // namespace redline

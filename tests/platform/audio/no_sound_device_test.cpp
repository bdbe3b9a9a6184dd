#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/base/log.h"
#include "support/audio_clips.h"
#include "support/engine_fixture.h"

namespace redline {
namespace {

class NoSoundDeviceTest : public test::EngineTest {};

TEST_F(NoSoundDeviceTest, RunsSilentlyWithOneLogLine) {
    // OpenAL Soft reads its output drivers once, when it first starts; naming none that
    // exists leaves it without a device.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    LogCapture log;
    AudioSystem& audio = engine->Service<AudioSystem>();
    if (audio.OpenDevice()) GTEST_SKIP() << "OpenAL had started already and found a device";
    EXPECT_FALSE(audio.HasDevice());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("without sound"), std::string::npos);

    auto* source = CreateGameObject("Music")->AddComponent<AudioSource>();
    source->clip = test::SilentClip(0.5f);
    source->Play();
    Tick(10);
    EXPECT_TRUE(source->IsPlaying());
    Tick(30);
    EXPECT_FALSE(source->IsPlaying()) << "the track still ends after its length";
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace redline

#pragma once
// SoundManager: the scene's music and short sounds, reached through `instance`. The race flow uses
// the parts declared here; playback comes with the sound work. The operations are virtual so that
// a test scene can stand in a recording manager.

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/behaviour.h"

namespace redline {

/// When the music starts: before the scene's first frame, when the countdown begins, or when the
/// race starts.
REDLINE_ENUM(MusicStart, Immediate = 0, BeforeCountdown = 1, AfterCountdown = 2)

class SoundManager : public Behaviour {
    REDLINE_COMPONENT(SoundManager)

    /// The four fixed race sounds.
    struct DefaultSounds {
        std::shared_ptr<AudioClip> countdownSound;
        std::shared_ptr<AudioClip> startRaceSound;
        std::shared_ptr<AudioClip> checkpointSound;
        std::shared_ptr<AudioClip> speedTrapSound;

        void Fields(FieldVisitor& v) {
            v("countdownSound", countdownSound);
            v("startRaceSound", startRaceSound);
            v("checkpointSound", checkpointSound);
            v("speedTrapSound", speedTrapSound);
        }
    };

    /// The most recently created sound manager; empty when the scene has none.
    static inline Ref<SoundManager> instance;

    DefaultSounds defaultSounds;
    MusicStart musicStart = MusicStart::Immediate;

    /// Applies the saved master volume ("MasterVolume", 1 when none is saved) to the listener.
    virtual void SetVolume();
    virtual void StartMusic() {}
    /// Plays `clip` once, unpositioned.
    virtual void PlayDefaultSound(const std::shared_ptr<AudioClip>&) {}

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("defaultSounds", defaultSounds);
        v("musicStart", musicStart);
    }

protected:
    void OnCreate() override {
        instance = this;
        SetVolume();
    }
};

}  // namespace redline

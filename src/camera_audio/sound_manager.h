#pragma once
// SoundManager: the scene's music play-list and its short sounds, reached through `instance`.
// Four fixed race sounds, a table of further sounds looked up by name ("Button", "Unlock"), and
// music tracks played one after another in order or at random. It also applies the player's
// saved master volume to the listener.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/behaviour.h"
#include "platform/math/vector3.h"

namespace redline {

class AudioSource;

/// When the music starts: before the scene's first frame, when the countdown begins, or when the
/// race starts.
REDLINE_ENUM(MusicStart, Immediate = 0, BeforeCountdown = 1, AfterCountdown = 2)
/// How the next music track is chosen.
REDLINE_ENUM(PlayMode, Order = 0, Random = 1)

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

    /// One entry of the named-sound table.
    struct AdditionalGameSounds {
        std::string soundName;
        std::shared_ptr<AudioClip> sound;

        void Fields(FieldVisitor& v) {
            v("soundName", soundName);
            v("sound", sound);
        }
    };

    /// The most recently created sound manager; empty when the scene has none.
    static inline Ref<SoundManager> instance;

    /// The manager's own source, for one-shot sounds.
    Ref<AudioSource> audioSource;
    DefaultSounds defaultSounds;
    std::vector<AdditionalGameSounds> additionalGameSounds;
    MusicStart musicStart = MusicStart::Immediate;
    PlayMode playMode = PlayMode::Order;
    /// Volume of the music, 0..1, applied every frame.
    float musicVolume = 0.25f;
    std::vector<std::shared_ptr<AudioClip>> backgroundMusic;
    /// The music source, made when the music starts.
    Ref<AudioSource> bgmAudio;
    /// Position in the play-list in Order mode.
    int trackIndex = 0;
    /// The track played last.
    int lastIndex = 0;

    // Virtual so that a test scene can stand in a recording manager.
    /// Applies the saved master volume ("MasterVolume", 1 when none is saved) to the listener.
    virtual void SetVolume();
    /// Starts the play-list (nothing when it is empty).
    virtual void StartMusic();
    /// Plays `clip` once, unpositioned.
    virtual void PlayDefaultSound(const std::shared_ptr<AudioClip>& clip);

    /// Plays, once, every named sound called `name`: unpositioned when `sound2D`.
    void PlaySound(std::string_view name, bool sound2D = true);
    /// Plays every named sound called `name` at a point in the world.
    void PlaySoundAtLocation(std::string_view name, const Vector3& location);
    /// Plays `clip` once from a positional source at `position`, removed when the clip ends.
    void PlayClip(const std::shared_ptr<AudioClip>& clip, const Vector3& position, float volume,
                  float minDistance);
    void PlayMusicTrack(int index);
    /// Plays a random track other than the last one.
    void NewRandomTrack();

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
};

using DefaultSounds = SoundManager::DefaultSounds;
using AdditionalGameSounds = SoundManager::AdditionalGameSounds;

}  // namespace redline

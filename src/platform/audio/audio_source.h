#pragma once
// AudioSource: plays clips from an object. Its fields are plain state that the game writes; the
// audio system clamps them into range after the late frame, advances the playback in game logic
// (by real frame time times pitch, so a run without a sound device behaves the same) and, when
// there is a device, mirrors everything to it.
//
// A source is silent while disabled or on an inactive object: switching it off stops it, and
// switching it on plays its clip again when `playOnAwake` is set.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/field.h"
#include "platform/math/vector3.h"

namespace redline {

class AudioSystem;

class AudioSource : public Behaviour {
    REDLINE_COMPONENT(AudioSource)
public:
    /// The clip Play() plays.
    std::shared_ptr<AudioClip> clip;
    /// Play the clip as soon as the source is switched on.
    bool playOnAwake = true;
    /// Start the clip again from the beginning when it ends (one-shots never loop).
    bool loop = false;
    /// 0 (silent) .. 1 (full).
    float volume = 1;
    /// The source plays music: it follows the music volume of the audio system instead of the
    /// effects volume.
    bool music = false;
    /// Playback speed and pitch factor: 2 plays twice as fast, an octave higher. 0 and below
    /// hold the playback where it is.
    float pitch = 1;
    /// 0: flat, heard the same wherever the listener is; 1: fully positional, panned and
    /// fading with distance; values between place the sound part way.
    float spatialBlend = 0;
    /// Metres within which a positional sound is heard at full volume; it halves at twice this.
    float minDistance = 1;
    /// Metres beyond which a positional sound fades no further.
    float maxDistance = 500;

    /// Plays `clip` from its start, replacing what the clip was playing (one-shots go on).
    void Play();
    /// Stops the clip and every one-shot.
    void Stop();
    /// Plays `oneShot` once on top of whatever plays already, at volume × `volumeScale`.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    /// True while the clip or a one-shot is playing.
    bool IsPlaying() const;
    /// Seconds into the clip (0 when it is not playing).
    float PlaybackTime() const;

    /// Makes an object named "One shot audio" at `position` with a fully positional source that
    /// plays `clip` once at `volume`, and destroys it after the clip's length.
    static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position,
                                float volume = 1, float minDistance = 1);

    void Fields(FieldVisitor& v) override;

    /// One clip playing on the source; device voices are the audio system's.
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0;
        float volumeScale = 1;
        /// Started this frame: it begins advancing with the next frame.
        bool fresh = true;
        uint32_t deviceVoice = 0;
    };
    /// The audio system's view of the playback.
    std::optional<Voice>& MainVoice() { return main_; }
    std::vector<Voice>& OneShots() { return oneShots_; }
    /// Advances every voice by `seconds` × pitch and ends those that ran out.
    void Advance(float seconds);
    void ClampFields();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void End(Voice& voice);

    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
    AudioSystem* system_ = nullptr;
};

}  // namespace redline

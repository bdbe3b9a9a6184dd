#pragma once
// AudioListener: the ears of the scene, usually on the active camera. Positional sounds are
// heard from the first active listener; without one they are heard from the world origin.
// The global volume is the audio system's and outlives any listener: setting it to 0 silences
// every source without stopping anything.

#include "platform/core/behaviour.h"

namespace redline {

class AudioSystem;

class AudioListener : public Behaviour {
    REDLINE_COMPONENT(AudioListener)
public:
    /// The master volume of everything heard, 0..1 (clamped).
    static float Volume();
    static void SetVolume(float volume);
    /// The music group's and the effects group's volumes under the master (AudioSource::music).
    static void SetMusicVolume(float volume);
    static void SetEffectsVolume(float volume);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSystem* system_ = nullptr;
};

}  // namespace redline

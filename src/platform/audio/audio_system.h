#pragma once
// AudioSystem: the engine service behind audio sources and the listener. After every late
// frame it clamps the sources' fields, advances their playback by the frame's real time and,
// when a sound device is open, mirrors the listener's volume and every voice to it. Without a
// device (headless runs, machines without sound) the same playback runs, silently.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace redline {

class AudioListener;
class AudioSource;
class OpenAlDevice;

class AudioSystem : public EngineService {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    /// Opens the system's sound output. Without one, logs a single line and stays silent;
    /// returns whether a device is open.
    bool OpenDevice();
    /// Opens an OpenAL Soft loopback device that renders only when asked (tests); null when
    /// it is not available.
    OpenAlDevice* OpenLoopbackDevice(int frequency);
    bool HasDevice() const { return device_ != nullptr; }

    void LateFrame() override;

    float ListenerVolume() const { return listenerVolume_; }
    /// 0..1, clamped.
    void SetListenerVolume(float volume);
    /// Volumes of the two groups of sources under the listener's, 0..1 (clamped): the music
    /// sources (AudioSource::music) and every other source.
    float MusicVolume() const { return musicVolume_; }
    float EffectsVolume() const { return effectsVolume_; }
    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void Register(AudioListener* listener);
    void Unregister(AudioListener* listener);
    /// Ends a device voice of a source that stopped.
    void ReleaseVoice(uint32_t voice);

private:
    void Mirror();

    Engine& engine_;
    std::unique_ptr<OpenAlDevice> device_;
    float listenerVolume_ = 1;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

}  // namespace redline

/*
 * Drives all registered sources once a frame and copies their state to a sound device if one is
 * open. LateFrame clamps and advances each source first; Mirror then places the voices relative to
 * the listener and starts or updates them on the device. Without a device the playback still
 * advances, only nothing is heard.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/openal_device.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"

namespace redline {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

AudioSystem::~AudioSystem() {
    // Runs while device_ still exists, since members are destroyed after this body, so the voices
    // can be released on it.
    for (AudioSource* s : std::vector<AudioSource*>(sources_)) s->Stop();
}

// Calling it again keeps the open device. Failure is logged as information only, as running silent
// is a normal mode.
bool AudioSystem::OpenDevice() {
    if (device_) return true;
    std::string error;
    device_ = OpenAlDevice::OpenDefault(error);
    if (!device_) Log::Info("No sound device (" + error + "); the game runs without sound");
    return device_ != nullptr;
}

OpenAlDevice* AudioSystem::OpenLoopbackDevice(int frequency) {
    std::string error;
    device_ = OpenAlDevice::OpenLoopback(frequency, error);
    if (!device_) Log::Info("No loopback sound device: " + error);
    return device_.get();
}

void AudioSystem::SetMusicVolume(float volume) { musicVolume_ = std::clamp(volume, 0.0f, 1.0f); }
void AudioSystem::SetEffectsVolume(float volume) { effectsVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::SetListenerVolume(float volume) {
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

// A source listed twice would advance twice per frame, so repeats are ignored.
void AudioSystem::Register(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}
void AudioSystem::Unregister(AudioSource* source) {
    std::erase(sources_, source);
}
// Order matters: the listener registered earliest is the one Mirror uses, and the next takes over
// when it unregisters.
void AudioSystem::Register(AudioListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}
void AudioSystem::Unregister(AudioListener* listener) {
    std::erase(listeners_, listener);
}

// Id 0 means the voice never got a device voice, and without a device there is nothing to stop.
void AudioSystem::ReleaseVoice(uint32_t voice) {
    if (device_ && voice) device_->Stop(voice);
}

void AudioSystem::LateFrame() {
    // Unscaled time keeps sounds running at normal speed when the game's time is slowed or paused.
    const float seconds = engine_.TimeValues().unscaledDelta;
    for (AudioSource* s : sources_) {
        // Clamping comes first so that Mirror passes on values in range.
        s->ClampFields();
        s->Advance(seconds);
    }
    if (device_) Mirror();
}

void AudioSystem::Mirror() {
    // The first listener hears; without one the world origin does.
    Vector3 ears;
    Quaternion facing = Quaternion::Identity();
    if (!listeners_.empty()) {
        const Transform& t = listeners_.front()->GetTransform();
        ears = t.Position();
        facing = t.Rotation();
    }
    // Positions are sent in the listener's own space, so the offset from the ears is turned by the
    // inverse of its rotation. With no rotation and a blend of 0.5, a source 4 metres away along
    // an axis is placed at 2.
    const Quaternion toListener = Quaternion::Inverse(facing);
    // The master volume is applied here for everything, so it is left out of each voice's gain.
    device_->SetListenerGain(listenerVolume_);
    for (AudioSource* s : sources_) {
        VoiceSettings v;
        v.pitch = s->pitch;
        v.minDistance = s->minDistance;
        v.maxDistance = s->maxDistance;
        // A flat source sits in the listener's head; a positional one where it is.
        v.position = toListener * (s->GetTransform().Position() - ears) * s->spatialBlend;
        const float group = s->music ? musicVolume_ : effectsVolume_;
        // The settings are shared by the source's voices; only gain and loop are set anew for
        // each. Volume 0.5, scale 0.8 and group 0.5 give a gain of 0.2. A voice whose id is still
        // 0 is started at its current position, so a device opened mid-clip joins in at the right
        // place.
        auto mirror = [&](AudioSource::Voice& voice, bool loop) {
            v.gain = s->volume * voice.volumeScale * group;
            v.loop = loop;
            if (voice.deviceVoice)
                device_->Update(voice.deviceVoice, v);
            else
                voice.deviceVoice = device_->Start(voice.clip, voice.position, v);
        };
        if (auto& main = s->MainVoice()) mirror(*main, s->loop);
        for (AudioSource::Voice& shot : s->OneShots()) mirror(shot, false);
    }
    device_->Pump();
    device_->CollectBuffers();
}

}  // namespace redline

/*
 * Forwards the static volume calls to the current engine's AudioSystem, and registers each
 * listener there while it is enabled so that the system can choose whose ears to use.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace redline {

float AudioListener::Volume() {
    return Engine::Current().Service<AudioSystem>().ListenerVolume();
}

void AudioListener::SetMusicVolume(float volume) {
    Engine::Current().Service<AudioSystem>().SetMusicVolume(volume);
}

void AudioListener::SetEffectsVolume(float volume) {
    Engine::Current().Service<AudioSystem>().SetEffectsVolume(volume);
}

void AudioListener::SetVolume(float volume) {
    Engine::Current().Service<AudioSystem>().SetListenerVolume(volume);
}

void AudioListener::OnEnable() {
    // Without an engine system_ stays null, and OnDisable then has nothing to undo.
    if (Engine* engine = Engine::CurrentOrNull()) {
        system_ = &engine->Service<AudioSystem>();
        system_->Register(this);
    }
}

void AudioListener::OnDisable() {
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

}  // namespace redline

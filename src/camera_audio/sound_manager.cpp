#include "camera_audio/sound_manager.h"

#include "platform/audio/audio_listener.h"
#include "platform/storage/prefs.h"

namespace redline {

void SoundManager::SetVolume() {
    AudioListener::SetVolume(Prefs::HasKey("MasterVolume") ? Prefs::GetFloat("MasterVolume") : 1.0f);
}

}  // namespace redline

/*
 * Plays background music on a source of its own and short sounds on a source held by the manager's
 * object. StartMusic creates the music source; until it has run with a non-empty list, OnFrame has
 * nothing to do. After that OnFrame polls the source and picks the next track, in order or at
 * random, through PlayMusicTrack. Named sounds are looked up in `additionalGameSounds`.
 */
#include "camera_audio/sound_manager.h"

#include "frontend/game_settings.h"

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/storage/prefs.h"

namespace redline {

void SoundManager::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("audioSource", audioSource);
    v("defaultSounds", defaultSounds);
    v("additionalGameSounds", additionalGameSounds);
    v("musicStart", musicStart);
    v("playMode", playMode);
    v("musicVolume", musicVolume);
    v("backgroundMusic", backgroundMusic);
    v("bgmAudio", bgmAudio);
    v("trackIndex", trackIndex);
    v("lastIndex", lastIndex);
}

void SoundManager::OnCreate() {
    instance = this;
    AudioSource* own = GetGameObject().GetComponent<AudioSource>();
    // Without a source of its own the manager's short sounds would have nowhere to play.
    if (!own) {
        own = GetGameObject().AddComponent<AudioSource>();
        own->playOnAwake = false;
    }
    audioSource = own;
    SetVolume();
}

void SoundManager::SetVolume() {
    // Without a stored value the master is at full volume; the key test keeps a stored 0 as
    // silence.
    AudioListener::SetVolume(Prefs::HasKey("MasterVolume") ? Prefs::GetFloat("MasterVolume")
                                                           : 1.0f);
    // The music and effects volumes of the settings, each under the master.
    game_settings::ApplyVolumes();
}

void SoundManager::OnStart() {
    if (musicStart == MusicStart::Immediate) StartMusic();
}

void SoundManager::StartMusic() {
    if (backgroundMusic.empty()) return;
    GameObject* music = CreateGameObject("Background Music");
    AudioSource* source = music->AddComponent<AudioSource>();
    source->playOnAwake = false;
    // A single track loops by itself; with more, each must end so that OnFrame can move on.
    source->loop = backgroundMusic.size() == 1;
    source->spatialBlend = 0;
    source->volume = musicVolume;
    source->music = true;
    bgmAudio = source;
    const int count = static_cast<int>(backgroundMusic.size());
    PlayMusicTrack(playMode == PlayMode::Random ? Random::Range(0, count) : 0);
}

// An index outside the list is ignored, and `lastIndex` changes only when a track is really
// started.
void SoundManager::PlayMusicTrack(int index) {
    AudioSource* source = bgmAudio.Get();
    if (!source || index < 0 || index >= static_cast<int>(backgroundMusic.size())) return;
    source->clip = backgroundMusic[static_cast<size_t>(index)];
    source->Play();
    lastIndex = index;
}

void SoundManager::NewRandomTrack() {
    const int count = static_cast<int>(backgroundMusic.size());
    if (count < 2) {
        // Nothing else to choose from (the play-list shrank since the music started).
        PlayMusicTrack(0);
        return;
    }
    // Draws again until the track differs from the last one; this can only end with at least two
    // tracks, which the check above ensures.
    int next = lastIndex;
    while (next == lastIndex) next = Random::Range(0, count);
    PlayMusicTrack(next);
}

void SoundManager::OnFrame() {
    AudioSource* source = bgmAudio.Get();
    if (!source) return;
    if (!source->IsPlaying() && !backgroundMusic.empty()) {
        if (playMode == PlayMode::Random) {
            NewRandomTrack();
        } else {
            trackIndex += 1;
            // In a list of three, track 2 is followed by track 0.
            if (trackIndex >= static_cast<int>(backgroundMusic.size())) trackIndex = 0;
            PlayMusicTrack(trackIndex);
        }
    }
    // Copied every frame, so a change of `musicVolume` is heard during the current track.
    source->volume = musicVolume;
}

void SoundManager::PlayDefaultSound(const std::shared_ptr<AudioClip>& clip) {
    AudioSource* source = audioSource.Get();
    if (!source || !clip) return;
    // The source is shared with PlaySound, which may have left it fully spatial.
    source->spatialBlend = 0;
    source->PlayOneShot(clip);
}

void SoundManager::PlaySound(std::string_view name, bool sound2D) {
    AudioSource* source = audioSource.Get();
    if (!source) return;
    source->spatialBlend = sound2D ? 0.0f : 1.0f;
    // The search does not stop at the first match: entries sharing a name sound together, and an
    // unknown name plays nothing.
    for (const AdditionalGameSounds& entry : additionalGameSounds)
        if (entry.soundName == name && entry.sound) source->PlayOneShot(entry.sound);
}

// The clip is played at the point rather than through the manager's source, so it is heard even
// when that source is gone.
void SoundManager::PlaySoundAtLocation(std::string_view name, const Vector3& location) {
    if (AudioSource* source = audioSource.Get()) source->spatialBlend = 1;
    for (const AdditionalGameSounds& entry : additionalGameSounds)
        if (entry.soundName == name && entry.sound)
            AudioSource::PlayClipAtPoint(entry.sound, location);
}

void SoundManager::PlayClip(const std::shared_ptr<AudioClip>& clip, const Vector3& position,
                            float volume, float minDistance) {
    AudioSource::PlayClipAtPoint(clip, position, volume, minDistance);
}

}  // namespace redline

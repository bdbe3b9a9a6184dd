/*
 * Keeps the playback state of a source: one main voice for its clip and a list of one-shots on
 * top. Play, Stop and PlayOneShot only change these voices; Advance moves them on in time and
 * drops the finished ones. Device voices are started elsewhere, and End gives them back through
 * the audio system.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"

namespace redline {

void AudioSource::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("clip", clip);
    v("playOnAwake", playOnAwake);
    v("loop", loop);
    v("volume", volume);
    v("music", music);
    v("pitch", pitch);
    v("spatialBlend", spatialBlend);
    v("minDistance", minDistance);
    v("maxDistance", maxDistance);
}

void AudioSource::OnEnable() {
    if (Engine* engine = Engine::CurrentOrNull()) {
        system_ = &engine->Service<AudioSystem>();
        system_->Register(this);
    }
    if (playOnAwake && clip) Play();
}

// Stop must come before system_ is cleared, because End needs it to release the device voices.
void AudioSource::OnDisable() {
    Stop();
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

// Clearing the id makes a second End on the same voice harmless.
void AudioSource::End(Voice& voice) {
    if (voice.deviceVoice && system_) system_->ReleaseVoice(voice.deviceVoice);
    voice.deviceVoice = 0;
}

// The old voice ends even when nothing new can start, so Play without a clip acts as a stop for
// the main voice.
void AudioSource::Play() {
    if (main_) End(*main_);
    main_.reset();
    if (!clip || !IsActiveAndEnabled()) return;
    main_ = Voice{.clip = clip};
}

void AudioSource::Stop() {
    if (main_) End(*main_);
    main_.reset();
    for (Voice& v : oneShots_) End(v);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot on " + GetGameObject().Path() + " was given no clip");
        return;
    }
    if (!IsActiveAndEnabled()) return;
    oneShots_.push_back(Voice{.clip = std::move(oneShot), .volumeScale = volumeScale});
}

bool AudioSource::IsPlaying() const {
    return main_.has_value() || !oneShots_.empty();
}

float AudioSource::PlaybackTime() const {
    return main_ ? static_cast<float>(main_->position) : 0;
}

void AudioSource::ClampFields() {
    volume = std::clamp(volume, 0.0f, 1.0f);
    spatialBlend = std::clamp(spatialBlend, 0.0f, 1.0f);
    minDistance = std::max(minDistance, 0.0f);
    // Relies on minDistance being clamped already, so the range cannot be inverted.
    maxDistance = std::max(maxDistance, minDistance);
}

void AudioSource::Advance(float seconds) {
    // A negative pitch counts as 0: playback holds still rather than running backwards.
    const double step = static_cast<double>(seconds) * std::max(pitch, 0.0f);
    auto advance = [step](Voice& v) {
        // A voice started this frame skips one step, so its first moments are not lost to time
        // that passed before it began.
        if (v.fresh) {
            v.fresh = false;
            return;
        }
        v.position += step;
    };
    if (main_) {
        advance(*main_);
        const double length = main_->clip->length;
        if (main_->position >= length) {
            // The overshoot carries into the next round: a 2 second clip at 2.05 goes on from
            // 0.05. A clip of zero length ends instead, as fmod by zero gives no number.
            if (loop && length > 0) {
                main_->position = std::fmod(main_->position, length);
            } else {
                End(*main_);
                main_.reset();
            }
        }
    }
    for (Voice& v : oneShots_) {
        advance(v);
        // Device voices are released first; the erase below repeats the same test, so exactly
        // these voices go.
        if (v.position >= v.clip->length) End(v);
    }
    std::erase_if(oneShots_, [](const Voice& v) { return v.position >= v.clip->length; });
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position,
                                  float volume, float minDistance) {
    if (!clip) return;
    GameObject* object = CreateGameObject("One shot audio");
    object->GetTransform().SetPosition(position);
    auto* source = object->AddComponent<AudioSource>();
    source->clip = clip;
    source->spatialBlend = 1;
    source->volume = volume;
    source->minDistance = minDistance;
    source->Play();
    // Playback runs at the default pitch of 1, so the clip's length is also how long the object is
    // needed.
    Destroy(object, clip->length);
}

}  // namespace redline

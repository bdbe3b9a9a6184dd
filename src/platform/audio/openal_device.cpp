/*
 * Plays clips as OpenAL sources, whose ids double as the voice numbers handed to callers. Start
 * attaches one cached buffer per clip or, for a streamed clip, goes through StartStream, which
 * keeps a decoder and a short buffer queue in streams_. Update, Stop and Pump look in streams_ for
 * the voices of that second kind. Pump must be called regularly while such a voice plays, because
 * nothing else refills its queue after the start. The al calls act on the current context, which
 * both open functions set through Handles::Start.
 */
#include "platform/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

#include "platform/base/assert.h"

namespace redline {

struct OpenAlDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;

    // The order matters: a context must not be current when it is destroyed, and a device can be
    // closed only once its contexts are gone. Null members are skipped, so a half-finished open
    // can simply return and let this clean up.
    ~Handles() {
        if (context) {
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    /// Makes the context current and sets the rules every voice follows; false on failure.
    bool Start(const ALCint* attributes) {
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context)) return false;
        // Sources sit relative to the listener; the inverse-distance model gives
        // gain = minDistance / distance past the minimum distance.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        // Turns off pitch shifts from movement, leaving AL_PITCH as the one control of a voice's
        // pitch.
        alDopplerFactor(0);
        return true;
    }
};

OpenAlDevice::OpenAlDevice(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

// Stop erases the entry it is given, so taking the first one each time empties the map without
// keeping an iterator across an erase. The body runs before handles_ is destroyed, so the context
// still exists for these calls.
OpenAlDevice::~OpenAlDevice() {
    while (!streams_.empty()) Stop(streams_.begin()->first);
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenDefault(std::string& error) {
    auto h = std::make_unique<Handles>();
    h->device = alcOpenDevice(nullptr);
    if (!h->device) {
        error = "OpenAL found no output";
        return nullptr;
    }
    if (!h->Start(nullptr)) {
        error = "the sound device refused a context";
        return nullptr;
    }
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(h)));
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(int frequency, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    // The extension's functions are fetched by name at run time, so the program needs no link to
    // symbols that an OpenAL library may lack.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto h = std::make_unique<Handles>();
    h->render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // The device is opened last in this condition, once all three functions are known to exist.
    if (!open || !supported || !h->render || !(h->device = open(nullptr))) {
        error = "cannot open an OpenAL loopback device";
        return nullptr;
    }
    if (!supported(h->device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "the loopback device cannot render stereo float samples";
        return nullptr;
    }
    // Pairs of key and value, ended by a single 0. Channels and sample type must match the format
    // checked above and the stereo floats that Render hands out.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 0};
    if (!h->Start(attributes)) {
        error = "the loopback device refused a context";
        return nullptr;
    }
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(h)));
}

// Gives every voice of a clip the same buffer, uploaded at first use. The entry holds only a weak
// reference, so the cache does not keep a clip alive. Returns 0 when the upload fails, and stores
// nothing then.
uint32_t OpenAlDevice::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip) return it->second.id;
        // A freed clip's address was reused by a new one.
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    // Clears any older error, so the check below speaks only for this generation and upload.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    const auto data = clip->Data();
    alBufferData(id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                 static_cast<ALsizei>(data.size_bytes()), clip->frequency);
    if (alGetError() != AL_NO_ERROR) {
        // Also correct when generation itself failed: id is then still 0, which OpenAL ignores on
        // deletion.
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_[clip.get()] = {clip, id};
    return id;
}

uint32_t OpenAlDevice::Start(const std::shared_ptr<AudioClip>& clip, double offsetSeconds,
                             const VoiceSettings& settings) {
    if (clip->Streamed()) return StartStream(clip, offsetSeconds, settings);
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return 0;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Settings and offset go in before the play call, so the first samples already have the right
    // gain, pitch and place.
    Update(source, settings);
    alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(offsetSeconds));
    alSourcePlay(source);
    return source;
}

uint32_t OpenAlDevice::StartStream(const std::shared_ptr<AudioClip>& clip, double offsetSeconds,
                                   const VoiceSettings& settings) {
    std::string error;
    Stream stream;
    stream.decoder = clip->OpenDecoder(error);
    if (!stream.decoder) return 0;
    const auto frame = static_cast<int64_t>(offsetSeconds * clip->frequency);
    // An offset of 1.5 s at 44100 Hz seeks to frame 66150. One at or past the end is ignored, and
    // the stream starts at frame 0.
    if (frame > 0 && frame < clip->samples) stream.decoder->Seek(frame);
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alGenBuffers(Stream::kBuffers, stream.buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        return 0;
    }
    stream.clip = clip;
    stream.loop = settings.loop;
    stream.block.resize(static_cast<size_t>(Stream::kBlockFrames) * clip->channels);
    // The entry must exist before Update runs, which recognises a streamed voice by finding it
    // here. References into a map stay valid while other voices come and go.
    Stream& s = streams_[source] = std::move(stream);
    // A short clip need not use all buffers. With 10000 frames and no loop, the first takes 8192,
    // the second 1808, and the third finds nothing and marks the stream drained.
    for (ALuint buffer : s.buffers)
        if (Fill(s, buffer)) alSourceQueueBuffers(source, 1, &buffer);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    Update(source, settings);
    alSourcePlay(source);
    return source;
}

bool OpenAlDevice::Fill(Stream& stream, uint32_t buffer) {
    if (stream.drained) return false;
    const int channels = stream.clip->channels;
    size_t frames = 0;
    const size_t capacity = stream.block.size() / channels;
    // A looping stream reads on from the start within the same block: no gap at the seam.
    for (int rewinds = 0; frames < capacity && rewinds < 2;) {
        const int64_t read = stream.decoder->Read(
            std::span<int16_t>(stream.block).subspan(frames * channels));
        frames += static_cast<size_t>(read);
        if (frames == capacity) break;
        // At the end of a looping file the decoder rewinds and the same block is filled further. A
        // 3000-frame clip fills 8192 frames as 3000 + 3000 + 2192, and the next block continues
        // from frame 2192.
        if (!stream.loop || !stream.decoder->Seek(0)) break;
        // Counts empty reads in a row; the second one ends the loop, so a file that yields no
        // samples cannot spin here forever.
        rewinds = read > 0 ? 0 : rewinds + 1;
    }
    if (frames == 0) {
        stream.drained = true;
        return false;
    }
    // Only the decoded part is uploaded: 1808 stereo frames make 1808 * 2 * 2 = 7232 bytes, and
    // stale samples behind them in the block are left out.
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 stream.block.data(), static_cast<ALsizei>(frames * channels * sizeof(int16_t)),
                 stream.clip->frequency);
    return true;
}

void OpenAlDevice::Pump() {
    for (auto& [voice, stream] : streams_) {
        const ALuint source = voice;
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0; --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            if (Fill(stream, buffer)) alSourceQueueBuffers(source, 1, &buffer);
        }
        // A voice that ran dry between two pumps (a long frame) starts again where it was.
        ALint state = 0, queued = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        // A queue that is not empty tells a starved voice from a finished one. After the end of
        // the file nothing is queued again, so a finished voice stays stopped and keeps its entry
        // until Stop.
        if (state == AL_STOPPED && queued > 0) alSourcePlay(source);
    }
}

void OpenAlDevice::Update(uint32_t voice, const VoiceSettings& s) {
    alSourcef(voice, AL_GAIN, s.gain);
    // OpenAL cannot hold a voice still by pitch; the game-logic playback holds it instead.
    alSourcef(voice, AL_PITCH, std::max(s.pitch, 0.001f));
    // A streamed voice loops in its decoder; OpenAL would loop only the queued blocks.
    if (auto stream = streams_.find(voice); stream != streams_.end()) {
        // Switching looping on sends the next Fill back to the decoder instead of returning early.
        // Blocks already queued play as they were decoded.
        if (s.loop && !stream->second.loop) stream->second.drained = false;
        stream->second.loop = s.loop;
        alSourcei(voice, AL_LOOPING, AL_FALSE);
    } else {
        alSourcei(voice, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    }
    // OpenAL looks down -z; the engine looks down +z.
    alSource3f(voice, AL_POSITION, s.position.x, s.position.y, -s.position.z);
    // With minDistance 2, a voice 8 m away plays at 2 / 8 = 0.25 of its gain. Nearer than 2 m it
    // grows no louder, and beyond maxDistance it fades no further.
    alSourcef(voice, AL_REFERENCE_DISTANCE, std::max(s.minDistance, 0.001f));
    alSourcef(voice, AL_MAX_DISTANCE, std::max(s.maxDistance, 0.001f));
}

void OpenAlDevice::Stop(uint32_t voice) {
    ALuint id = voice;
    alSourceStop(id);
    // Detaches the buffer or the whole queue, which OpenAL allows once the source has stopped. The
    // stream's buffers could not be deleted while still attached.
    alSourcei(id, AL_BUFFER, 0);
    alDeleteSources(1, &id);
    if (auto stream = streams_.find(voice); stream != streams_.end()) {
        alDeleteBuffers(Stream::kBuffers, stream->second.buffers.data());
        // The entry must go with the source: OpenAL may hand out the same id again, and Update
        // would then take a plain voice for a streamed one.
        streams_.erase(stream);
    }
}

void OpenAlDevice::SetListenerGain(float gain) {
    alListenerf(AL_GAIN, gain);
}

void OpenAlDevice::CollectBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            // erase returns the next entry, so the loop steps forward itself only when nothing was
            // removed.
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenAlDevice::Render(std::span<float> out) {
    REDLINE_ASSERT(handles_->render != nullptr, "only a loopback device renders on request");
    // OpenAL counts frames, not values: a span of 1024 floats asks for 512 stereo frames.
    handles_->render(handles_->device, out.data(), static_cast<ALCsizei>(out.size() / 2));
}

}  // namespace redline

/*
 * Turns sound files and generated samples into clips, using libsndfile for the decoding. OpenSound
 * is the common gate: loading, streaming and decoding go through its checks on channels, length
 * and rate. LoadFile decodes short files into memory and passes long ones to OpenStream, which
 * keeps only path and format. OpenDecoder later reopens that path, and the Decoder reads it block
 * by block, adding to a process-wide frame count.
 */
#include "platform/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/base/assert.h"

namespace redline {
namespace {

// Lets a unique_ptr close the handle on every return path, including those that refuse the file.
struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SoundFile = std::unique_ptr<SNDFILE, SndFileCloser>;

// Shared by the decoders of all clips and raised only in Decoder::Read, so samples decoded into
// memory by LoadFile do not count.
std::atomic<int64_t> streamedFrames{0};

/// Opens a sound file and checks that a clip can play it; null with `error` otherwise.
SoundFile OpenSound(const std::filesystem::path& file, SF_INFO& info, std::string& error) {
    // libsndfile wants the format field zeroed before a file is opened for reading.
    info = SF_INFO{};
    SoundFile sound(sf_open(file.c_str(), SFM_READ, &info));
    if (!sound) {
        // With no handle to ask, a null argument fetches the error of the failed open.
        error = file.string() + ": cannot read the sound: " + sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels != 1 && info.channels != 2) {
        error = file.string() + ": " + std::to_string(info.channels) +
                " channels; a clip must be mono or stereo";
        return nullptr;
    }
    // The clip constructors divide by the rate, so a zero must not get past this point.
    if (info.frames <= 0 || info.samplerate <= 0) {
        error = file.string() + ": the sound is empty";
        return nullptr;
    }
    return sound;
}

}  // namespace

// Defined here so that the header needs nothing from libsndfile.
struct AudioClip::Decoder::File {
    SoundFile sound;
};

// Members initialise in declaration order, so samples is computed from data before data_ takes it
// over. For example 88200 stereo values at 44100 give 44100 frames and a length of 1 second. The
// asserts run only after the initialisers, hence the zero checks on the divisors.
AudioClip::AudioClip(std::string clipName, std::vector<int16_t> data, int channelCount, int rate)
    : name(std::move(clipName)),
      channels(channelCount),
      frequency(rate),
      samples(channelCount > 0 ? static_cast<int64_t>(data.size()) / channelCount : 0),
      length(rate > 0 ? static_cast<float>(static_cast<double>(samples) / rate) : 0.0f),
      data_(std::move(data)) {
    REDLINE_ASSERT(channels == 1 || channels == 2, "a clip is mono or stereo");
    REDLINE_ASSERT(frequency > 0, "a clip needs a positive frequency");
}

// Reached only through OpenStream, whose check has made the frequency positive before the
// division. The non-empty file_ is what makes Streamed() true; data_ stays empty.
AudioClip::AudioClip(std::string clipName, std::filesystem::path file, const StreamFormat& format)
    : name(std::move(clipName)),
      channels(format.channels),
      frequency(format.frequency),
      samples(format.frames),
      length(static_cast<float>(static_cast<double>(format.frames) / format.frequency)),
      file_(std::move(file)) {
    REDLINE_ASSERT(channels == 1 || channels == 2, "a clip is mono or stereo");
    REDLINE_ASSERT(frequency > 0, "a clip needs a positive frequency");
}

// Values are clamped before scaling, since anything outside -1..1 would overflow 16 bits. So 1
// becomes 32767, -1 becomes -32767 and 0.5 rounds to 16384.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::span<const float> samples,
                                             int channels, int frequency) {
    std::vector<int16_t> data(samples.size());
    std::transform(samples.begin(), samples.end(), data.begin(), [](float v) {
        return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    });
    return std::make_shared<AudioClip>(std::move(name), std::move(data), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file,
                                               std::string& error) {
    SF_INFO info;
    SoundFile sound = OpenSound(file, info, error);
    if (!sound) return nullptr;
    // Exactly ten seconds is still held in memory: at 44100 Hz, 441000 frames are decoded here and
    // 441001 are streamed.
    if (static_cast<double>(info.frames) > kStreamFromSeconds * info.samplerate)
        return OpenStream(file, error);
    std::vector<int16_t> data(static_cast<size_t>(info.frames) * info.channels);
    // The count passed and returned is in frames, while the buffer is sized in values, frames
    // times channels.
    const sf_count_t read = sf_readf_short(sound.get(), data.data(), info.frames);
    if (read <= 0) {
        error = file.string() + ": cannot read the samples: " + sf_strerror(sound.get());
        return nullptr;
    }
    // Fewer frames may decode than the header announced; trimming keeps the clip's frame count and
    // length true to the data.
    data.resize(static_cast<size_t>(read) * info.channels);
    return std::make_shared<AudioClip>(file.stem().string(), std::move(data), info.channels,
                                       info.samplerate);
}

// The file is opened only to check it and learn its format, then closed again at once. The
// constructor is private, which make_shared cannot reach, hence the plain new.
std::shared_ptr<AudioClip> AudioClip::OpenStream(const std::filesystem::path& file,
                                                 std::string& error) {
    SF_INFO info;
    if (!OpenSound(file, info, error)) return nullptr;
    return std::shared_ptr<AudioClip>(new AudioClip(
        file.stem().string(), file, StreamFormat{info.channels, info.samplerate, info.frames}));
}

// Each call opens its own handle, so several decoders of one clip keep separate read positions.
std::unique_ptr<AudioClip::Decoder> AudioClip::OpenDecoder(std::string& error) const {
    if (!Streamed()) {
        error = name + ": the clip is held in memory, not streamed";
        return nullptr;
    }
    SF_INFO info;
    SoundFile sound = OpenSound(file_, info, error);
    if (!sound) return nullptr;
    // Callers size their buffers by the clip's channels, so a file replaced by one with another
    // layout is refused.
    if (info.channels != channels) {
        error = file_.string() + ": the file changed since it was opened";
        return nullptr;
    }
    auto decoder =
        std::unique_ptr<Decoder>(new Decoder(std::make_unique<Decoder::File>(std::move(sound))));
    decoder->channels_ = channels;
    return decoder;
}

int64_t AudioClip::StreamedFramesDecoded() {
    return streamedFrames.load();
}

AudioClip::Decoder::Decoder(std::unique_ptr<File> file) : file_(std::move(file)) {}
// Must be defined where File is complete, because destroying the unique_ptr deletes it.
AudioClip::Decoder::~Decoder() = default;

// The span is counted in values: 4096 of them hold 2048 stereo frames. A read error returns 0 just
// as the end does, and so does a span too short for one frame.
int64_t AudioClip::Decoder::Read(std::span<int16_t> out) {
    const sf_count_t frames = static_cast<sf_count_t>(out.size()) / channels_;
    const sf_count_t read = sf_readf_short(file_->sound.get(), out.data(), frames);
    if (read <= 0) return 0;
    streamedFrames += read;
    return read;
}

// The offset is in frames, not values, and sf_seek reports failure as -1.
bool AudioClip::Decoder::Seek(int64_t frame) {
    return sf_seek(file_->sound.get(), frame, SEEK_SET) >= 0;
}

}  // namespace redline

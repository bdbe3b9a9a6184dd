#include "platform/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "platform/base/assert.h"

namespace redline {
namespace {

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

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
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> sound(sf_open(file.c_str(), SFM_READ, &info));
    if (!sound) {
        error = file.string() + ": cannot read the sound: " + sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels != 1 && info.channels != 2) {
        error = file.string() + ": " + std::to_string(info.channels) +
                " channels; a clip must be mono or stereo";
        return nullptr;
    }
    if (info.frames <= 0 || info.samplerate <= 0) {
        error = file.string() + ": the sound is empty";
        return nullptr;
    }
    std::vector<int16_t> data(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t read = sf_readf_short(sound.get(), data.data(), info.frames);
    if (read <= 0) {
        error = file.string() + ": cannot read the samples: " + sf_strerror(sound.get());
        return nullptr;
    }
    data.resize(static_cast<size_t>(read) * info.channels);
    return std::make_shared<AudioClip>(file.stem().string(), std::move(data), info.channels,
                                       info.samplerate);
}

}  // namespace redline

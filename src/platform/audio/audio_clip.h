#pragma once
// AudioClip: a sound held in memory as 16-bit samples, loaded from a WAV or OGG file (through
// libsndfile) or made in code. Shared and read-only once made.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/asset.h"

namespace redline {

class AudioClip : public Asset {
public:
    static constexpr std::string_view kAssetType = "AudioClip";
    static constexpr std::string_view kExtensions = ".wav .ogg";
    /// Reads a mono or stereo WAV or OGG file; null with `error` naming the file otherwise.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file,
                                               std::string& error);
    /// A clip from samples made in code: interleaved frames of `channels` (1 or 2) values in
    /// -1..1 (clamped), at `frequency` frames per second.
    static std::shared_ptr<AudioClip> Create(std::string name, std::span<const float> samples,
                                             int channels, int frequency);

    AudioClip(std::string name, std::vector<int16_t> data, int channels, int frequency);

    const std::string name;
    /// 1 (mono) or 2 (stereo).
    const int channels;
    /// Frames per second.
    const int frequency;
    /// Frames (one sample per channel each).
    const int64_t samples;
    /// Seconds at pitch 1.
    const float length;

    /// Interleaved 16-bit samples, channels × samples values.
    std::span<const int16_t> Data() const { return data_; }

private:
    std::vector<int16_t> data_;
};

}  // namespace redline

#pragma once
// AudioClip: a sound, loaded from a WAV or OGG file (through libsndfile) or made in code. Shared
// and read-only once made.
//
// Short sounds are held in memory as 16-bit samples. Long ones (music) are streamed: the clip
// keeps only the file and its format, and a sound device decodes the part that plays, block by
// block, while it plays. A run without a sound device (headless) never decodes a streamed clip.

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
    /// Files longer than this (seconds) are streamed rather than decoded into memory.
    static constexpr double kStreamFromSeconds = 10;

    /// Reads a mono or stereo WAV or OGG file, streamed when it is longer than
    /// kStreamFromSeconds; null with `error` naming the file otherwise.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file,
                                               std::string& error);
    /// The same file always streamed, whatever its length.
    static std::shared_ptr<AudioClip> OpenStream(const std::filesystem::path& file,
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

    /// Interleaved 16-bit samples, channels × samples values; empty for a streamed clip.
    std::span<const int16_t> Data() const { return data_; }
    bool Streamed() const { return !file_.empty(); }

    /// Reads a streamed clip's file block by block.
    class Decoder {
    public:
        ~Decoder();
        Decoder(const Decoder&) = delete;
        Decoder& operator=(const Decoder&) = delete;
        /// Fills `out` with interleaved frames from the read position on; the frames read, 0 at
        /// the end.
        int64_t Read(std::span<int16_t> out);
        /// Moves the read position to `frame` (0 .. samples); false when the file refuses.
        bool Seek(int64_t frame);

    private:
        friend class AudioClip;
        struct File;
        explicit Decoder(std::unique_ptr<File> file);
        std::unique_ptr<File> file_;
        int channels_ = 1;
    };
    /// A decoder positioned at the start of a streamed clip; null with `error` when the file
    /// cannot be read any more (or the clip is not streamed).
    std::unique_ptr<Decoder> OpenDecoder(std::string& error) const;

    /// Frames decoded from streamed clips' files so far in this process.
    static int64_t StreamedFramesDecoded();

private:
    struct StreamFormat {
        int channels, frequency;
        int64_t frames;
    };
    AudioClip(std::string name, std::filesystem::path file, const StreamFormat& format);

    std::vector<int16_t> data_;
    std::filesystem::path file_;
};

}  // namespace redline

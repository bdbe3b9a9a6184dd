#pragma once
// OpenAlDevice: a sound device through OpenAL Soft. Every voice is an OpenAL source placed
// relative to the listener, so the listener itself stays at the origin and only its gain is set.
// A loopback device renders into memory on request instead of playing (tests).
//
// A streamed clip plays through a short queue of buffers that Pump() refills, every frame, with
// the next blocks of its file; a looping one runs on from its end into its start within one block,
// so the loop point has no gap.

#include <cstdint>
#include <array>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/math/vector3.h"

namespace redline {

/// What one playing clip sounds like this frame.
struct VoiceSettings {
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    /// Position in the listener's frame, metres: x right, y up, z forward.
    Vector3 position;
    float minDistance = 1;
    float maxDistance = 500;
};

class OpenAlDevice {
public:
    /// The system's default output; null (with `error`) when there is none.
    static std::unique_ptr<OpenAlDevice> OpenDefault(std::string& error);
    /// A device that renders stereo float frames at `frequency` only when asked; null (with
    /// `error`) when OpenAL Soft lacks the loopback extension.
    static std::unique_ptr<OpenAlDevice> OpenLoopback(int frequency, std::string& error);
    ~OpenAlDevice();
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    /// Starts `clip` at `offsetSeconds`; 0 when the device has no voice left (the clip then
    /// plays silently in game logic only).
    uint32_t Start(const std::shared_ptr<AudioClip>& clip, double offsetSeconds,
                   const VoiceSettings& settings);
    void Update(uint32_t voice, const VoiceSettings& settings);
    void Stop(uint32_t voice);
    void SetListenerGain(float gain);
    /// Frees the sample buffers of clips nobody holds any more.
    void CollectBuffers();
    /// Refills the buffer queues of streamed voices with the next blocks of their files.
    void Pump();

    /// Loopback devices only: renders `frames` interleaved stereo frames into `out`
    /// (2 × frames values).
    void Render(std::span<float> out);

private:
    struct Handles;
    explicit OpenAlDevice(std::unique_ptr<Handles> handles);
    uint32_t BufferFor(const std::shared_ptr<AudioClip>& clip);

    /// A voice playing a streamed clip.
    struct Stream {
        static constexpr int kBuffers = 4;
        /// Frames per block: 4 blocks hold about 0.75 s at 44.1 kHz.
        static constexpr int kBlockFrames = 8192;
        std::shared_ptr<AudioClip> clip;
        std::unique_ptr<AudioClip::Decoder> decoder;
        std::array<uint32_t, kBuffers> buffers{};
        std::vector<int16_t> block;
        bool loop = false;
        /// The file has been read to its end and the voice does not loop.
        bool drained = false;
    };
    uint32_t StartStream(const std::shared_ptr<AudioClip>& clip, double offsetSeconds,
                         const VoiceSettings& settings);
    /// Decodes the next block into `buffer`; false when nothing is left to play.
    bool Fill(Stream& stream, uint32_t buffer);

    std::unique_ptr<Handles> handles_;
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        uint32_t id = 0;
    };
    std::map<const AudioClip*, Buffer> buffers_;
    std::map<uint32_t, Stream> streams_;
};

}  // namespace redline

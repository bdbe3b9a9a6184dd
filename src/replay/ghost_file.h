#pragma once
// The best lap's ghost of a track, kept between runs in the data folder beside the saved
// preferences: "ghost-<track>.bin", a small binary file (little-endian):
//
//   8 bytes  "RLGHOST\0"
//   u32      format version (kGhostFileVersion)
//   f32      lap time, seconds
//   u32      number of vehicle states n
//   u32      number of chassis states (0 or n)
//   n × 17 f32   vehicle states (position, rotation, velocity, angular velocity, throttle, brake,
//                handbrake, steer)
//   m × 4 f32    chassis rotations
//   u32      CRC-32 of everything before it
//
// A file is written to a temporary name beside it, flushed to disk and renamed over the old one,
// so a crash leaves either the old lap or the new one. A file that fails its checks is moved
// aside (never deleted) and ignored; one of another version is ignored and left in place.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "replay/replay_frames.h"

namespace redline {

inline constexpr uint32_t kGhostFileVersion = 1;

/// One recorded lap and its time.
struct GhostLap {
    float lapTime = 0;
    VehicleStateList vehicleState;
    /// Empty, or one per vehicle state.
    ChassisStateList chassisState;
};

/// The file that keeps `track`'s ghost in the data folder of the saved preferences; empty when
/// the preferences are not kept on disk or the track's name cannot be a file name.
std::filesystem::path GhostFilePath(std::string_view track);

/// CRC-32 (the zlib polynomial) of `bytes`.
uint32_t Crc32(std::span<const uint8_t> bytes);

/// Writes `lap` to `file` atomically. False, with a log line, when it could not be written.
bool SaveGhostLap(const std::filesystem::path& file, const GhostLap& lap);

/// The lap kept in `file`, or nothing when there is none, it is of another version, or it is
/// damaged (then it is moved aside, with a log line).
std::optional<GhostLap> LoadGhostLap(const std::filesystem::path& file);

/// Removes every track's ghost from `folder`; the player's data reset uses it.
void DeleteGhostFiles(const std::filesystem::path& folder);

}  // namespace redline

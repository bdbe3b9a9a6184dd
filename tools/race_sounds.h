#pragma once
// The race's cue sounds and music, written by make_sounds beside the vehicle sounds.

#include <filesystem>

/// Countdown, start, checkpoint, speed-trap, button and unlock cues (mono WAV).
bool WriteRaceCues(const std::filesystem::path& dir);
/// The two music tracks (stereo Ogg Vorbis).
bool WriteMusic(const std::filesystem::path& dir);

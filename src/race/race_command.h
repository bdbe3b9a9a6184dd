#pragma once
// `redline race`: one race from the command line. It writes the race-start settings the way the
// menu does, loads the track, and prints the results when the race is over. Headless, the
// player's vehicle is driven by the computer driver and the race runs as fast as the CPU allows.

namespace redline {

/// `argv[0]` is "race"; returns the process exit code (2 for a usage error).
int RunRaceCommand(int argc, char** argv);

}  // namespace redline

#pragma once
// Runs the `redline` program as a separate process, for tests of its command line.

#include <filesystem>
#include <string>

namespace redline::test {

struct ProcessResult {
    /// The exit code; -1 when the program could not be run or did not exit normally.
    int code = -1;
    /// Standard output and standard error together.
    std::string output;
};

/// The build tree the tests belong to (REDLINE_TEST_BINARY_DIR, else build/default).
std::filesystem::path BuildDirectory();

/// Runs `redline <args>` (the build's program) and waits for it.
ProcessResult RunRedline(const std::string& args);

/// Runs a shell command line (the tests' own, never outside input) and waits for it.
ProcessResult RunCommand(const std::string& commandLine);

}  // namespace redline::test

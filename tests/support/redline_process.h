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

/// Runs `redline <args>` (the build's program) and waits for it.
ProcessResult RunRedline(const std::string& args);

}  // namespace redline::test

/*
 * Runs shell commands through popen and gathers the text they print and their exit code into one
 * result.
 */
#include "support/redline_process.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace redline::test {

std::filesystem::path BuildDirectory() {
    const char* bin = std::getenv("REDLINE_TEST_BINARY_DIR");
    return bin ? bin : "build/default";
}

ProcessResult RunRedline(const std::string& args) {
    return RunCommand("'" + (BuildDirectory() / "redline").string() + "' " + args);
}

ProcessResult RunCommand(const std::string& commandLine) {
    const std::string command = commandLine + " 2>&1";
    ProcessResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) r.output += buffer.data();
    const int status = pclose(pipe);
    // A shell that cannot find the program exits normally with 127, so that code comes through; -1
    // stands for a shell ended by a signal.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace redline::test

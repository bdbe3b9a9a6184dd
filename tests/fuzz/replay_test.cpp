// The fuzz targets in the ordinary test suite: every input a fuzzer once crashed on (kept in
// tests/fuzz/regressions/<target>/) and every seed is replayed through its target, and every
// target takes a few plainly bad files without aborting.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_targets.h"
#include "platform/base/log.h"

namespace redline::fuzz {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzReplay, KeptInputsAndSeedsRunThroughTheirTargets) {
    LogCapture quiet;
    int replayed = 0;
    for (const char* folder : {"regressions", "seeds"}) {
        const fs::path root = fs::path(REDLINE_FUZZ_DIR) / folder;
        if (!fs::exists(root)) continue;
        for (const auto& dir : fs::directory_iterator(root)) {
            const Target* target = FindTarget(dir.path().filename().string());
            ASSERT_NE(target, nullptr) << "no fuzz target for " << dir.path();
            for (const auto& input : fs::directory_iterator(dir.path())) {
                SCOPED_TRACE(input.path().string());
                target->run(ReadBytes(input.path()));
                ++replayed;
            }
        }
    }
    EXPECT_GT(replayed, 0);
}

TEST(FuzzReplay, EveryTargetTakesPlainlyBadFiles) {
    LogCapture quiet;
    const std::string inputs[] = {"", "[1e309]", "{}", "[]", "null", std::string("\0\xff{\"", 4),
                                  "{\"objects\": [{\"name\": 1e400}]}"};
    for (const Target& target : Targets())
        for (const std::string& input : inputs) {
            SCOPED_TRACE(std::string(target.name) + ": " + input);
            target.run(input);
        }
}

}  // namespace
}  // namespace redline::fuzz

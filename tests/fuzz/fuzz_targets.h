#pragma once
// Entry points that feed outside files to the game's loaders, for libFuzzer and for the test
// that replays the inputs it once crashed on. Each takes the bytes of one file.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace redline::fuzz {

struct Target {
    /// Also the name of its folder of seeds and of kept inputs.
    std::string_view name;
    void (*run)(std::string_view bytes);
};

/// Every target, one per loader of outside files.
const std::vector<Target>& Targets();
/// The target called `name`, or null.
const Target* FindTarget(std::string_view name);

}  // namespace redline::fuzz

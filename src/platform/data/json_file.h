#pragma once
// Reading JSON from outside files: parsing that never throws, and numbers taken only when they
// fit the value they are read into.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace redline {

/// Parses `text`; false with `error` saying what is wrong and where (a number too large for a
/// double is an error too, not an exception).
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error);
/// Reads and parses a JSON file; false with `error` naming the file and the line on failure.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

/// `v` as a whole number from `min` to `max`: an integer, or a number with nothing after the
/// point (2.0). Nothing for anything else, including whole numbers beyond 64 bits.
std::optional<int64_t> JsonWholeNumber(const nlohmann::json& v,
                                       int64_t min = std::numeric_limits<int64_t>::min(),
                                       int64_t max = std::numeric_limits<int64_t>::max());
/// `v` as an `int`, when it is a whole number in an `int`'s range.
std::optional<int> JsonInt(const nlohmann::json& v);
/// `v` as a float, when it is a number a float can hold (1e39 is refused, not made infinite).
std::optional<float> JsonFloat(const nlohmann::json& v);

}  // namespace redline

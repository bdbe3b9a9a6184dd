/*
 * Turns JSON text and files into parsed values, and reads numbers out of them without wrapping or
 * cutting them off. Parse failures are caught and come back as false with a message; a number that
 * doesn't fit comes back as an empty optional. Reading a file gathers its whole text, hands it to
 * the parser and puts the file name in front of a parse error.
 */
#include "platform/data/json_file.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace redline {

using nlohmann::json;

bool ParseJson(std::string_view text, json& out, std::string& error) {
    try {
        out = json::parse(text);
        return true;
    } catch (const json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, ..." without the bracket.
        std::string message = e.what();
        if (message.starts_with("[json.exception.")) {
            const size_t end = message.find("] ");
            if (end != std::string::npos) message.erase(0, end + 2);
        }
        error = message;
        return false;
    }
}

bool ReadJsonFile(const std::filesystem::path& file, json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot read the file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (ParseJson(text.str(), out, error)) return true;
    error = file.string() + ": " + error;
    return false;
}

std::optional<int64_t> JsonWholeNumber(const json& v, int64_t min, int64_t max) {
    int64_t n = 0;
    // Unsigned comes first because is_number_integer is also true for unsigned values:
    // 9223372036854775808 would otherwise be read as a negative int64_t.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        n = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
        n = v.get<int64_t>();
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        // 2^63 is the first double past int64_t; -2^63 itself fits.
        if (std::floor(d) != d || d < -0x1p63 || d >= 0x1p63) return std::nullopt;
        // 2.0 arrives here and becomes 2, while 2.5 differs from its floor and was refused above.
        n = static_cast<int64_t>(d);
    } else {
        return std::nullopt;
    }
    if (n < min || n > max) return std::nullopt;
    return n;
}

std::optional<int> JsonInt(const json& v) {
    auto n = JsonWholeNumber(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!n) return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<float> JsonFloat(const json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // Tested while still a double, since casting a value beyond float's range is undefined.
    if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace redline

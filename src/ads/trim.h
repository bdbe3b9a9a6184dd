#pragma once
// Identifiers typed into the configuration often carry stray blanks.

#include <string>
#include <string_view>

namespace redline {

/// `text` without leading and trailing spaces, tabs and line breaks.
inline std::string Trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

}  // namespace redline

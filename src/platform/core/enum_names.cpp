/*
 * Splits an enumerator list at its commas and numbers the entries, counting on from the latest
 * explicit value; the names returned are views into the caller's text, which must outlive them.
 */
#include "platform/core/enum_names.h"

#include <charconv>

namespace redline {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<EnumEntry> ParseEnumDeclaration(std::string_view text) {
    std::vector<EnumEntry> out;
    int64_t next = 0;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view item = Trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        // A trailing comma leaves an empty item, which must not use up a number.
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        std::string_view name = Trim(item.substr(0, eq));
        if (eq != std::string_view::npos) {
            // from_chars doesn't skip leading blanks, so the space after '=' has to go first.
            std::string_view number = Trim(item.substr(eq + 1));
            int64_t value = 0;
            std::from_chars(number.data(), number.data() + number.size(), value);
            // Restarts the count, even downwards: "A = 5, B, C = 1, D" gives 5, 6, 1, 2.
            next = value;
        }
        out.push_back({name, next++});
    }
    return out;
}

}  // namespace redline

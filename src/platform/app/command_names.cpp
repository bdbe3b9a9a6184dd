/*
 * Matches typed words against known names and words the messages for those that fit none.
 * UnknownArgumentMessage collects a parser's option names and passes them to NearestName, which
 * ranks them by edit distance and stays silent when even the best is too far off.
 */
#include "platform/app/command_names.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

namespace redline {

namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

/// Edits (insertions, deletions, substitutions, swaps of neighbours) from a to b, ignoring case.
size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b, so the first
    // row and column are pure insertions or deletions.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap costs one edit instead of two substitutions: "haed" is 1 from "head".
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
                Lower(a[i - 2]) == Lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> MatchName(std::string_view word, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (SameIgnoringCase(word, name)) return name;
    return std::nullopt;
}

std::string NearestName(std::string_view word, const std::vector<std::string>& names) {
    std::string best;
    size_t bestDistance = 0;
    for (const std::string& name : names) {
        const size_t distance = EditDistance(word, name);
        // Ties keep the earlier name.
        if (best.empty() || distance < bestDistance) best = name, bestDistance = distance;
    }
    // A third of the name may be wrong, and at least two letters.
    const size_t allowed = std::max<size_t>(2, word.size() / 3);
    // "--headles" has nine characters, so three edits are allowed; "--headless" is one away and is
    // suggested.
    return !best.empty() && bestDistance <= allowed ? best : std::string();
}

std::string ListNames(const std::vector<std::string>& names, std::string_view lastJoin) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        // With " or " as `lastJoin`, three names read "a, b or c".
        if (i > 0) out += i + 1 == names.size() ? std::string(lastJoin) : std::string(", ");
        out += names[i];
    }
    return out;
}

// CLI11 stores long names without dashes; they are put back to compare with what was typed.
std::vector<std::string> OptionNames(const CLI::App& cli) {
    std::vector<std::string> names;
    for (const CLI::Option* option : cli.get_options())
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    return names;
}

std::string UnknownArgumentMessage(const CLI::App& cli, const std::vector<std::string>& leftOver) {
    if (leftOver.empty()) return {};
    const std::string& first = leftOver.front();
    if (first.rfind("-", 0) != 0) return "unexpected argument '" + first + "'";
    // Drops an attached value, so "--sede=5" is compared as "--sede".
    const std::string option = first.substr(0, first.find('='));
    std::string message = "unknown option '" + option + "'";
    if (std::string near = NearestName(option, OptionNames(cli)); !near.empty())
        message += "; did you mean '" + near + "'?";
    return message;
}

}  // namespace redline

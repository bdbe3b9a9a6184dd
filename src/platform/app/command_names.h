#pragma once
// Names on the command line: matching a name whatever its case, and the nearest valid name to
// one that was not understood, for a helpful usage error.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace redline {

/// The name in `names` that equals `word` ignoring case, in its own spelling.
std::optional<std::string> MatchName(std::string_view word, const std::vector<std::string>& names);

/// The name in `names` closest to `word` (by edits, ignoring case) when it is close enough to be
/// what was meant; empty otherwise.
std::string NearestName(std::string_view word, const std::vector<std::string>& names);

/// "A, B or C".
std::string ListNames(const std::vector<std::string>& names, std::string_view lastJoin = " or ");

/// The long option names of a parser ("--scene", "--headless", ...), help included.
std::vector<std::string> OptionNames(const CLI::App& cli);

/// What to say about arguments a parser left over: the first one not understood, and the
/// nearest option to it when there is one.
std::string UnknownArgumentMessage(const CLI::App& cli, const std::vector<std::string>& leftOver);

}  // namespace redline

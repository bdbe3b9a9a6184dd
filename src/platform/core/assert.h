#pragma once
// Programming errors: REDLINE_ASSERT(cond, "message") reports through a handler that tests can
// replace. Data and file problems are never asserted; they are logged and the game runs on.

#include <functional>
#include <string_view>

namespace redline {

using AssertHandler = std::function<void(std::string_view expression, std::string_view message,
                                         std::string_view file, int line)>;

/// Replaces the handler; the default logs and aborts. Returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);
void AssertFailed(std::string_view expression, std::string_view message, std::string_view file,
                  int line);

}  // namespace redline

#define REDLINE_ASSERT(cond, message)                                      \
    do {                                                                   \
        if (!(cond)) ::redline::AssertFailed(#cond, message, __FILE__, __LINE__); \
    } while (false)

#pragma once
// Programming errors: REDLINE_ASSERT(cond, "message") reports through a handler that tests can
// replace. Data and file problems are never asserted; they are logged and the game runs on.

#include <string_view>

namespace redline {

/// A plain function, so this header stays light enough to include everywhere.
using AssertHandler = void (*)(std::string_view expression, std::string_view message,
                               std::string_view file, int line);

/// Replaces the handler (null restores the default, which logs and aborts). Returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);
void AssertFailed(std::string_view expression, std::string_view message, std::string_view file,
                  int line);

}  // namespace redline

#define REDLINE_ASSERT(cond, message)                                      \
    do {                                                                   \
        if (!(cond)) ::redline::AssertFailed(#cond, message, __FILE__, __LINE__); \
    } while (false)

/*
 * Passes failed assertions to one replaceable handler, held in a function-local static.
 */
#include "platform/base/assert.h"

#include <cstdlib>
#include <string>

#include "platform/base/log.h"

namespace redline {
namespace {

void DefaultHandler(std::string_view expression, std::string_view message, std::string_view file,
                    int line) {
    Log::Error(std::string(file) + ":" + std::to_string(line) + ": assertion " +
               std::string(expression) + " failed: " + std::string(message));
    // Comes after the log line, because abort ends the process without unwinding or running
    // destructors.
    std::abort();
}

AssertHandler& Handler() {
    static AssertHandler handler = DefaultHandler;
    return handler;
}

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler old = Handler();
    Handler() = handler ? handler : DefaultHandler;
    return old;
}

void AssertFailed(std::string_view expression, std::string_view message, std::string_view file,
                  int line) {
    // A replacement handler may return; execution then continues after the failed assertion.
    Handler()(expression, message, file, line);
}

}  // namespace redline

#pragma once
// Pausing the leak check of a sanitizer build (gcc or clang) while a test draws through Mesa:
// its drivers keep a few allocations for the life of the process and unload before the check can
// name them. The same game code runs under the check in the headless tests.

#if defined(__SANITIZE_ADDRESS__)
#define REDLINE_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REDLINE_LEAK_CHECK 1
#endif
#endif

#if defined(REDLINE_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace redline::test {

/// Allocations made while one of these lives are never reported as leaks.
struct LeakCheckPause {
#if defined(REDLINE_LEAK_CHECK)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
#endif
};

}  // namespace redline::test

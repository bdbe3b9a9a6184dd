#pragma once
// Whether this run has a window, sound and devices, or runs headless (tests, benchmarks, race
// simulation). Set once by the app before the first scene; every floor of the engine may ask.

namespace redline {

class RunMode {
public:
    static bool IsHeadless();
    static void SetHeadless(bool headless);
};

}  // namespace redline

// The libFuzzer program: REDLINE_FUZZ_TARGET names the target it feeds (see fuzz_targets.cpp).

#include <cstdio>
#include <cstdlib>

#include "fuzz_targets.h"
#include "platform/base/log.h"

namespace {

const redline::fuzz::Target* target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("REDLINE_FUZZ_TARGET");
    target = name ? redline::fuzz::FindTarget(name) : nullptr;
    if (!target) {
        std::fprintf(stderr, "redline_fuzz: set REDLINE_FUZZ_TARGET to one of:");
        for (const auto& t : redline::fuzz::Targets())
            std::fprintf(stderr, " %.*s", static_cast<int>(t.name.size()), t.name.data());
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    // Refusals are the expected outcome; their messages would drown the fuzzer's own output.
    redline::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    target->run({reinterpret_cast<const char*>(data), size});
    return 0;
}

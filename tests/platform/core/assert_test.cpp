// Programming errors reach the installed assert handler, with what failed and where.

#include <gtest/gtest.h>

#include <string>

#include "platform/base/assert.h"

namespace redline {
namespace {

struct Seen {
    int calls = 0;
    std::string expression;
    std::string message;
    std::string file;
    int line = 0;
};
Seen seen;

void Remember(std::string_view expression, std::string_view message, std::string_view file,
              int line) {
    ++seen.calls;
    seen.expression = expression;
    seen.message = message;
    seen.file = file;
    seen.line = line;
}

TEST(AssertTest, AFailedAssertionCallsTheInstalledHandlerOnce) {
    seen = {};
    const AssertHandler previous = SetAssertHandler(Remember);
    const int value = 3;
    REDLINE_ASSERT(value > 1, "never seen");
    EXPECT_EQ(seen.calls, 0);
    const int line = __LINE__ + 1;
    REDLINE_ASSERT(value < 1, "value too big");
    SetAssertHandler(previous);

    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.expression, "value < 1");
    EXPECT_EQ(seen.message, "value too big");
    EXPECT_NE(seen.file.find("assert_test.cpp"), std::string::npos);
    EXPECT_EQ(seen.line, line);
    // The previous handler is back: installing ours again hands it over.
    EXPECT_EQ(SetAssertHandler(previous), previous);
}

}  // namespace
}  // namespace redline

/*
 * Pins the exact text produced for numbers, and what the parsers accept, as tables of input and
 * expected output. Formatting rounds ties away from zero and works from the decimal digits a
 * reader would see, not from the exact binary value. Parsing either uses the whole string or
 * returns no value.
 */
#include "platform/math/number_text.h"

#include <gtest/gtest.h>

namespace redline {
namespace {

TEST(NumberTextTest, ZeroPadded) {
    EXPECT_EQ(FormatZeroPadded(5, 2), "05");
    EXPECT_EQ(FormatZeroPadded(123, 2), "123");
    EXPECT_EQ(FormatZeroPadded(0, 2), "00");
    // The width counts digits only, so the minus sign comes on top of it.
    EXPECT_EQ(FormatZeroPadded(-5, 2), "-05");
    EXPECT_EQ(FormatZeroPadded(7, 0), "7");
    // Written as a subtraction because 2147483648 does not fit an int. The formatter meets the
    // same limit: this value cannot be negated as an int.
    EXPECT_EQ(FormatZeroPadded(-2147483647 - 1, 3), "-2147483648");
}

// Ties move away from zero, so 2.5 gives 3 and -0.5 gives -1, unlike the halves-to-even rule of
// RoundToInt. A negative value that rounds to zero loses its sign, as -0.4 shows.
TEST(NumberTextTest, N0) {
    struct Case {
        double in;
        const char* out;
    };
    const Case cases[] = {
        {1234567.89, "1,234,568"},
        {0.0, "0"},
        {-1234.5, "-1,235"},
        {999.0, "999"},
        {999.5, "1,000"},
        {-0.4, "0"},
        {-0.5, "-1"},
        {0.5, "1"},
        {2.5, "3"},
        {100000.0, "100,000"},
        {-999999.6, "-1,000,000"},
        {1e21, "1,000,000,000,000,000,000,000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatN0(c.in), c.out) << c.in;
}

TEST(NumberTextTest, Fixed) {
    struct Case {
        double in;
        int decimals;
        const char* out;
    };
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00. The expected 1.01 needs rounding on the short decimal form.
    const Case cases[] = {
        {2.675, 2, "2.68"},
        {1.005, 2, "1.01"},
        {50.555, 2, "50.56"},
        {0.0, 2, "0.00"},
        {12.3, 2, "12.30"},
        {-1.234, 2, "-1.23"},
        {-0.001, 2, "0.00"},
        {9.999, 2, "10.00"},
        {0.5, 0, "1"},
        {1234.5678, 3, "1234.568"},
        {0.00125, 4, "0.0013"},
        {1e-9, 2, "0.00"},
        {123456789.125, 2, "123456789.13"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.in, c.decimals), c.out) << c.in;
    // A float goes through its own 7 significant digits, not those of the nearby double.
    EXPECT_EQ(FormatFixed(2.675f, 2), "2.68");
    EXPECT_EQ(FormatFixed(0.1f, 3), "0.100");
    EXPECT_EQ(FormatFixed(42, 1), "42.0");
}

// At most seven significant digits are kept and trailing zeros dropped. Exponent form starts at
// 1e7 and is already in use at 0.00001, while 0.0001 stays plain: 12345678 becomes 1.234568E+07.
// Negative zero keeps its sign here, unlike in the fixed formats.
TEST(NumberTextTest, FloatDefaultText) {
    struct Case {
        float in;
        const char* out;
    };
    const Case cases[] = {
        {0.1f, "0.1"},
        {1234567.0f, "1234567"},
        {1.5f, "1.5"},
        {100.0f, "100"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {-2.25f, "-2.25"},
        {1.0000001f, "1"},
        {3.14159265f, "3.141593"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {1.0f / 3.0f, "0.3333333"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.in), c.out) << c.in;
}

TEST(NumberTextTest, ParseWholeStringOnly) {
    EXPECT_EQ(ParseFloat("1.5"), 1.5f);
    EXPECT_EQ(ParseFloat("-2e3"), -2000.0f);
    EXPECT_EQ(ParseFloat("+0.25"), 0.25f);
    EXPECT_EQ(ParseDouble("0.1"), 0.1);
    EXPECT_EQ(ParseInt("-42"), -42);
    EXPECT_EQ(ParseInt("+7"), 7);
    // Spaces, a decimal comma, the words for infinity and NaN, and values too large for a float
    // are all refused. A leading plus is fine, but not on its own.
    for (const char* bad : {"", " 1", "1 ", "1,5", "abc", "1.5x", "inf", "nan", "1e999", "+"}) {
        EXPECT_FALSE(ParseFloat(bad).has_value()) << bad;
    }
    // An integer that does not fit gives no value instead of wrapping or saturating.
    for (const char* bad : {"", "1.0", "99999999999", "0x10", "--1"}) {
        EXPECT_FALSE(ParseInt(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace redline

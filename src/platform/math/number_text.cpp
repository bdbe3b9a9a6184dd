/*
 * Turns numbers into display text and back without using the locale. Formatting runs in stages: a
 * value becomes a string of decimal digits plus a point position, rounding is done on those digits
 * rather than in binary, and Layout writes them out with sign, separators and padding zeros.
 * Floating-point input must have NaN and infinities filtered out before the digit stage, which
 * would take their letters for digits. Parsing is a separate path that accepts a text only if it
 * is consumed to its last character.
 */
#include "platform/math/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <type_traits>

namespace redline {

namespace {

// A decimal number: value = 0.d1d2d3... * 10^pointPos, sign kept apart.
struct DecimalDigits {
    bool negative = false;
    std::string digits;  // no leading zeros unless the value is zero
    // May be zero or negative for small values: 0.0042 is digits "42" with pointPos -2.
    int pointPos = 0;    // digits before the decimal point
};

// Reads the output of to_chars(..., chars_format::scientific): "-d.ddde+XX".
DecimalDigits FromScientific(std::string_view text) {
    DecimalDigits d;
    if (!text.empty() && text[0] == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') d.digits.push_back(c);
    }
    // The view is not null-terminated, so atoi gets a string copy; it accepts the "+07" form.
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    // Scientific form has one digit before the point and DecimalDigits has none, hence the +1:
    // "1.5e+07" gives digits "15" and pointPos 8.
    d.pointPos = exponent + 1;
    return d;
}

template <typename T>
DecimalDigits Shortest(T value) {
    // A sign, at most 17 digits, a point and the exponent fit in 64 characters; asking Significant
    // for many more digits would need a larger buffer.
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return FromScientific(std::string_view(buf, result.ptr - buf));
}

template <typename T>
DecimalDigits Significant(T value, int digits) {
    char buf[64];
    // The precision argument counts digits after the point, and one more stands before it, so
    // digits - 1 yields `digits` in total.
    auto result =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
    return FromScientific(std::string_view(buf, result.ptr - buf));
}

// Rounds half away from zero so that `decimals` digits remain after the point.
void RoundToDecimals(DecimalDigits& d, int decimals) {
    // Index of the first digit to drop. With keep == 0 no digit stays, but the first can still
    // round up: 0.5 to 0 decimals empties the string, then the carry makes it "1".
    int keep = d.pointPos + decimals;
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits = "0";
        d.pointPos = 1;
        return;
    }
    bool roundUp = d.digits[keep] >= '5';
    d.digits.resize(keep);
    for (int i = keep - 1; roundUp && i >= 0; --i) {
        if (d.digits[i] == '9') {
            d.digits[i] = '0';
        } else {
            ++d.digits[i];
            roundUp = false;
        }
    }
    // The carry ran past the front: 9.96 to 1 decimal keeps "99", which turns to "00" and then
    // "100" with pointPos 2, giving 10.0.
    if (roundUp) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.pointPos;
    }
}

bool IsZero(const DecimalDigits& d) {
    // An empty digit string, left when rounding drops everything, also counts as zero.
    return d.digits.find_first_not_of('0') == std::string::npos;
}

char DigitAt(const DecimalDigits& d, int i) {
    // Positions outside the stored digits read as '0', which lets Layout pad on both sides without
    // special cases.
    return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
}

// Lays the digits out in plain notation with `decimals` places, optionally grouped by thousands.
std::string Layout(const DecimalDigits& d, int decimals, bool grouped) {
    std::string text;
    // Tested on the rounded digits, so -0.004 at 2 decimals prints "0.00" without a sign.
    if (d.negative && !IsZero(d)) text.push_back('-');
    int integerDigits = d.pointPos > 0 ? d.pointPos : 1;
    // For values below 1 this index is negative, so the single integer place reads as '0'.
    int first = d.pointPos > 0 ? 0 : d.pointPos - 1;
    for (int i = 0; i < integerDigits; ++i) {
        if (grouped && i > 0 && (integerDigits - i) % 3 == 0) text.push_back(',');
        text.push_back(DigitAt(d, first + i));
    }
    if (decimals > 0) {
        text.push_back('.');
        for (int i = 0; i < decimals; ++i) text.push_back(DigitAt(d, d.pointPos + i));
    }
    return text;
}

std::optional<std::string> NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return std::nullopt;
}

std::string FormatFixedDigits(DecimalDigits d, int decimals) {
    decimals = decimals < 0 ? 0 : decimals;
    RoundToDecimals(d, decimals);
    return Layout(d, decimals, false);
}

std::string_view StripPlus(std::string_view text) {
    // from_chars takes a leading '-' but not '+'. A second sign keeps the '+' in place, so "+-5"
    // is still rejected.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    text = StripPlus(text);
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars also reads words such as "inf" and "nan" as floating-point values.
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

}  // namespace

std::string FormatZeroPadded(int value, int digits) {
    // Widened before taking the magnitude, because the smallest int has no positive counterpart in
    // int.
    long long magnitude = std::llabs(static_cast<long long>(value));
    std::string body = std::to_string(magnitude);
    if (static_cast<int>(body.size()) < digits) body.insert(0, digits - body.size(), '0');
    return value < 0 ? "-" + body : body;
}

std::string FormatN0(double value) {
    if (auto special = NonFinite(value)) return *special;
    // std::round is half away from zero on the exact binary value, which is what "N0" does.
    double rounded = std::round(value);
    DecimalDigits d = rounded == 0.0 ? DecimalDigits{false, "0", 1} : Shortest(rounded);
    d.negative = rounded < 0.0;
    return Layout(d, 0, true);
}

std::string FormatFixed(double value, int decimals) {
    if (auto special = NonFinite(value)) return *special;
    if (value == 0.0) return FormatFixedDigits({false, "0", 1}, decimals);
    // Rounding twice is deliberate in effect: 1.005 is stored slightly below that value, but 15
    // digits restore 1.00500000000000, so 2 decimals give "1.01".
    return FormatFixedDigits(Significant(value, 15), decimals);
}

std::string FormatFixed(float value, int decimals) {
    if (auto special = NonFinite(value)) return *special;
    if (value == 0.0f) return FormatFixedDigits({false, "0", 1}, decimals);
    return FormatFixedDigits(Significant(value, 7), decimals);
}

std::string FormatFixed(int value, int decimals) {
    DecimalDigits d{value < 0, std::to_string(std::llabs(static_cast<long long>(value))), 0};
    // The point sits after the last digit, so the decimals are filled with zeros: 42 with 2 gives
    // "42.00".
    d.pointPos = static_cast<int>(d.digits.size());
    return FormatFixedDigits(d, decimals);
}

std::string FormatFloat(float value) {
    if (auto special = NonFinite(value)) return *special;
    if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
    DecimalDigits d = Shortest(value);
    // Must come before the exponent is read, since rounding can change it. 16777216 has 8 digits
    // and becomes "1677722", printed as "1.677722E+07".
    if (d.digits.size() > 7) d = Significant(value, 7);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    int exponent = d.pointPos - 1;
    if (exponent >= 7 || exponent <= -5) {
        std::string text = d.negative ? "-" : "";
        text.push_back(d.digits[0]);
        if (d.digits.size() > 1) text += "." + d.digits.substr(1);
        std::string power = std::to_string(std::abs(exponent));
        if (power.size() < 2) power.insert(0, "0");
        return text + (exponent < 0 ? "E-" : "E+") + power;
    }
    int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.pointPos);
    return Layout(d, decimals, false);
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseWhole<float>(text);
}
std::optional<double> ParseDouble(std::string_view text) {
    return ParseWhole<double>(text);
}
std::optional<int> ParseInt(std::string_view text) {
    return ParseWhole<int>(text);
}

}  // namespace redline

#pragma once
// The number texts the game shows, matching the .NET format strings its screens were written
// with, and culture-invariant parsing. Decimal point is always '.', thousands separator ','.

#include <optional>
#include <string>
#include <string_view>

namespace redline {

/// "{0:00}"-style: at least `digits` digits, the minus sign before the padding (-5, 2 -> "-05").
std::string FormatZeroPadded(int value, int digits);

/// "N0": rounded half away from zero, no decimals, ',' between thousands ("-1,235" for -1234.5).
/// A value that rounds to zero prints "0", never "-0".
std::string FormatN0(double value);

/// "0.00"-style with `decimals` digits after the point (none and no point when 0). Like .NET's
/// custom formats, the value is first taken to 15 significant digits (7 for a float), and those
/// decimal digits are rounded half away from zero, so 2.675 gives "2.68". No "-" on a zero result.
std::string FormatFixed(double value, int decimals);
std::string FormatFixed(float value, int decimals);
std::string FormatFixed(int value, int decimals);

/// The default text of a float: shortest digits that read back as the same float, cut to 7
/// significant digits; plain notation unless the decimal exponent is >= 7 or <= -5, which use
/// "1.5E+07" / "1E-06". "-0" for negative zero; "NaN", "Infinity", "-Infinity".
std::string FormatFloat(float value);

/// Culture-invariant parsing of the whole string: optional sign, digits, optional fraction and
/// exponent. No whitespace; nullopt for anything else, for out-of-range and non-finite values.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
/// Optional sign then decimal digits only; nullopt on overflow.
std::optional<int> ParseInt(std::string_view text);

}  // namespace redline

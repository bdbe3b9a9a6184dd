/*
 * Converts colours between float channels, 8-bit channels and hex text; parsing builds a Color32
 * first and then widens it to floats.
 */
#include "platform/math/color.h"

#include <cmath>

namespace redline {

namespace {

// NaN becomes 0 first, since Clamp01 would let it through and lround has no defined result for it.
// Halves round away from zero: 0.5 gives 127.5, stored as 128.
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(
        std::lround(Clamp01(std::isnan(channel) ? 0.0f : channel) * 255.0f));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color32 Color::ToColor32() const {
    return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
}

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 255, so the six-digit form is opaque. "#FF8000" fills the first three bytes
    // with 255, 128, 0.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = HexDigit(text[i]);
        int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i / 2] = static_cast<uint8_t>(high * 16 + low);
    }
    return Color32{bytes[0], bytes[1], bytes[2], bytes[3]}.ToColor();
}

}  // namespace redline

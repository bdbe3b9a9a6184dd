#pragma once
// FontFace: the shape of a typeface's characters as text layout needs it. Every measure is in
// ems: multiply by the font size to get canvas units (or by the pixel size to get pixels).

namespace redline {

class FontFace {
public:
    virtual ~FontFace() = default;
    /// Height above the baseline that tall characters reach (positive).
    virtual float Ascent() const = 0;
    /// Depth below the baseline that descenders reach (negative).
    virtual float Descent() const = 0;
    /// Extra space between one line's descent and the next line's ascent.
    virtual float LineGap() const = 0;
    /// How far the pen moves after drawing `c`.
    virtual float Advance(char32_t c) const = 0;
    /// Adjustment between the pair `left`, `right` (usually negative or zero).
    virtual float Kerning(char32_t /*left*/, char32_t /*right*/) const { return 0; }

    /// Baseline to baseline distance of single-spaced lines.
    float LineHeight() const { return Ascent() - Descent() + LineGap(); }
};

}  // namespace redline

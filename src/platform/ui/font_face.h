#pragma once
// FontFace: the shape of a typeface's characters as text layout needs it. Every measure is in
// ems: multiply by the font size to get canvas units (or by the pixel size to get pixels).
// Labels measure with the renderer's font (FaceOf); without any font file they fall back to the
// built-in fixed-width measures, so layout and hit testing still work.

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace redline {

class Font;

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

/// A renderer font's measures, taken from the font itself so that what the label lays out is
/// what the font draws.
class FontMetrics final : public FontFace {
public:
    explicit FontMetrics(std::shared_ptr<Font> font);
    const Font& GetFont() const { return *font_; }

    float Ascent() const override { return ascent_; }
    float Descent() const override { return descent_; }
    float LineGap() const override { return lineGap_; }
    float Advance(char32_t c) const override;
    float Kerning(char32_t left, char32_t right) const override;

private:
    std::shared_ptr<Font> font_;
    float ascent_ = 0.8f;
    float descent_ = -0.2f;
    float lineGap_ = 0;
    mutable std::unordered_map<char32_t, float> advances_;
    mutable std::unordered_map<uint64_t, float> kerning_;
};

/// The measures of `font`, or of the default font when it is null, or the built-in fallback
/// when there is no font at all.
const FontFace& FaceOf(const std::shared_ptr<Font>& font);

}  // namespace redline

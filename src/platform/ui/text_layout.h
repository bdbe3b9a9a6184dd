#pragma once
// Lays text out in a rectangle: line breaks, wrapping at spaces, alignment and line spacing.
// Pure logic over a FontFace, so labels measure and wrap the same with or without a window.

#include <string>
#include <vector>

#include "platform/math/vector2.h"
#include "platform/ui/font_face.h"
#include "platform/ui/text_anchor.h"
#include "platform/ui/ui_rect.h"

namespace redline {

struct TextSettings {
    /// Height of one em in canvas units.
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    /// Multiplies the distance between baselines.
    float lineSpacing = 1;
};

struct UiTextLayout {
    struct Glyph {
        char32_t codepoint;
        /// Index of the character in the text (line breaks count too).
        size_t index;
        /// Start of the glyph on its baseline, in the rectangle's space.
        Vector2 origin;
        /// Pen movement after it, canvas units.
        float advance;
        int line;
    };
    struct Line {
        size_t firstGlyph;
        size_t glyphCount;
        /// Without trailing spaces.
        float width;
        float baseline;
        /// Index of the first character on the line.
        size_t firstIndex;
    };
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    /// Width of the widest line and height of all lines (canvas units): the text's own size.
    Vector2 size;

    /// Where a caret before character `index` stands on the baseline (index may be the length of
    /// the text: after the last character).
    Vector2 CaretPosition(size_t index, const FontFace& font, const TextSettings& settings,
                          const UiRect& rect) const;
};

UiTextLayout LayoutText(const FontFace& font, const std::u32string& text, const TextSettings& settings,
                      const UiRect& rect);

}  // namespace redline

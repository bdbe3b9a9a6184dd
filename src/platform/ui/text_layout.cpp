/*
 * Breaks text into lines and places each glyph, with y up and sizes scaled from the font's per-em
 * figures. LayoutText splits at line breaks, lets WrapParagraph divide each paragraph when
 * wrapping is on, drops lines that do not fit when truncating, and only then aligns the remaining
 * block and its lines. Glyphs keep their index in the source text, which CaretPosition relies on.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>

namespace redline {
namespace {

// Half-open range of indices into the whole text, without the line break that ends it.
struct Range {
    size_t begin;
    size_t end;
};

float Measure(const FontFace& font, const std::u32string& text, Range r, float size) {
    // Trailing spaces hang past the edge rather than pushing the line off its alignment.
    size_t end = r.end;
    while (end > r.begin && text[end - 1] == U' ') --end;
    float width = 0;
    for (size_t i = r.begin; i < end; ++i) {
        // Kerning counts only between characters of the same range, so a line's first character is
        // not shifted by the one before the break.
        if (i > r.begin) width += font.Kerning(text[i - 1], text[i]) * size;
        width += font.Advance(text[i]) * size;
    }
    return width;
}

/// Splits one paragraph (no line breaks inside) into lines no wider than `maxWidth` where it can:
/// at spaces, or inside a word that alone is too wide. The line's width grows one character at a
/// time, so a paragraph costs one pass.
void WrapParagraph(const FontFace& font, const std::u32string& text, Range para, float size,
                   float maxWidth, std::vector<Range>& out) {
    // An empty paragraph measures 0 and is kept as one empty line, so blank lines still take up
    // height.
    if (Measure(font, text, para, size) <= maxWidth) {
        out.push_back(para);
        return;
    }
    size_t lineStart = para.begin;
    size_t lastSpace = std::u32string::npos;
    float width = 0;  // of [lineStart, i), trailing spaces included
    // Reads lineStart by reference and skips kerning for the line's first character, so lineStart
    // must be moved before widths are added up again.
    auto step = [&](size_t i) {
        return (i > lineStart ? font.Kerning(text[i - 1], text[i]) * size : 0.0f) +
               font.Advance(text[i]) * size;
    };
    for (size_t i = para.begin; i < para.end; ++i) {
        // A space never starts a new line itself; an overrun is noticed at the next other
        // character.
        if (text[i] == U' ') {
            lastSpace = i;
            width += step(i);
            continue;
        }
        const float next = width + step(i);
        // A line takes its first character even when that alone is too wide; otherwise an empty
        // line would be pushed before it.
        if (next <= maxWidth || i == lineStart) {
            width = next;
            continue;
        }
        // With characters 10 wide and a limit of 50, "abc defg" overruns at the "e": "abc" is
        // pushed, the space belongs to neither line, and the next starts at "d". A space at the
        // very start of the line is no break point, since it would leave an empty line.
        if (lastSpace != std::u32string::npos && lastSpace > lineStart) {
            out.push_back({lineStart, lastSpace});
            lineStart = lastSpace + 1;
        } else {
            out.push_back({lineStart, i});
            lineStart = i;
        }
        lastSpace = std::u32string::npos;
        width = 0;
        // Recounts what moved to the new line, up to and including the current character: "de" in
        // the example above, so 20.
        for (size_t k = lineStart; k <= i; ++k) width += step(k);
    }
    out.push_back({lineStart, para.end});
}

float AlignX(TextAnchor a, const UiRect& rect, float width) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter: return rect.x + (rect.width - width) * 0.5f;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight: return rect.x + rect.width - width;
        default: return rect.x;
    }
}

/// The top of the block of lines.
float AlignTop(TextAnchor a, const UiRect& rect, float height) {
    // For a rectangle from -50 to 50 and a block 40 high, the top is 50 for upper, 20 for middle
    // and -10 for lower.
    switch (a) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight: return rect.y + (rect.height + height) * 0.5f;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight: return rect.y + height;
        default: return rect.y + rect.height;
    }
}

}  // namespace

UiTextLayout LayoutText(const FontFace& font, const std::u32string& text, const TextSettings& s,
                      const UiRect& rect) {
    const float size = s.fontSize;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    std::vector<Range> lines;
    size_t start = 0;
    // Runs one past the end so that the last paragraph is closed too: empty text gives one empty
    // line, and "a\n" gives two lines.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != U'\n') continue;
        if (wrap) WrapParagraph(font, text, {start, i}, size, rect.width, lines);
        else lines.push_back({start, i});
        start = i + 1;
    }

    const float lineStep = font.LineHeight() * size * s.lineSpacing;
    const float firstLineHeight = (font.Ascent() - font.Descent()) * size;
    // The first line counts from ascent to descent, each further one adds a lineStep: 10 and 12
    // make 22 for two lines. Zero is handled apart because n - 1 would wrap around.
    auto blockHeight = [&](size_t n) { return n == 0 ? 0.0f : firstLineHeight + lineStep * (n - 1); };
    // Drops lines from the end, possibly all of them. The small tolerance keeps rounding from
    // dropping a line that just fits.
    if (s.verticalOverflow == VerticalWrapMode::Truncate)
        while (!lines.empty() && blockHeight(lines.size()) > rect.height + 1e-3f) lines.pop_back();

    UiTextLayout layout;
    // Measured after truncation, so middle and lower alignment place only the lines that are left.
    const float top = AlignTop(s.alignment, rect, blockHeight(lines.size()));
    for (size_t n = 0; n < lines.size(); ++n) {
        const Range r = lines[n];
        UiTextLayout::Line line{layout.glyphs.size(), 0, Measure(font, text, r, size), 0, r.begin};
        line.baseline = top - font.Ascent() * size - lineStep * n;
        float x = AlignX(s.alignment, rect, line.width);
        for (size_t i = r.begin; i < r.end; ++i) {
            // Has to follow the same kerning and advance rule as Measure, or right-aligned lines
            // would miss the edge. Trailing spaces do get glyphs here, although line.width leaves
            // them out.
            if (i > r.begin) x += font.Kerning(text[i - 1], text[i]) * size;
            const float advance = font.Advance(text[i]) * size;
            layout.glyphs.push_back({text[i], i, {x, line.baseline}, advance, static_cast<int>(n)});
            x += advance;
        }
        line.glyphCount = layout.glyphs.size() - line.firstGlyph;
        layout.size.x = std::max(layout.size.x, line.width);
        layout.lines.push_back(line);
    }
    layout.size.y = blockHeight(lines.size());
    return layout;
}

// Line breaks and the spaces a line was wrapped at have no glyph, so their index falls back to the
// end of the line before. In "ab\ncd", index 2 is after "b", 3 is at "c" and 5 is after "d".
Vector2 UiTextLayout::CaretPosition(size_t index, const FontFace& font, const TextSettings& s,
                                  const UiRect& rect) const {
    for (const Glyph& g : glyphs)
        if (g.index == index) return g.origin;
    // After the last glyph of the line that ends before `index`.
    const Glyph* before = nullptr;
    // Glyphs are stored in rising index order, so the last match is the nearest one before the
    // caret.
    for (const Glyph& g : glyphs)
        if (g.index < index) before = &g;
    if (before) return {before->origin.x + before->advance, before->origin.y};
    // Reached when no glyph lies at or before the index, as in empty text or before a leading line
    // break; the caret goes where a line of zero width would start.
    const float baseline = lines.empty()
                               ? AlignTop(s.alignment, rect, (font.Ascent() - font.Descent()) * s.fontSize) -
                                     font.Ascent() * s.fontSize
                               : lines.front().baseline;
    return {AlignX(s.alignment, rect, 0), baseline};
}

}  // namespace redline

/*
 * Measures a label in canvas units and draws it as textured glyph quads in screen pixels. The
 * layout decides the line breaks and where each line starts; drawing then maps those starts to the
 * screen and lays each line out again at its pixel size. Layout queries and drawing share one
 * cached layout, rebuilt when the text, rectangle, typeface or settings differ from those it was
 * made for.
 */
#include "platform/ui/text.h"

#include <cmath>

#include "platform/render/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/render/overlay_canvas.h"
#include "platform/ui/utf8.h"

namespace redline {

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("horizontalOverflow", horizontalOverflow);
    v("verticalOverflow", verticalOverflow);
    v("lineSpacing", lineSpacing);
    v("shadowColor", shadowColor);
    v("shadowDistance", shadowDistance);
}

const FontFace& Text::Face() const { return FaceOf(font); }

TextSettings Text::Settings() const {
    return {static_cast<float>(fontSize), alignment, horizontalOverflow, verticalOverflow,
            lineSpacing};
}

// The settings are compared field by field, so a new field in TextSettings must be added here too,
// or changing it would keep the stale layout. The returned reference points into the cache, and a
// later call with other inputs overwrites what it shows.
const UiTextLayout& Text::LayoutIn(const UiRect& rect) const {
    const TextSettings s = Settings();
    const FontFace* face = &Face();
    Cache& c = cache_;
    const bool same = c.valid && c.text == text && c.rect == rect && c.face == face &&
                      c.settings.fontSize == s.fontSize && c.settings.alignment == s.alignment &&
                      c.settings.horizontalOverflow == s.horizontalOverflow &&
                      c.settings.verticalOverflow == s.verticalOverflow &&
                      c.settings.lineSpacing == s.lineSpacing;
    if (!same) {
        c.layout = LayoutText(*face, DecodeUtf8(text), s, rect);
        c.text = text;
        c.rect = rect;
        c.face = face;
        c.settings = s;
        c.valid = true;
    }
    return c.layout;
}

const UiTextLayout& Text::Layout() const {
    const RectTransform* r = GetComponent<RectTransform>();
    return LayoutIn(r ? r->Rect() : UiRect{});
}

// With both overflow modes set to Overflow, the empty rectangle neither wraps nor drops lines.
// Bypasses the cache, so measuring does not evict the layout used for drawing.
Vector2 Text::PreferredSize() const {
    TextSettings s = Settings();
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return LayoutText(Face(), DecodeUtf8(text), s, UiRect{}).size;
}

void Text::Draw(OverlayCanvas& canvas, const GraphicDrawContext& context) const {
    const Color c = DrawColor(context.alpha);
    if (c.a <= 0 || text.empty() || fontSize <= 0) return;
    const auto* metrics = dynamic_cast<const FontMetrics*>(&Face());
    if (!metrics) return;  // no font at all: measured, not drawn
    const Font& drawFont = metrics->GetFont();
    const UiTextLayout& layout = LayoutIn(context.rect);
    const Affine2D& m = context.toScreen;
    const float xScale = m.XScale();
    const float yScale = m.YScale();
    if (yScale <= 0 || xScale <= 0) return;
    // The axes keep the label's direction with the scale divided out, because the glyph quads are
    // already laid out in pixels. At font size 14 and scale 2 the quads come out for 28 pixels; a
    // scaled axis would double them again.
    const Vector2 xAxis = Vector2{m.a, m.b} / xScale;
    const Vector2 yAxis = Vector2{m.c, m.d} / yScale;
    // Upright text starts its lines on whole pixels, which keeps the glyphs sharp.
    const bool upright = std::fabs(xAxis.y) < 1e-4f && std::fabs(yAxis.x) < 1e-4f;
    const float pixelSize = static_cast<float>(fontSize) * yScale;
    const Color32 c32 = c.ToColor32();
    Color shade = shadowColor;
    shade.a *= c.a;
    const Color32 shade32 = shade.ToColor32();
    // The shadow's offset is in canvas units, y up, whatever way the label turns.
    const Vector2 shadowShift = xAxis * (shadowDistance.x * xScale) + yAxis * (shadowDistance.y * yScale);
    const std::shared_ptr<Texture> atlas = drawFont.Atlas();

    std::string line;
    for (const UiTextLayout::Line& l : layout.lines) {
        // A blank line has no first glyph to take an origin from.
        if (l.glyphCount == 0) continue;
        line.clear();
        for (size_t i = l.firstGlyph; i < l.firstGlyph + l.glyphCount; ++i)
            AppendUtf8(line, layout.glyphs[i].codepoint);
        Vector2 origin = m.Apply(layout.glyphs[l.firstGlyph].origin);
        if (upright) origin = {std::round(origin.x), std::round(origin.y)};
        // Only the line's start comes from the cached layout; spacing within the line follows this
        // layout at pixel size. The quads serve both the shadow and the text.
        const TextLayout quads = drawFont.Layout(line, pixelSize);
        auto drawLine = [&](Vector2 start, Color32 colour) {
            for (const GlyphQuad& g : quads.glyphs) {
                auto at = [&](float x, float y) { return start + xAxis * x + yAxis * y; };
                const Rect& p = g.position;
                const Rect& uv = g.uv;
                const OverlayVertex corners[4] = {
                    {at(p.x, p.y), {uv.x, uv.y}, colour},
                    {at(p.x, p.YMax()), {uv.x, uv.YMax()}, colour},
                    {at(p.XMax(), p.YMax()), {uv.XMax(), uv.YMax()}, colour},
                    {at(p.XMax(), p.y), {uv.XMax(), uv.y}, colour}};
                canvas.DrawQuad(corners, atlas);
            }
        };
        if (shade.a > 0) {
            Vector2 start = origin + shadowShift;
            // The shift can be fractional even when the origin is whole, so the shadow is rounded
            // by itself: a distance of 2 at scale 1.25 moves 10 to 12.5, drawn at 13.
            if (upright) start = {std::round(start.x), std::round(start.y)};
            drawLine(start, shade32);
        }
        // Drawn after the shadow so that the text lies on top.
        drawLine(origin, c32);
    }
}

}  // namespace redline

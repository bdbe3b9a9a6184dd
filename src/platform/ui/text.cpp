#include "platform/ui/text.h"

#include "platform/ui/builtin_font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/utf8.h"

namespace redline {

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("text", text);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("horizontalOverflow", horizontalOverflow);
    v("verticalOverflow", verticalOverflow);
    v("lineSpacing", lineSpacing);
}

const FontFace& Text::Face() const { return BuiltinFont::Instance(); }

TextSettings Text::Settings() const {
    return {static_cast<float>(fontSize), alignment, horizontalOverflow, verticalOverflow,
            lineSpacing};
}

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

Vector2 Text::PreferredSize() const {
    TextSettings s = Settings();
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return LayoutText(Face(), DecodeUtf8(text), s, UiRect{}).size;
}

void Text::Draw(UiDrawList& list, const GraphicDrawContext& context) const {
    const Color c = DrawColor(context.alpha);
    if (c.a <= 0 || text.empty() || fontSize <= 0) return;
    const UiTextLayout& layout = LayoutIn(context.rect);
    const Affine2D& m = context.toScreen;
    const float xScale = m.XScale();
    const float yScale = m.YScale();
    if (yScale <= 0 || xScale <= 0) return;
    const Vector2 xAxis = Vector2{m.a, m.b} / xScale;
    const Vector2 yAxis = Vector2{m.c, m.d} / yScale;
    list.BeginGlyphs(Face(), static_cast<float>(fontSize) * yScale, c, xAxis, yAxis);
    for (const UiTextLayout::Glyph& g : layout.glyphs) {
        if (g.codepoint == U' ' || g.codepoint == U'\t') continue;
        list.AddGlyph(g.codepoint, m.Apply(g.origin));
    }
}

}  // namespace redline

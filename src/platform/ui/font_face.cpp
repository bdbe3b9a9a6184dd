/*
 * Adapts a renderer font to the measures that layout needs, and shares one adapter per font.
 * Everything is measured at size 1, which makes the results ems, and advances and kerning are
 * remembered after the first request.
 */
#include "platform/ui/font_face.h"

#include <map>

#include "platform/render/font.h"
#include "platform/ui/builtin_font.h"
#include "platform/ui/utf8.h"

namespace redline {
namespace {

std::string One(char32_t c) {
    std::string s;
    AppendUtf8(s, c);
    return s;
}

}  // namespace

FontMetrics::FontMetrics(std::shared_ptr<Font> font) : font_(std::move(font)) {
    const TextLayout m = font_->Layout("", 1.0f);
    ascent_ = m.ascent;
    // The layout's descent is subtracted as a positive depth, so it is negated here. The gap is
    // what remains: 1.3 - (0.9 + 0.2) = 0.2, which makes LineHeight() return 1.3 again.
    descent_ = -m.descent;
    lineGap_ = m.lineHeight - (m.ascent + m.descent);
}

float FontMetrics::Advance(char32_t c) const {
    if (c < 0x20) return 0;
    auto it = advances_.find(c);
    if (it != advances_.end()) return it->second;
    const float a = font_->MeasureWidth(One(c), 1.0f);
    advances_.emplace(c, a);
    return a;
}

float FontMetrics::Kerning(char32_t left, char32_t right) const {
    if (left < 0x20 || right < 0x20) return 0;
    // The left character fills the upper 32 bits, so a pair and its reverse get separate entries.
    const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    auto it = kerning_.find(key);
    if (it != kerning_.end()) return it->second;
    // Kerning is the pair's width less both advances: 1.15 - 0.6 - 0.6 = -0.05.
    const float k = font_->MeasureWidth(One(left) + One(right), 1.0f) - Advance(left) - Advance(right);
    kerning_.emplace(key, k);
    return k;
}

const FontFace& FaceOf(const std::shared_ptr<Font>& font) {
    // Each face shares ownership of its font, so a cached font stays alive and its address, the
    // key, cannot come to mean another font.
    static std::map<const Font*, std::unique_ptr<FontMetrics>> faces;
    const std::shared_ptr<Font> chosen = font ? font : Font::Default();
    if (!chosen) return BuiltinFont::Instance();
    auto& face = faces[chosen.get()];
    if (!face) face = std::make_unique<FontMetrics>(chosen);
    return *face;
}

}  // namespace redline

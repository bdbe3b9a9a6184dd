#pragma once
// Font: a TrueType font baked once into a glyph atlas (Latin-1 plus common punctuation), and text
// layout over it. 3D text meshes and the UI both draw from the atlas.
//
// The default font is DejaVu Sans (resources/fonts/DejaVuSans.ttf when present, else the system's
// copy from fonts-dejavu-core); scene files name it {"asset": "DejaVuSans"}.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/asset.h"
#include "platform/math/vector2.h"
#include "platform/render/rect.h"
#include "platform/render/texture.h"

namespace redline {

/// One glyph placed by Font::Layout, in pixels of the requested size. Y points up; the first
/// line's baseline is y = 0 and later lines go down.
struct GlyphQuad {
    Rect position;
    /// Atlas texture coordinates (v up, like every texture).
    Rect uv;
    int line = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    /// Width in pixels of each line.
    std::vector<float> lineWidths;
    /// Distance between baselines, pixels.
    float lineHeight = 0;
    /// Above and below the baseline, pixels (descent is positive).
    float ascent = 0;
    float descent = 0;
    float Width() const;
    /// From the first line's top to the last line's bottom.
    float Height() const;
};

class Font : public Asset {
public:
    static constexpr std::string_view kAssetType = "Font";
    static constexpr std::string_view kExtensions = ".ttf .otf";
    static std::shared_ptr<Font> LoadFile(const std::filesystem::path& file, std::string& error);
    /// "DejaVuSans" (also "Default"): the default font.
    static std::shared_ptr<Font> FindBuiltin(std::string_view name);
    /// The default font, loaded once; null (with an error logged) when no copy can be found.
    static std::shared_ptr<Font> Default();
    /// Bakes the atlas from font file bytes; null with `error` when they are not a font.
    static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> bytes, std::string& error);

    ~Font() override;
    std::string name;

    /// The atlas: white, with each glyph's coverage in alpha.
    const std::shared_ptr<Texture2D>& Atlas() const { return atlas_; }
    /// Pixel height the atlas was baked at; other sizes scale its glyphs.
    float BakedSize() const { return kBakeSize; }
    /// Lays out UTF-8 text at `pixelSize` (the font's em height); "\n" breaks lines and
    /// `lineSpacing` scales the distance between them. Unknown characters draw as '?'.
    TextLayout Layout(std::string_view utf8, float pixelSize, float lineSpacing = 1.0f) const;
    /// The width of the widest line, in pixels.
    float MeasureWidth(std::string_view utf8, float pixelSize) const;
    bool HasGlyph(char32_t codepoint) const;

private:
    struct Glyph;
    struct Impl;
    Font();
    static constexpr float kBakeSize = 48.0f;
    const Glyph* FindGlyph(char32_t c) const;

    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Texture2D> atlas_;
};

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace redline

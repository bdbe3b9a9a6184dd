/*
 * Turns font file bytes into a glyph atlas and a table of glyph metrics, then places text by
 * looking characters up in that table. Loading by path and loading the default font both end in
 * FromBytes, which keeps the bytes because stb_truetype's font info points into them. Layout
 * scales the baked metrics to the requested size and fills a TextLayout, whose Width and Height
 * work from the values stored there. Nothing here changes the glyph table after baking, so layout
 * just reads it.
 */
#include "platform/render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/base/log.h"

namespace redline {
namespace {

// Side of the square atlas in pixels. FromBytes holds one coverage byte per pixel, 1024 * 1024 =
// 1,048,576 bytes, before expanding them to Color32.
constexpr int kAtlasSize = 1024;
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A run of consecutive code points: first 160 with count 96 covers 160 to 255.
struct Range {
    int first;
    int count;
};
// Printable ASCII, Latin-1, dashes, quotes, bullet and ellipsis, the euro sign.
constexpr std::array<Range, 4> kRanges{{{32, 95}, {160, 96}, {0x2013, 20}, {0x20AC, 1}}};

// An empty file counts as a failure too, so LoadFile does not hand an empty buffer to FromBytes.
bool ReadFile(const std::filesystem::path& file, std::vector<uint8_t>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

struct Font::Glyph {
    float x0, y0, x1, y1;  // offsets from the pen at the baseline, baked pixels, y up
    float u0, v0, u1, v1;
    float advance;
};

struct Font::Impl {
    // `info` keeps a pointer into this buffer, so it must stay allocated and unchanged while the
    // font lives; Layout still reads kerning from it.
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    // Font design units to baked pixels; Layout multiplies by a further factor for the requested
    // size.
    float scale = 1;
    float ascent = 0, descent = 0, lineGap = 0;
    std::map<char32_t, Glyph> glyphs;
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(file, bytes)) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    auto font = FromBytes(std::move(bytes), error);
    if (!font) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    font->name = file.stem().string();
    return font;
}

std::shared_ptr<Font> Font::FindBuiltin(std::string_view n) {
    if (n == "DejaVuSans" || n == "Default") return Default();
    return nullptr;
}

std::shared_ptr<Font> Font::Default() {
    // The static runs the search once and keeps its result, even a null one, so a font installed
    // later is not noticed until the program restarts.
    static const std::shared_ptr<Font> font = [] {
        const std::filesystem::path candidates[] = {ResourceDirectory() / "fonts/DejaVuSans.ttf",
                                                    kSystemFont};
        std::string error;
        for (const auto& path : candidates) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            // A candidate that exists but fails to load does not end the search; its error is kept
            // for the log message below.
            if (auto f = LoadFile(path, error)) return f;
        }
        Log::Error("No default font: install fonts-dejavu-core (" + std::string(kSystemFont) + ")" +
                   (error.empty() ? "" : "; " + error));
        return std::shared_ptr<Font>();
    }();
    return font;
}

std::shared_ptr<Font> Font::FromBytes(std::vector<uint8_t> bytes, std::string& error) {
    // The constructor is private, so std::make_shared cannot reach it.
    auto font = std::shared_ptr<Font>(new Font());
    Impl& im = *font->impl_;
    im.bytes = std::move(bytes);
    // Index 0 picks the first font when the file is a collection.
    const int offset = stbtt_GetFontOffsetForIndex(im.bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&im.info, im.bytes.data(), offset)) {
        error = "not a TrueType font";
        return nullptr;
    }
    // Maps the em square, not ascent to descent, to kBakeSize. The packer must use the same rule
    // (STBTT_POINT_SIZE below), or the line metrics and kerning would not match the baked glyphs.
    im.scale = stbtt_ScaleForMappingEmToPixels(&im.info, kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&im.info, &ascent, &descent, &gap);
    im.ascent = ascent * im.scale;
    // Font files store the descent as a negative number; the sign is flipped to give a distance
    // below the baseline.
    im.descent = -descent * im.scale;
    im.lineGap = gap * im.scale;

    std::vector<uint8_t> coverage(static_cast<size_t>(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
        error = "cannot pack the glyph atlas";
        return nullptr;
    }
    // Doubles the horizontal resolution of the baked glyphs, so a glyph's atlas box is about twice
    // as wide as its quad. Quad sizes must therefore come from the packer's offsets, not from
    // atlas coordinates.
    stbtt_PackSetOversampling(&pack, 2, 1);
    std::vector<std::vector<stbtt_packedchar>> packed(kRanges.size());
    std::vector<stbtt_pack_range> ranges(kRanges.size());
    for (size_t i = 0; i < kRanges.size(); ++i) {
        packed[i].resize(static_cast<size_t>(kRanges[i].count));
        ranges[i] = {};
        ranges[i].font_size = STBTT_POINT_SIZE(kBakeSize);
        ranges[i].first_unicode_codepoint_in_range = kRanges[i].first;
        ranges[i].num_chars = kRanges[i].count;
        ranges[i].chardata_for_range = packed[i].data();
    }
    const int packedAll = stbtt_PackFontRanges(&pack, im.bytes.data(), 0, ranges.data(),
                                               static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    if (!packedAll) Log::Warning("Some glyphs did not fit the font atlas");

    const float inv = 1.0f / kAtlasSize;
    for (size_t r = 0; r < kRanges.size(); ++r)
        for (int i = 0; i < kRanges[r].count; ++i) {
            const char32_t c = static_cast<char32_t>(kRanges[r].first + i);
            // Glyph index 0 means the font lacks the character. Leaving it out makes HasGlyph
            // false and lets FindGlyph fall back to '?'. The space is kept regardless, for its
            // advance.
            if (c != U' ' && stbtt_FindGlyphIndex(&im.info, static_cast<int>(c)) == 0) continue;
            // The packer measures y downwards from the baseline, so signs and order both flip:
            // yoff = -30 and yoff2 = 2 become the bottom y0 = -2 and the top y1 = 30.
            const stbtt_packedchar& p = packed[r][static_cast<size_t>(i)];
            // The atlas rows are stored bottom first, so v = 1 - the packer's top-down row.
            im.glyphs[c] = {p.xoff,     -p.yoff2,          p.xoff2,
                            -p.yoff,    p.x0 * inv,        1.0f - p.y1 * inv,
                            p.x1 * inv, 1.0f - p.y0 * inv, p.xadvance};
        }

    auto atlas = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize, false);
    std::vector<Color32> pixels(coverage.size());
    // Copies the rows upside down: texture row 0 takes coverage row 1023. The v coordinates stored
    // above depend on this flip.
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x)
            pixels[static_cast<size_t>(y) * kAtlasSize + x] = {
                255, 255, 255, coverage[static_cast<size_t>(kAtlasSize - 1 - y) * kAtlasSize + x]};
    atlas->SetPixels32(pixels);
    atlas->name = "Font Atlas";
    atlas->wrapMode = TextureWrapMode::Clamp;
    font->atlas_ = std::move(atlas);
    return font;
}

// Null only when the font has neither the character nor '?'; Layout then skips the character
// without moving the pen.
const Font::Glyph* Font::FindGlyph(char32_t c) const {
    auto it = impl_->glyphs.find(c);
    if (it != impl_->glyphs.end()) return &it->second;
    it = impl_->glyphs.find(U'?');
    return it != impl_->glyphs.end() ? &it->second : nullptr;
}

bool Font::HasGlyph(char32_t c) const {
    return impl_->glyphs.contains(c);
}

TextLayout Font::Layout(std::string_view utf8, float pixelSize, float lineSpacing) const {
    const Impl& im = *impl_;
    // Baked pixels to requested pixels: at pixelSize 24, k = 24 / 48 = 0.5.
    const float k = pixelSize / kBakeSize;
    TextLayout out;
    out.ascent = im.ascent * k;
    out.descent = im.descent * k;
    out.lineHeight = (im.ascent + im.descent + im.lineGap) * k * lineSpacing;
    out.lineWidths.push_back(0);
    float penX = 0;
    int line = 0;
    char32_t previous = 0;
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c == U'\n') {
            out.lineWidths[static_cast<size_t>(line)] = penX;
            out.lineWidths.push_back(0);
            ++line;
            penX = 0;
            // Forgetting the last character stops kerning from reaching across the line break.
            previous = 0;
            continue;
        }
        // Skipped without touching `previous`, so "\r\n" breaks the line once.
        if (c == U'\r') continue;
        const Glyph* g = FindGlyph(c);
        if (!g) continue;
        if (previous)
            penX += stbtt_GetCodepointKernAdvance(&im.info, static_cast<int>(previous),
                                                  static_cast<int>(c)) *
                    im.scale * k;
        const float baseline = -out.lineHeight * static_cast<float>(line);
        // Glyphs without ink, such as the space, get no quad but still advance the pen below.
        if (g->x1 > g->x0) {
            GlyphQuad q;
            q.position = {penX + g->x0 * k, baseline + g->y0 * k, (g->x1 - g->x0) * k,
                          (g->y1 - g->y0) * k};
            q.uv = {g->u0, g->v0, g->u1 - g->u0, g->v1 - g->v0};
            q.line = line;
            out.glyphs.push_back(q);
        }
        penX += g->advance * k;
        previous = c;
    }
    // The last line has no "\n" to store its width. Text ending in "\n" therefore reports a final
    // line of width 0.
    out.lineWidths[static_cast<size_t>(line)] = penX;
    return out;
}

float Font::MeasureWidth(std::string_view utf8, float pixelSize) const {
    return Layout(utf8, pixelSize).Width();
}

float TextLayout::Width() const {
    float w = 0;
    for (float l : lineWidths) w = std::max(w, l);
    return w;
}

float TextLayout::Height() const {
    // Counts gaps between baselines, not lines: three lines give ascent + descent + 2 *
    // lineHeight. An empty list is treated as one line.
    const float lines = static_cast<float>(std::max<size_t>(1, lineWidths.size()));
    return ascent + descent + lineHeight * (lines - 1.0f);
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence.
        const int extra = lead < 0x80             ? 0
                          : (lead & 0xE0) == 0xC0 ? 1
                          : (lead & 0xF0) == 0xE0 ? 2
                          : (lead & 0xF8) == 0xF0 ? 3
                                                  : -1;
        const auto n = static_cast<size_t>(extra);
        // The bounds test rejects a sequence cut off by the end of the text before the loop reads
        // past it.
        bool ok = extra >= 0 && i + n < s.size();
        // Keeps the lead byte's payload, and each continuation byte adds six bits. E2 82 AC starts
        // as 2, becomes 0x82, then 0x20AC, the euro sign.
        char32_t c = extra == 0 ? lead : (lead & (0x7F >> (extra + 1)));
        for (size_t k = 1; ok && k <= n; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Moves on by one byte only, so a valid character right after a broken one is still
            // decoded. A trailing E2 82 yields two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(c);
        i += n + 1;
    }
    return out;
}

}  // namespace redline

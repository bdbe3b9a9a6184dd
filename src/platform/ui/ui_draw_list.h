#pragma once
// UiDrawList: what the interface draws in one frame, in screen pixels, back to front: coloured
// or textured triangles and runs of glyphs. The renderer's 2D pass draws it; tests read it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector2.h"

namespace redline {

class FontFace;
class Texture;

struct UiVertex {
    /// Screen pixels, origin at the lower-left corner, y up.
    Vector2 position;
    /// Texture coordinates, (0, 0) the image's lower-left corner.
    Vector2 uv;
    Color color;
};

/// One glyph: its character and where its baseline starts on the screen.
struct UiGlyph {
    char32_t codepoint = 0;
    Vector2 origin;
};

struct UiDrawCommand {
    enum class Kind { Triangles, Glyphs };
    Kind kind = Kind::Triangles;

    /// Triangles: indices [firstIndex, firstIndex + indexCount) of the list; `texture` null draws
    /// the vertex colours alone.
    std::shared_ptr<Texture> texture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;

    /// Glyphs [firstGlyph, firstGlyph + glyphCount) in `font` at `pixelSize` (the font's em in
    /// screen pixels), tinted `color`. `xAxis`/`yAxis` are the run's unit directions on the
    /// screen ((1,0) and (0,1) unless the label is rotated).
    const FontFace* font = nullptr;
    float pixelSize = 0;
    Color color;
    Vector2 xAxis{1, 0};
    Vector2 yAxis{0, 1};
    uint32_t firstGlyph = 0;
    uint32_t glyphCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiGlyph> glyphs;
    std::vector<UiDrawCommand> commands;

    bool Empty() const { return commands.empty(); }
    void Clear();

    /// A quad from four screen corners (lower left, upper left, upper right, lower right) with
    /// texture coordinates for the same corners.
    void AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color,
                 const std::shared_ptr<Texture>& texture);
    /// A convex polygon as a fan around its first point.
    void AddFan(const std::vector<UiVertex>& polygon, const std::shared_ptr<Texture>& texture);
    /// Starts a glyph run; add glyphs to `glyphs` afterwards and they join it.
    UiDrawCommand& BeginGlyphs(const FontFace& font, float pixelSize, Color color, Vector2 xAxis,
                               Vector2 yAxis);
    void AddGlyph(char32_t codepoint, Vector2 origin);

private:
    UiDrawCommand& TrianglesFor(const std::shared_ptr<Texture>& texture);
};

}  // namespace redline

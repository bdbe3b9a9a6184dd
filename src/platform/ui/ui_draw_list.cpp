/*
 * Builds the frame's geometry as flat arrays plus commands that each cover a range of them.
 * Commands store start offsets and counts, so vertices, indices and glyphs have to be appended in
 * step with the command they belong to.
 */
#include "platform/ui/ui_draw_list.h"

namespace redline {

void UiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    glyphs.clear();
    commands.clear();
}

UiDrawCommand& UiDrawList::TrianglesFor(const std::shared_ptr<Texture>& texture) {
    // Consecutive triangles with one texture share a command, so a panel of flat quads is one draw.
    if (!commands.empty() && commands.back().kind == UiDrawCommand::Kind::Triangles &&
        commands.back().texture == texture)
        return commands.back();
    // This may move the existing commands, so a reference returned earlier is good only until the
    // next command is added.
    UiDrawCommand& c = commands.emplace_back();
    c.kind = UiDrawCommand::Kind::Triangles;
    c.texture = texture;
    c.firstIndex = static_cast<uint32_t>(indices.size());
    return c;
}

void UiDrawList::AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color,
                         const std::shared_ptr<Texture>& texture) {
    UiDrawCommand& c = TrianglesFor(texture);
    // Indices count from the start of the whole vertex array, so the offset is taken before the
    // new vertices go in.
    const auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    c.indexCount += 6;
}

void UiDrawList::AddFan(const std::vector<UiVertex>& polygon,
                        const std::shared_ptr<Texture>& texture) {
    // Returning before a command is requested avoids leaving an empty one in the list.
    if (polygon.size() < 3) return;
    UiDrawCommand& c = TrianglesFor(texture);
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), polygon.begin(), polygon.end());
    // Five points give the triangles (0,1,2), (0,2,3) and (0,3,4), which is 9 indices.
    for (uint32_t i = 1; i + 1 < polygon.size(); ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
        c.indexCount += 3;
    }
}

UiDrawCommand& UiDrawList::BeginGlyphs(const FontFace& font, float pixelSize, Color color,
                                       Vector2 xAxis, Vector2 yAxis) {
    UiDrawCommand& c = commands.emplace_back();
    c.kind = UiDrawCommand::Kind::Glyphs;
    c.font = &font;
    c.pixelSize = pixelSize;
    c.color = color;
    c.xAxis = xAxis;
    c.yAxis = yAxis;
    c.firstGlyph = static_cast<uint32_t>(glyphs.size());
    return c;
}

void UiDrawList::AddGlyph(char32_t codepoint, Vector2 origin) {
    glyphs.push_back({codepoint, origin});
    // The glyph is counted on the last command, so a run has to be finished before any quad or fan
    // is added.
    commands.back().glyphCount++;
}

}  // namespace redline

/*
 * Turns rectangles, images, quads and glyphs into one list of vertices and indices, cut into
 * batches. Each drawing call ends in Append, which adds one quad and extends the last batch while
 * texture and clip stay the same. The clip stack is read at that moment, so a clip affects only
 * what is drawn between its push and its pop.
 */
#include "platform/render/overlay_canvas.h"

#include "platform/render/font.h"

namespace redline {

void OverlayCanvas::DrawRect(const Rect& rect, Color color) {
    DrawImage(rect, Texture2D::White(), color);
}

void OverlayCanvas::DrawImage(const Rect& r, std::shared_ptr<Texture> texture, Color tint,
                              const Rect& uv) {
    const Color32 c = tint.ToColor32();
    const OverlayVertex corners[4] = {{{r.x, r.y}, {uv.x, uv.y}, c},
                                      {{r.x, r.YMax()}, {uv.x, uv.YMax()}, c},
                                      {{r.XMax(), r.YMax()}, {uv.XMax(), uv.YMax()}, c},
                                      {{r.XMax(), r.y}, {uv.XMax(), uv.y}, c}};
    // A null texture becomes the white one, so the tint alone gives the colour.
    Append(corners, texture ? texture : Texture2D::White());
}

void OverlayCanvas::DrawQuad(const OverlayVertex (&corners)[4], std::shared_ptr<Texture> texture) {
    Append(corners, texture ? texture : Texture2D::White());
}

float OverlayCanvas::DrawText(const Font& font, std::string_view utf8, Vector2 origin,
                              float pixelSize, Color color) {
    const TextLayout layout = font.Layout(utf8, pixelSize);
    const std::shared_ptr<Texture> atlas = font.Atlas();
    for (const GlyphQuad& g : layout.glyphs) {
        const Rect p{origin.x + g.position.x, origin.y + g.position.y, g.position.width,
                     g.position.height};
        DrawImage(p, atlas, color, g.uv);
    }
    return layout.Width();
}

void OverlayCanvas::PushClipRect(const Rect& rect) {
    // Intersecting with the current top means a nested clip can shrink the visible area but not
    // widen it.
    clips_.push_back(clips_.empty() ? rect : Rect::Intersect(clips_.back(), rect));
}

void OverlayCanvas::PopClipRect() {
    if (!clips_.empty()) clips_.pop_back();
}

void OverlayCanvas::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    clips_.clear();
}

void OverlayCanvas::Append(const OverlayVertex (&corners)[4],
                           const std::shared_ptr<Texture>& texture) {
    const Rect clip = CurrentClip();
    // A clip rectangle pushed empty hides everything until it is popped.
    if (!clips_.empty() && (clip.width <= 0 || clip.height <= 0)) return;
    // Only the last batch is compared, because joining an earlier one would change the drawing
    // order.
    if (batches_.empty() || batches_.back().texture != texture || !(batches_.back().clip == clip))
        batches_.push_back({texture, clip, indices_.size(), 0});
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
    // With 8 vertices already stored, base is 8 and the triangles are 8, 9, 10 and 8, 10, 11.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches_.back().indexCount += 6;
}

}  // namespace redline

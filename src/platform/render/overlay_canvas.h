#pragma once
// OverlayCanvas: the 2D layer drawn over every camera, where the UI draws. Overlay handlers
// (RenderSystem::AddOverlay) fill it each frame with rectangles, images and text; it records them
// as textured, coloured triangles in screen pixels (origin at the lower-left corner, y up), drawn
// in the order given. Without a window the recording still happens, so what would be drawn can be
// read back.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/render/rect.h"
#include "platform/render/texture.h"

namespace redline {

class Font;

struct OverlayVertex {
    Vector2 position;  ///< screen pixels
    Vector2 uv;
    Color32 color;
};

/// A run of triangles with one texture and one clip rectangle.
struct OverlayBatch {
    std::shared_ptr<Texture> texture;
    /// Pixels outside are not drawn; a zero width means no clipping.
    Rect clip;
    size_t firstIndex = 0;
    size_t indexCount = 0;
};

class OverlayCanvas {
public:
    OverlayCanvas(int width, int height) : width_(width), height_(height) {}
    int Width() const { return width_; }
    int Height() const { return height_; }

    /// A solid rectangle.
    void DrawRect(const Rect& rect, Color color);
    /// A texture stretched over `rect`, tinted, showing the `uv` part of it (0..1, v up).
    void DrawImage(const Rect& rect, std::shared_ptr<Texture> texture, Color tint = Color::White(),
                   const Rect& uv = {0, 0, 1, 1});
    /// A quad of four corners (in the order lower-left, upper-left, upper-right, lower-right).
    void DrawQuad(const OverlayVertex (&corners)[4], std::shared_ptr<Texture> texture);
    /// Text with its first baseline starting at `origin`; returns the width drawn in pixels.
    float DrawText(const Font& font, std::string_view utf8, Vector2 origin, float pixelSize,
                   Color color);

    /// Limits drawing to `rect` (intersected with the current clip) until the matching pop.
    void PushClipRect(const Rect& rect);
    void PopClipRect();

    const std::vector<OverlayVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<OverlayBatch>& Batches() const { return batches_; }
    void Clear();

private:
    void Append(const OverlayVertex (&corners)[4], const std::shared_ptr<Texture>& texture);
    Rect CurrentClip() const { return clips_.empty() ? Rect{} : clips_.back(); }

    int width_;
    int height_;
    std::vector<OverlayVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<OverlayBatch> batches_;
    std::vector<Rect> clips_;
};

}  // namespace redline

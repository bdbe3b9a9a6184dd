// The 2D overlay the UI draws through, the default font, and 3D text meshes built from it.

#include "platform/render/overlay_canvas.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/font.h"
#include "platform/render/render_system.h"
#include "platform/render/text_mesh.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

TEST(OverlayCanvasTest, RecordsQuadsInBatchesByTextureAndClip) {
    OverlayCanvas canvas(1280, 720);
    canvas.DrawRect({10, 10, 100, 50}, {1, 0, 0, 0.5f});
    // Has neither a texture nor a new clip, so it joins the first rectangle's batch; colour is
    // stored per vertex and does not split batches.
    canvas.DrawRect({20, 20, 10, 10}, Color::White());
    auto picture = std::make_shared<Texture2D>(8, 8);
    // The last argument selects part of the texture, here the quarter from (0, 0) to (0.5, 0.5).
    canvas.DrawImage({0, 0, 64, 64}, picture, Color::White(), {0, 0, 0.5f, 0.5f});
    canvas.PushClipRect({0, 0, 50, 50});
    canvas.DrawRect({0, 0, 100, 100}, Color::Black());
    canvas.PushClipRect({60, 60, 10, 10});  // outside the first: nothing shows
    canvas.DrawRect({0, 0, 100, 100}, Color::Black());
    canvas.PopClipRect();
    canvas.PopClipRect();

    // The batches are the two plain rectangles, the image, and the clipped rectangle. The one
    // drawn under the empty clip adds neither a batch nor vertices, so four quads give 16
    // vertices.
    ASSERT_EQ(canvas.Batches().size(), 3u);
    // Two quads of two triangles each: 2 x 6 = 12 indices.
    EXPECT_EQ(canvas.Batches()[0].indexCount, 12u);
    EXPECT_EQ(canvas.Batches()[1].texture, picture);
    EXPECT_EQ(canvas.Batches()[2].clip, (Rect{0, 0, 50, 50}));
    EXPECT_EQ(canvas.Vertices().size(), 16u);
    const OverlayVertex& first = canvas.Vertices()[0];
    EXPECT_EQ(first.position, (Vector2{10, 10}));
    // An alpha of 0.5 becomes 127.5 on the 0 to 255 scale and is rounded up, not cut off.
    EXPECT_EQ(first.color.a, 128);
    // The image is the third quad and owns vertices 8 to 11, so vertex 10 is its third corner, the
    // one opposite the origin of the texture area.
    EXPECT_EQ(canvas.Vertices()[10].uv, (Vector2{0.5f, 0.5f}));
}

TEST(FontTest, DefaultFontLaysOutText) {
    Engine engine;
    const auto font = Font::Default();
    ASSERT_NE(font, nullptr) << "DejaVu Sans comes with fonts-dejavu-core";
    EXPECT_EQ(LoadAsset<Font>("DejaVuSans"), font);
    const float narrow = font->MeasureWidth("il", 20);
    const float wide = font->MeasureWidth("WM", 20);
    EXPECT_GT(wide, narrow);
    // Width grows in proportion to the size; half a unit of slack allows for rounding.
    EXPECT_NEAR(font->MeasureWidth("WM", 40), 2 * wide, 0.5f);
    const TextLayout two = font->Layout("LAP 1/3\n00:12:34", 32);
    EXPECT_EQ(two.lineWidths.size(), 2u);
    EXPECT_GT(two.Height(), two.lineHeight);
    EXPECT_EQ(two.glyphs.size(), 15u) << "spaces make no quad";
    // Characters the atlas lacks draw as '?', bad UTF-8 as well.
    EXPECT_EQ(font->Layout("\xE2\x98\x83", 20).glyphs.size(), 1u);
    // C3 A9 is the two-byte form of U+00E9, while FF can never occur in UTF-8 and becomes the
    // replacement character U+FFFD.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xFF"), (std::u32string{U'a', U'\u00E9', U'\uFFFD'}));

    OverlayCanvas canvas(640, 480);
    const float width = canvas.DrawText(*font, "GO!", {100, 200}, 48, Color::White());
    EXPECT_NEAR(width, font->MeasureWidth("GO!", 48), 1e-3f);
    // All glyphs come from one atlas texture, so three letters make one batch of 3 x 4 = 12
    // vertices.
    ASSERT_EQ(canvas.Batches().size(), 1u);
    EXPECT_EQ(canvas.Batches()[0].texture, font->Atlas());
    EXPECT_EQ(canvas.Vertices().size(), 12u);
}

class OverlayTest : public EngineTest {};

TEST_F(OverlayTest, HandlersDrawEveryFrameInOrder) {
    RenderSystem& render = RenderSystem::Get();
    std::vector<int> order;
    // Registered first but with order 10, so it must run after the handler below, which uses the
    // default order. The returned id is what RemoveOverlay needs.
    const int top = render.AddOverlay(
        [&](OverlayCanvas& c) {
            order.push_back(2);
            c.DrawRect({0, 0, 10, 10}, Color::Red());
        },
        10);
    render.AddOverlay([&](OverlayCanvas& c) {
        order.push_back(1);
        c.DrawRect({0, 0, 20, 20}, Color::Blue());
    });
    Tick();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(render.Overlay().Vertices().size(), 8u);
    EXPECT_EQ(render.Overlay().Width(), 1280);
    EXPECT_EQ(render.Stats().overlayTriangles, 4);
    render.RemoveOverlay(top);
    Tick();
    // Only the blue rectangle's four vertices remain, which also shows that the canvas starts
    // empty each frame; otherwise the earlier eight would still be counted.
    EXPECT_EQ(render.Overlay().Vertices().size(), 4u);
}

TEST_F(OverlayTest, TextMeshFollowsItsTextAndAnchor) {
    GameObject* o = CreateGameObject("3DSpeedText");
    auto* text = o->AddComponent<TextMesh>();
    text->text = "88";
    text->characterSize = 0.1f;
    text->anchor = TextAnchor::MiddleCenter;
    const Vector2 two = text->Size();
    EXPECT_GT(two.x, 0);
    const Bounds b = text->WorldBounds();
    // The tolerances scale with the text size, and y gets a looser one than x.
    EXPECT_NEAR(b.center.x, 0.0f, 0.05f * two.x);
    EXPECT_NEAR(b.center.y, 0.0f, 0.5f * two.y);
    text->text = "188";
    // Three digits against two would give about 1.5 times the width if all were equally wide; 1.3
    // leaves room for a narrower 1.
    EXPECT_GT(text->Size().x, two.x * 1.3f);
    text->anchor = TextAnchor::UpperLeft;
    // With this anchor the origin is the top left corner, so the text extends right and down from
    // it: x does not go below zero, nor y above it.
    EXPECT_GE(text->WorldBounds().Min().x, -1e-3f);
    EXPECT_LE(text->WorldBounds().Max().y, 1e-3f);
    text->text.clear();
    EXPECT_EQ(text->GetMesh().IndexCount(), 0);
}

}  // namespace
}  // namespace redline::test

// What images and labels draw: fill amounts and methods, preserved aspect, text laid out and
// drawn with the font, canvas-group alpha, and bad values that must not break anything.

#include <gmock/gmock.h>

#include <cmath>

#include "platform/render/font.h"
#include "platform/render/overlay_canvas.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/ui/builtin_font.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace redline::test {
namespace {

/// Area of the drawn part, as a fraction of the rectangle.
float FilledFraction(const UiImage& image) {
    const auto points = image.FillPolygon({0, 0, 1, 1});
    // The shoelace formula: cross products of neighbouring corners, with the modulo joining the
    // last corner to the first. A 0.3 wide strip of the unit square sums to 0.3 + 0.3 = 0.6, and
    // half of that is 0.3. The absolute value makes the winding direction irrelevant, and an empty
    // polygon gives 0.
    float area = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 a = points[i].position;
        const Vector2 b = points[(i + 1) % points.size()].position;
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) * 0.5f;
}

class GraphicsTest : public UiTest {
protected:
    UiImage* Image(Vector2 size) {
        return Rect("Image", {0.5f, 0.5f}, {}, size)->GetGameObject().AddComponent<UiImage>();
    }
    // Each call fills a new canvas, so vertices of an earlier draw never add to the next count.
    // The size is fixed, so a test that changes the screen size needs a canvas of its own.
    OverlayCanvas Draw() {
        OverlayCanvas c(1920, 1080);
        ui().DrawTo(c);
        return c;
    }
};

// The area is the expected fraction of the whole rectangle, after clamping.
struct FillCase {
    UiImage::FillMethod method;
    float amount;
    float area;
};

class FillTest : public GraphicsTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, DrawsTheFillAmountClampedToZeroToOne) {
    UiImage* image = Image({100, 20});
    image->type = UiImage::Type::Filled;
    image->fillMethod = GetParam().method;
    image->fillAmount = GetParam().amount;
    EXPECT_NEAR(FilledFraction(*image), GetParam().area, 1e-4f);
}

// NaN has its own case because comparisons with it are false, so a plain clamp would let it
// through; it has to draw nothing. The radial amounts are multiples of an eighth turn, where the
// share of the angle equals the share of a square's area: 0.125 is a triangle with legs of 0.5, so
// 0.5 * 0.5 / 2 = 0.125.
INSTANTIATE_TEST_SUITE_P(
    Amounts, FillTest,
    ::testing::Values(FillCase{UiImage::FillMethod::Horizontal, 0.3f, 0.3f},
                      FillCase{UiImage::FillMethod::Horizontal, -1.0f, 0.0f},
                      FillCase{UiImage::FillMethod::Horizontal, 2.5f, 1.0f},
                      FillCase{UiImage::FillMethod::Horizontal, NAN, 0.0f},
                      FillCase{UiImage::FillMethod::Vertical, 0.6f, 0.6f},
                      FillCase{UiImage::FillMethod::Radial360, 0.125f, 0.125f},
                      FillCase{UiImage::FillMethod::Radial360, 0.5f, 0.5f},
                      FillCase{UiImage::FillMethod::Radial360, 0.75f, 0.75f},
                      FillCase{UiImage::FillMethod::Radial360, 1.0f, 1.0f},
                      FillCase{UiImage::FillMethod::Radial360, 7.0f, 1.0f}));

TEST_F(GraphicsTest, FillsStartFromTheirOriginAndRadialFillsTurnClockwise) {
    UiImage* image = Image({100, 100});
    image->type = UiImage::Type::Filled;
    // Kept for all three methods below, while the meaning of fillOrigin changes with the method.
    image->fillAmount = 0.25f;
    image->fillMethod = UiImage::FillMethod::Horizontal;
    image->fillOrigin = 1;  // from the right
    // A quarter from the right spans x from 0.75 to 1; the small tolerance allows for float
    // rounding.
    for (const auto& p : image->FillPolygon({0, 0, 1, 1})) EXPECT_GE(p.position.x, 0.75f - 1e-6f);
    image->fillMethod = UiImage::FillMethod::Vertical;
    image->fillOrigin = 0;  // from the bottom
    for (const auto& p : image->FillPolygon({0, 0, 1, 1})) EXPECT_LE(p.position.y, 0.25f + 1e-6f);
    // A quarter from the bottom, clockwise, is the lower-left quarter.
    image->fillMethod = UiImage::FillMethod::Radial360;
    // The wedge has its tip at the centre, so 0.5 itself is allowed on both axes.
    for (const auto& p : image->FillPolygon({0, 0, 1, 1})) {
        EXPECT_LE(p.position.x, 0.5f + 1e-6f);
        EXPECT_LE(p.position.y, 0.5f + 1e-6f);
    }
}

TEST_F(GraphicsTest, AFilledBarDrawsOnlyItsFilledPartOnScreen) {
    UiImage* bar = Image({400, 40});
    bar->type = UiImage::Type::Filled;
    // Method and origin stay at their defaults, and the right edge checked below shows that these
    // keep the left half.
    bar->fillAmount = 0.5f;
    bar->color = Color::Green();
    const OverlayCanvas c = Draw();
    // One quad: the filled part is cut out as geometry, with no extra vertices for the empty half.
    ASSERT_EQ(c.Vertices().size(), 4u);
    float right = 0;
    for (const OverlayVertex& v : c.Vertices()) right = std::max(right, v.position.x);
    EXPECT_NEAR(right, 960, 1e-3f);  // from 760 to the middle of the bar
    EXPECT_EQ(c.Vertices()[0].color, Color::Green().ToColor32());
}

TEST_F(GraphicsTest, PreserveAspectFitsThePictureInsideTheRect) {
    UiImage* image = Image({300, 300});
    image->sprite = std::make_shared<Texture2D>(200, 100);
    image->preserveAspect = true;
    // The picture is twice as wide as high, so the full width of 300 allows a height of 150,
    // centred from -75 to 75.
    const auto points = image->FillPolygon({-150, -150, 300, 300});
    // The extremes start far outside the rectangle, so the first point replaces them.
    float top = -1e9f, bottom = 1e9f, left = 1e9f;
    for (const auto& p : points) {
        top = std::max(top, p.position.y);
        bottom = std::min(bottom, p.position.y);
        left = std::min(left, p.position.x);
    }
    EXPECT_FLOAT_EQ(top - bottom, 150);
    EXPECT_FLOAT_EQ(bottom, -75);
    EXPECT_FLOAT_EQ(left, -150);
    // The opposite case, where height is the limit: aspect 1 in 100 x 50 gives 50 x 50, with (100
    // - 50) / 2 = 25 left over on each side.
    EXPECT_EQ(FitAspect({0, 0, 100, 50}, 1.0f), (UiRect{25, 0, 50, 50}));
}

TEST_F(GraphicsTest, CanvasGroupAlphaMultipliesIntoEverythingBelowAndZeroDrawsNothing) {
    UiImage* image = Image({100, 100});
    image->color = {1, 1, 1, 0.5f};
    auto* group = canvasObject->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    // 0.5 from the image times 0.5 from the group is 0.25. The expected value goes through
    // ToColor32 too, so both sides round to a byte in the same way.
    EXPECT_EQ(Draw().Vertices()[0].color.a, Color(1, 1, 1, 0.25f).ToColor32().a);
    group->alpha = 0;
    EXPECT_TRUE(Draw().Vertices().empty());
    // Back to full alpha, so that only the disabled image can explain the empty result that
    // follows.
    group->alpha = 1;
    image->SetEnabled(false);
    EXPECT_TRUE(Draw().Vertices().empty());
}

TEST_F(GraphicsTest, ALabelIsDrawnWithTheFontInsideItsRect) {
    // Stops here if no font is found, since the checks below dereference it.
    ASSERT_NE(Font::Default(), nullptr) << "fonts-dejavu-core is needed";
    RectTransform* rt = Rect("Label", {0.5f, 0.5f}, {}, {600, 100});
    auto* label = rt->GetGameObject().AddComponent<Text>();
    label->text = "Pos 1/6";
    label->fontSize = 40;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = Color::Red();
    const OverlayCanvas c = Draw();
    // One quad from the font's atlas for each glyph the font draws.
    ASSERT_EQ(c.Vertices().size(), Font::Default()->Layout(label->text, 40).glyphs.size() * 4u);
    ASSERT_FALSE(c.Batches().empty());
    EXPECT_EQ(c.Batches()[0].texture, std::static_pointer_cast<Texture>(Font::Default()->Atlas()));
    const UiRect box = rt->ScreenBounds();
    float minX = 1e9f, maxX = -1e9f;
    for (const OverlayVertex& v : c.Vertices()) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        // Vertical bounds are checked for every vertex, while the horizontal extremes are gathered
        // for the centring check after the loop.
        EXPECT_GE(v.position.y, box.y);
        EXPECT_LE(v.position.y, box.y + box.height);
        EXPECT_EQ(v.color, Color::Red().ToColor32());
    }
    // Centred: equal room on both sides (to a pixel).
    EXPECT_NEAR(minX - box.x, box.x + box.width - maxX, 3.0f);
    // Drawn at the screen's size: twice the pixels, twice the glyphs.
    ui().SetScreenSize({3840, 2160});
    // Matches the new screen size, which Draw() would not. The text must come out twice as wide in
    // pixels, within 3 pixels for rounding.
    OverlayCanvas big(3840, 2160);
    ui().DrawTo(big);
    float bigMin = 1e9f, bigMax = -1e9f;
    for (const OverlayVertex& v : big.Vertices()) {
        bigMin = std::min(bigMin, v.position.x);
        bigMax = std::max(bigMax, v.position.x);
    }
    EXPECT_NEAR(bigMax - bigMin, 2 * (maxX - minX), 3.0f);
}

TEST_F(GraphicsTest, TheRendererDrawsTheInterfaceInItsOverlayEveryFrame) {
    Image({100, 100});
    // Nothing here calls DrawTo: the frame itself has to bring the image's four vertices into the
    // renderer's overlay.
    Tick();
    EXPECT_EQ(engine->Service<RenderSystem>().Overlay().Vertices().size(), 4u);
}

TEST_F(GraphicsTest, EmptyTextAndZeroSizesDrawNothingAndDoNotFail) {
    RectTransform* rt = Rect("Label", {0.5f, 0.5f}, {}, {0, 0});
    auto* label = rt->GetGameObject().AddComponent<Text>();
    // Three degenerate inputs follow one another on the same label: no text, then text at font
    // size 0, then a usable size in a rectangle without width.
    EXPECT_TRUE(Draw().Vertices().empty());
    label->text = "Wrong Way!";
    label->fontSize = 0;
    EXPECT_TRUE(Draw().Vertices().empty());
    label->fontSize = 20;  // a zero-width rect wraps at every character but still draws
    EXPECT_FALSE(Draw().Vertices().empty());
}

TEST(TextLayout, WrapsAtSpacesAlignsAndTruncatesWithTheFallbackMeasures) {
    // The fallback font: every character 0.6 em wide.
    const FontFace& f = BuiltinFont::Instance();
    TextSettings s;
    s.fontSize = 10;
    const auto text = DecodeUtf8("Final Lap! New best");
    UiTextLayout l = LayoutText(f, text, s, {0, 0, 70, 100});
    // At size 10 each character is 6 wide. Adding "New" to the first line would make 14
    // characters, or 84, which exceeds 70, so the break falls at the space before it.
    ASSERT_EQ(l.lines.size(), 2u);  // "Final Lap!" is 60 wide, "New best" 48
    for (const auto& line : l.lines) EXPECT_LE(line.width, 70.0f);
    EXPECT_FLOAT_EQ(l.lines[0].width, 60);

    s.alignment = TextAnchor::UpperRight;
    l = LayoutText(f, text, s, {0, 0, 70, 100});
    EXPECT_FLOAT_EQ(l.glyphs[0].origin.x, 10);  // 70 - 60

    s.verticalOverflow = VerticalWrapMode::Truncate;
    // Two lines do not fit into a height of 20, and truncation drops the whole second line.
    l = LayoutText(f, text, s, {0, 0, 70, 20});
    EXPECT_EQ(l.lines.size(), 1u);

    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    // An explicit newline still breaks the line when wrapping is off, and the 1 x 1 rectangle
    // limits nothing. The size takes the widest line: "bc" is 2 * 6 = 12.
    l = LayoutText(f, DecodeUtf8("a\nbc"), s, {0, 0, 1, 1});
    EXPECT_EQ(l.lines.size(), 2u);
    EXPECT_FLOAT_EQ(l.size.x, 12);
}

TEST(TextLayout, TheFontsOwnMeasuresMatchWhatItDraws) {
    const auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    const FontFace& face = FaceOf(nullptr);
    TextSettings s;
    s.fontSize = 32;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    // Holds pairs such as "AV" and "Wo" that fonts commonly kern, so summing bare advances could
    // give a different width.
    const std::string text = "AVATAR Wo 00:12:34";
    const UiTextLayout l = LayoutText(face, DecodeUtf8(text), s, {0, 0, 1000, 100});
    EXPECT_NEAR(l.lines[0].width, font->MeasureWidth(text, 32), 0.05f);
}

}  // namespace
}  // namespace redline::test

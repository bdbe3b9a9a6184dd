// Canvas scaling and rect layout: anchors, pivots, stretching, rotation; the same layout on
// screens of several shapes.

#include <gmock/gmock.h>

#include "platform/core/transform.h"
#include "ui_fixture.h"

namespace redline::test {
namespace {

struct ScreenCase {
    const char* name;
    Vector2 screen;
    float scale;      ///< pixels per canvas unit with the default match of 0.5
    Vector2 canvas;   ///< canvas size, canvas units
};

class CanvasScaleTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasScaleTest, ScalesFromTheReferenceResolutionAndKeepsTheWholeScreen) {
    const ScreenCase& c = GetParam();
    ui().SetScreenSize(c.screen);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-3f);
    EXPECT_NEAR(canvas->Size().x, c.canvas.x, 0.5f);
    EXPECT_NEAR(canvas->Size().y, c.canvas.y, 0.5f);
    // The canvas rect covers the screen exactly.
    const UiRect screen = canvasObject->GetComponent<RectTransform>()->ScreenBounds();
    EXPECT_NEAR(screen.width, c.screen.x, 0.01f);
    EXPECT_NEAR(screen.height, c.screen.y, 0.01f);
}

// Reference 1920 x 1080, widths and heights blended geometrically.
INSTANTIATE_TEST_SUITE_P(
    Aspects, CanvasScaleTest,
    ::testing::Values(ScreenCase{"Reference", {1920, 1080}, 1.0f, {1920, 1080}},
                      ScreenCase{"HalfSize16x9", {960, 540}, 0.5f, {1920, 1080}},
                      ScreenCase{"Tablet4x3", {1024, 768}, 0.6158f, {1662.8f, 1247.1f}},
                      ScreenCase{"Phone19x9", {2340, 1080}, 1.1040f, {2119.6f, 978.3f}},
                      ScreenCase{"Portrait", {1080, 1920}, 1.0f, {1080, 1920}}),
    [](const auto& info) { return info.param.name; });

TEST_F(UiTest, ConstantPixelSizeIgnoresTheScreen) {
    canvas->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 2;
    ui().SetScreenSize({800, 600});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    EXPECT_FLOAT_EQ(canvas->Size().x, 400);
}

TEST_F(UiTest, AnchoredRectFollowsItsCornerAtTwoScreenSizes) {
    // A 200 x 100 panel pinned 20 units in from the top-right corner.
    RectTransform* panel = Rect("Panel", {1, 1}, {-20, -20}, {200, 100});
    panel->pivot = {1, 1};

    ui().SetScreenSize({1920, 1080});
    UiRect r = panel->ScreenBounds();
    EXPECT_NEAR(r.x, 1920 - 20 - 200, 1e-3f);
    EXPECT_NEAR(r.y, 1080 - 20 - 100, 1e-3f);
    EXPECT_NEAR(r.width, 200, 1e-3f);

    // 4:3 at 1024 x 768: still in the corner, same number of canvas units in from it.
    ui().SetScreenSize({1024, 768});
    const float k = canvas->ScaleFactor();
    r = panel->ScreenBounds();
    EXPECT_NEAR(r.x + r.width, 1024 - 20 * k, 1e-2f);
    EXPECT_NEAR(r.y + r.height, 768 - 20 * k, 1e-2f);
    EXPECT_NEAR(r.width, 200 * k, 1e-2f);
    EXPECT_NEAR(r.height, 100 * k, 1e-2f);
}

TEST_F(UiTest, StretchedRectGrowsWithItsParentAndOffsetsInsetIt) {
    RectTransform* bar = Rect("Bar", {0, 0}, {}, {});
    bar->SetAnchors({0, 0}, {1, 0.1f});
    bar->SetOffsets({10, 5}, {-10, -5});
    ui().SetScreenSize({1920, 1080});
    UiRect r = bar->ScreenBounds();
    EXPECT_NEAR(r.x, 10, 1e-3f);
    EXPECT_NEAR(r.width, 1900, 1e-3f);
    EXPECT_NEAR(r.y, 5, 1e-3f);
    EXPECT_NEAR(r.height, 108 - 10, 1e-3f);
    // Twice the pixels: the same layout, twice as large.
    ui().SetScreenSize({3840, 2160});
    r = bar->ScreenBounds();
    EXPECT_NEAR(r.x, 20, 1e-3f);
    EXPECT_NEAR(r.width, 3800, 1e-2f);
}

TEST_F(UiTest, PivotPlacesTheRectAndNestedRectsResolveInTheirParent) {
    RectTransform* parent = Rect("Parent", {0.5f, 0.5f}, {0, 0}, {400, 200});
    parent->pivot = {0, 0};  // lower-left corner at the screen centre
    RectTransform* child = Rect("Child", {1, 0}, {0, 0}, {50, 50}, &parent->GetGameObject());
    child->pivot = {1, 0};  // lower-right corner at the parent's lower-right corner
    const UiRect r = child->ScreenBounds();
    EXPECT_NEAR(r.x, 960 + 400 - 50, 1e-3f);
    EXPECT_NEAR(r.y, 540, 1e-3f);
    EXPECT_FLOAT_EQ(child->Rect().x, -50);
    EXPECT_FLOAT_EQ(child->Rect().y, 0);
}

TEST_F(UiTest, RotationTurnsTheRectAboutItsPivotAndHitsFollowIt) {
    // A needle: 200 long to the right of its pivot, turned 90 degrees to point up.
    RectTransform* needle = Rect("Needle", {0.5f, 0.5f}, {0, 0}, {200, 10});
    needle->pivot = {0, 0.5f};
    needle->GetTransform().SetLocalEulerAngles({0, 0, 90});
    const UiRect r = needle->ScreenBounds();
    EXPECT_NEAR(r.width, 10, 1e-2f);
    EXPECT_NEAR(r.height, 200, 1e-2f);
    EXPECT_TRUE(needle->ContainsScreenPoint({960, 540 + 150}));
    EXPECT_FALSE(needle->ContainsScreenPoint({960 + 150, 540}));
}

TEST_F(UiTest, ARectScaledToZeroHasNoLocalPointsAndTakesNoHits) {
    RectTransform* r = Rect("Flat", {0.5f, 0.5f}, {}, {100, 100});
    r->GetTransform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(r->ScreenToLocal({960, 540}).has_value());
    EXPECT_FALSE(r->ContainsScreenPoint({960, 540}));
}

}  // namespace
}  // namespace redline::test

// The gallery: dragging and swiping, snapping to the nearest item, the progress every item view
// hears, and the item views of a game deriving from the base.

#include <gmock/gmock.h>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/gallery.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace redline::test {

/// An item view as the game writes one: the base effects first, then its own reaction.
class RecordingItemView : public GalleryItemView {
    REDLINE_COMPONENT(RecordingItemView)
public:
    std::vector<float> linearValues;
    void UpdateProgress(float value, float linearValue) override {
        GalleryItemView::UpdateProgress(value, linearValue);
        linearValues.push_back(linearValue);
    }
};

namespace {

class GalleryTest : public UiTest {
protected:
    GalleryTest() {
        RectTransform* rt = Rect("Tracks", {0.5f, 0.5f}, {}, {1920, 400});
        rt->GetGameObject().AddComponent<UiImage>()->color = Color::Clear();  // catches drags
        gallery = rt->GetGameObject().AddComponent<Gallery>();
        gallery->itemSpacing = 300;
        for (int i = 0; i < 5; ++i) {
            RectTransform* item =
                Rect("Item" + std::to_string(i), {0.5f, 0.5f}, {}, {250, 250}, &rt->GetGameObject());
            item->GetGameObject().AddComponent<UiImage>();
            items.push_back(item->GetGameObject().AddComponent<RecordingItemView>());
        }
        Tick();
    }
    /// Drags from the centre by `dx` pixels over `frames` frames, then lets go.
    void Drag(float dx, int frames) {
        Vector2 at{960, 540};
        ui().PointerDown(0, at);
        for (int i = 0; i < frames; ++i) {
            at.x += dx / static_cast<float>(frames);
            ui().PointerMove(0, at);
            Tick();
        }
        ui().PointerUp(0, at);
    }

    Gallery* gallery;
    std::vector<RecordingItemView*> items;
};

TEST_F(GalleryTest, StartsSnappedWithTheCentredItemAtDistanceZero) {
    EXPECT_EQ(gallery->NearestIndex(), 0);
    EXPECT_FLOAT_EQ(items[0]->LinearValue(), 0);
    EXPECT_FLOAT_EQ(items[1]->LinearValue(), 1);
    EXPECT_FLOAT_EQ(items[3]->LinearValue(), 3);
    EXPECT_FLOAT_EQ(items[3]->Value(), 1);  // the eased value is capped
    EXPECT_EQ(items[2]->Index(), 2);
    EXPECT_EQ(items[2]->OwnerGallery(), gallery);
    // Laid out side by side, item 2 two spacings right of the centre.
    EXPECT_NEAR(CentreOf(*items[2]->GetComponent<RectTransform>()).x, 960 + 600, 1e-2f);
}

TEST_F(GalleryTest, ASlowDragSnapsToTheNearestItemAndReportsExactlyZeroThere) {
    // 1.4 items to the left, slowly: item 1 is nearest.
    Drag(-420, 60);
    EXPECT_NEAR(gallery->Position(), 1.4f, 1e-3f);
    Simulate(1.5);
    EXPECT_EQ(gallery->NearestIndex(), 1);
    EXPECT_FLOAT_EQ(gallery->Position(), 1);
    EXPECT_EQ(items[1]->LinearValue(), 0.0f);
    EXPECT_EQ(items[1]->linearValues.back(), 0.0f);
    EXPECT_FLOAT_EQ(items[0]->LinearValue(), 1);
    // Once settled, nothing more is reported.
    const size_t reports = items[1]->linearValues.size();
    Tick(10);
    EXPECT_EQ(items[1]->linearValues.size(), reports);
}

TEST_F(GalleryTest, AFastSwipeGoesOnToTheNextItemEvenWhenShort) {
    Drag(-120, 3);  // 0.4 items in 3 frames: about 8 items per second
    Simulate(1.5);
    EXPECT_EQ(gallery->NearestIndex(), 1);
    Drag(120, 3);
    Simulate(1.5);
    EXPECT_EQ(gallery->NearestIndex(), 0);
}

TEST_F(GalleryTest, ScrollingStopsAtBothEndsAndCountsRealTime) {
    Drag(3000, 30);
    Simulate(1);
    EXPECT_EQ(gallery->NearestIndex(), 0);
    Time::SetScale(0);
    gallery->ScrollTo(10);
    Simulate(1.5);
    Time::SetScale(1);
    EXPECT_EQ(gallery->NearestIndex(), 4);
    EXPECT_FLOAT_EQ(items[4]->LinearValue(), 0);
}

TEST_F(GalleryTest, ClickingASideItemScrollsToIt) {
    std::vector<int> nearest;
    gallery->onNearestChanged.AddListener([&](int i) { nearest.push_back(i); });
    Click({960 + 300, 540});
    Simulate(1.5);
    EXPECT_EQ(gallery->NearestIndex(), 1);
    EXPECT_THAT(nearest, ::testing::ElementsAre(1));
}

TEST_F(GalleryTest, BaseEffectsShrinkAndTintWithDistance) {
    gallery->colorTransition = true;
    gallery->startColor = Color::White();
    gallery->endColor = Color::Black();
    gallery->minScale = 0.5f;
    gallery->ScrollTo(2, true);
    EXPECT_FLOAT_EQ(items[2]->GetTransform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(items[0]->GetTransform().LocalScale().x, 0.5f);
    EXPECT_EQ(items[2]->GetImage()->color, Color::White());
    EXPECT_EQ(items[4]->GetImage()->color, Color::Black());
    // Half-way between items: each of the two is half a spacing off the centre.
    Drag(-150, 60);
    EXPECT_NEAR(items[2]->LinearValue(), 0.5f, 1e-3f);
    EXPECT_NEAR(items[3]->LinearValue(), 0.5f, 1e-3f);
    EXPECT_NEAR(items[3]->GetImage()->color.r, 0.5f, 1e-3f);
}

TEST_F(GalleryTest, AnEmptyGalleryHasNearestIndexZero) {
    for (auto* item : items) item->GetGameObject().SetActive(false);
    Tick();
    EXPECT_EQ(gallery->ItemCount(), 0);
    EXPECT_EQ(gallery->NearestIndex(), 0);
    gallery->Next();
    Tick();
}

}  // namespace
}  // namespace redline::test

#pragma once
// Gallery: a horizontal row of items that the player swipes or drags through; when let go it
// snaps the nearest item to the centre. The items are the children of `content` that carry a
// GalleryItemView, in child order, spaced `itemSpacing` apart; item i sits at the centre when
// the scroll position is i.
//
// Whenever the scroll position changes, every item view hears its progress:
//   linearValue  the item's distance from the centre in items: 0 exactly at the centre, 1 for
//                its neighbours, growing with distance;
//   value        the same distance eased and capped at 1, which the base effects use (items
//                shrink towards `minScale` and, with `colorTransition`, their image's colour
//                goes from `startColor` at the centre to `endColor`).
// Scrolling counts real time, so the gallery moves while the game's time scale is 0.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/color.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_event.h"

namespace redline {

class GalleryItemView;
class UiImage;
class RectTransform;

class Gallery final : public Behaviour, public DragHandler {
    REDLINE_COMPONENT(Gallery)

    /// The items' parent; the gallery's own object when not set.
    Ref<RectTransform> content;
    /// Distance between neighbouring items' centres, canvas units.
    float itemSpacing = 300;
    /// How quickly a let-go gallery settles on its item: about the time, in seconds, to cover
    /// most of the way.
    float snapTime = 0.12f;
    /// A release faster than this (canvas units per second) moves on to the next item in the
    /// swipe's direction even when the drag was short.
    float swipeSpeed = 800;
    /// The item the gallery starts on.
    int32_t startIndex = 0;
    /// Items shrink to this scale with their distance from the centre (1: no shrinking).
    float minScale = 0.75f;
    bool colorTransition = false;
    Color startColor = Color::White();
    Color endColor{0.6f, 0.6f, 0.6f, 1.0f};
    /// Raised with the new index whenever a different item becomes the nearest to the centre.
    UiEvent<int> onNearestChanged;

    /// The item views in order.
    std::vector<GalleryItemView*> Items() const;
    int ItemCount() const { return static_cast<int>(Items().size()); }
    /// Index of the item nearest to the centre (0 when there are none).
    int NearestIndex() const;
    /// The scroll position in items (item i is centred at i).
    float Position() const { return position_; }
    /// The item the gallery is settling on.
    int TargetIndex() const { return target_; }
    bool IsDragging() const { return dragging_; }

    /// Scrolls to item `index` (brought into range); `immediate` jumps there at once.
    void ScrollTo(int index, bool immediate = false);
    void Next() { ScrollTo(target_ + 1); }
    void Previous() { ScrollTo(target_ - 1); }

    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;
    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnLateFrame() override;

private:
    RectTransform* Content() const;
    /// Canvas units per screen pixel along the row.
    float UnitsPerPixel() const;
    int Clamp(int index) const;
    float ClampPosition(float position) const;
    /// Lays the items out and tells each its progress.
    void Refresh();

    float position_ = 0;
    int target_ = 0;
    bool dragging_ = false;
    /// Items per second, from the last drag moves.
    float velocity_ = 0;
    double lastDragTime_ = 0;
    float dragStartPosition_ = 0;
    float dragStartX_ = 0;
    float notifiedPosition_ = -1e9f;
    int notifiedCount_ = -1;
    int nearest_ = -1;
};

/// The base of a gallery item: it applies the gallery's effects in UpdateProgress. Views of
/// the game derive from it and call GalleryItemView::UpdateProgress first.
class GalleryItemView : public Behaviour, public PointerClickHandler {
    REDLINE_COMPONENT(GalleryItemView)

    /// The item's picture; the UiImage on this object when not set.
    Ref<UiImage> image;

    /// The gallery the item belongs to (known once the gallery has laid it out), or null.
    Gallery* OwnerGallery() const { return gallery_.Get(); }
    /// The item's position in its gallery.
    int Index() const { return index_; }
    /// The last progress the gallery reported.
    float Value() const { return value_; }
    float LinearValue() const { return linearValue_; }
    UiImage* GetImage() const;

    /// Called by the gallery whenever the scroll position changes.
    virtual void UpdateProgress(float value, float linearValue);
    /// Clicking an item that is not at the centre scrolls to it.
    void OnPointerClick(const PointerEventData& event) override;
    void Fields(FieldVisitor& v) override;

private:
    friend class Gallery;
    Ref<Gallery> gallery_;
    int index_ = 0;
    float value_ = 0;
    float linearValue_ = 0;
};

}  // namespace redline

/*
 * Scrolls a row of items and settles on one of them. `position_` is the scroll offset counted in
 * items, so 1.5 lies midway between items 1 and 2, and `target_` is the item to rest on. A drag
 * writes `position_` directly; otherwise OnLateFrame() eases it towards `target_`. Either way
 * Refresh() then places the items, passes each its distance from the centre and reports a new
 * nearest item.
 */
#include "platform/ui/gallery.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/rect_transform.h"

namespace redline {

void Gallery::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("content", content);
    v("itemSpacing", itemSpacing);
    v("snapTime", snapTime);
    v("swipeSpeed", swipeSpeed);
    v("startIndex", startIndex);
    v("minScale", minScale);
    v("colorTransition", colorTransition);
    v("startColor", startColor);
    v("endColor", endColor);
    v("onNearestChanged", onNearestChanged);
}

RectTransform* Gallery::Content() const {
    if (RectTransform* c = content.Get()) return c;
    return GetComponent<RectTransform>();
}

// Inactive children are left out, so an index counts active items only and shifts when one is
// switched on or off.
std::vector<GalleryItemView*> Gallery::Items() const {
    std::vector<GalleryItemView*> out;
    const RectTransform* c = Content();
    if (!c) return out;
    for (const auto& child : c->GetGameObject().Children())
        if (child->ActiveInHierarchy())
            if (GalleryItemView* view = child->GetComponent<GalleryItemView>()) out.push_back(view);
    return out;
}

// The inner max keeps the upper bound at 0 for an empty gallery, as std::clamp needs an ordered
// range.
int Gallery::Clamp(int index) const { return std::clamp(index, 0, std::max(0, ItemCount() - 1)); }

float Gallery::ClampPosition(float position) const {
    return std::clamp(position, 0.0f, static_cast<float>(std::max(0, ItemCount() - 1)));
}

int Gallery::NearestIndex() const { return Clamp(static_cast<int>(std::lround(position_))); }

// Inverts the content's x scale on screen: at 2 pixels per unit, one pixel is 0.5 units. A content
// scaled to zero gives 1 instead of a division by zero.
float Gallery::UnitsPerPixel() const {
    const RectTransform* c = Content();
    const float pixels = c ? c->LocalToScreen().XScale() : 1.0f;
    return pixels > 0 ? 1.0f / pixels : 1.0f;
}

// Without `immediate` only the target changes, and OnLateFrame() does the moving over the next
// frames.
void Gallery::ScrollTo(int index, bool immediate) {
    target_ = Clamp(index);
    if (immediate) {
        position_ = static_cast<float>(target_);
        velocity_ = 0;
        Refresh();
    }
}

void Gallery::OnStart() { ScrollTo(startIndex, true); }

void Gallery::OnBeginDrag(const PointerEventData& event) {
    dragging_ = true;
    velocity_ = 0;
    lastDragTime_ = Time::Realtime();
    // The row follows the finger from where it went down, the drag threshold included.
    dragStartPosition_ = position_;
    dragStartX_ = event.pressPosition.x;
}

void Gallery::OnDrag(const PointerEventData& event) {
    if (!dragging_ || itemSpacing <= 0) return;
    // Dragging right brings the items on the left towards the centre.
    const float perPixel = UnitsPerPixel() / itemSpacing;
    // The per-event delta feeds only the speed. The position comes from the whole distance since
    // the press, so rounding does not build up and dragging back from beyond an end retraces the
    // same path.
    const float items = event.delta.x * perPixel;
    // With items 200 units apart and one unit per pixel, dragging 50 pixels right from position 2
    // gives 2 - 0.25 = 1.75.
    position_ = ClampPosition(dragStartPosition_ - (event.position.x - dragStartX_) * perPixel);
    const double now = Time::Realtime();
    const auto dt = static_cast<float>(now - lastDragTime_);
    // The newest sample weighs 60%, which smooths uneven events. Moving 0.05 items right in 0.02 s
    // is -2.5 items per second, so a speed of 0 becomes -1.5. Events with the same time stamp are
    // skipped to avoid dividing by zero.
    if (dt > 0) velocity_ = Lerp(velocity_, -items / dt, 0.6f);
    lastDragTime_ = now;
}

void Gallery::OnEndDrag(const PointerEventData&) {
    if (!dragging_) return;
    dragging_ = false;
    int target = NearestIndex();
    // Converts the threshold to items per second, the unit of `velocity_`: 400 over a spacing of
    // 200 is 2. Infinity means that no release counts as a swipe.
    const float swipe = itemSpacing > 0 ? swipeSpeed / itemSpacing : INFINITY;
    // A fast release goes on to the next item the way it was thrown, unless the drag alone
    // already got there.
    if (velocity_ > swipe && static_cast<float>(target) <= position_) target += 1;
    else if (velocity_ < -swipe && static_cast<float>(target) >= position_) target -= 1;
    // Released at 1.2 and moving forward fast enough, the nearest item 1 becomes 2. Released at
    // 1.7, the nearest is already 2 and stays. Clamping stops a swipe past either end.
    target_ = Clamp(target);
    velocity_ = 0;
}

void Gallery::OnLateFrame() {
    // Items may have gone since the target was set, so it is brought back into range each frame.
    target_ = Clamp(target_);
    if (!dragging_) {
        const float goal = static_cast<float>(target_);
        const float dt = Time::UnscaledDelta();
        // The exponential makes the easing independent of frame rate: a step of `snapTime` covers
        // about 63% of the remaining way, however many frames it is split into. A `snapTime` of 0
        // jumps there at once.
        const float k = snapTime > 0 ? 1.0f - std::exp(-dt / snapTime) : 1.0f;
        position_ += (goal - position_) * k;
        // Settle exactly, so the centred item reads a distance of 0.
        if (std::fabs(goal - position_) < 1e-3f) position_ = goal;
    }
    Refresh();
}

void Gallery::Refresh() {
    const std::vector<GalleryItemView*> items = Items();
    const int count = static_cast<int>(items.size());
    // A gallery at rest stops here, which is why settling exactly on the goal matters: `position_`
    // then compares equal from frame to frame.
    if (count == notifiedCount_ && position_ == notifiedPosition_) return;
    notifiedCount_ = count;
    notifiedPosition_ = position_;
    for (int i = 0; i < count; ++i) {
        GalleryItemView* view = items[static_cast<size_t>(i)];
        // Set before UpdateProgress(), which reads its scale and colours through `gallery_`; a
        // click on the item relies on `index_` as well.
        view->gallery_ = this;
        view->index_ = i;
        const float offset = static_cast<float>(i) - position_;
        if (RectTransform* rt = view->GetComponent<RectTransform>())
            rt->anchoredPosition = {offset * itemSpacing, rt->anchoredPosition.y};
        const float linear = std::fabs(offset);
        view->UpdateProgress(ApplyEase(UiEase::EaseInOut, linear), linear);
    }
    const int nearest = NearestIndex();
    // Raised only when the nearest item differs from the last one reported, and after every item
    // has been placed.
    if (count > 0 && nearest != nearest_) {
        nearest_ = nearest;
        onNearestChanged.Invoke(nearest);
    }
}

void GalleryItemView::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("image", image);
}

UiImage* GalleryItemView::GetImage() const {
    if (UiImage* i = image.Get()) return i;
    return GetComponent<UiImage>();
}

void GalleryItemView::UpdateProgress(float value, float linearValue) {
    value_ = value;
    linearValue_ = linearValue;
    const Gallery* g = gallery_.Get();
    if (!g) return;
    // A value of 0 gives full size and 1 or more gives `minScale`: with 0.8, a value of 0.5 scales
    // to 0.9.
    const float scale = LerpUnclamped(1.0f, g->minScale, Clamp01(value));
    const float z = GetTransform().LocalScale().z;
    GetTransform().SetLocalScale({scale, scale, z});
    if (g->colorTransition)
        if (UiImage* img = GetImage()) img->color = Color::Lerp(g->startColor, g->endColor, Clamp01(value));
}

void GalleryItemView::OnPointerClick(const PointerEventData& event) {
    Gallery* g = gallery_.Get();
    // A click that belongs to a drag is ignored, and so is one on the item already nearest the
    // centre.
    if (g && !event.dragging && g->NearestIndex() != index_) g->ScrollTo(index_);
}

}  // namespace redline

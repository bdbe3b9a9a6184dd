/*
 * Keeps the picked index and caption in step with the options, and builds the open list on demand.
 * Show() puts a blocker and a list under the root canvas, and a click on either ends in Hide(),
 * which destroys both. The list's existence is the expanded state, so there is no separate flag to
 * maintain. Items and the blocker reach back to the dropdown through a Ref and do nothing once it
 * is gone.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace redline {

void Dropdown::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("options", options);
    v("value", value_);
    v("captionText", captionText);
    v("itemHeight", itemHeight);
    v("listColor", listColor);
    v("itemColor", itemColor);
    v("selectedItemColor", selectedItemColor);
    v("itemTextColor", itemTextColor);
    v("onValueChanged", onValueChanged);
}

// The empty case must return first: std::clamp needs a low bound no greater than the high one, and
// the high one would be -1.
int Dropdown::Constrain(int value) const {
    if (options.empty()) return 0;
    return std::clamp(value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValueWithoutNotify(int value) {
    value_ = Constrain(value);
    RefreshShownValue();
}

// The comparison uses the constrained value, so asking for 9 when the last of three options is
// already picked gives 2 again and raises no event.
void Dropdown::SetValue(int value) {
    const int before = value_;
    SetValueWithoutNotify(value);
    if (value_ != before) onValueChanged.Invoke(value_);
}

// Constrains again because `options` may have shrunk since the value was set. A value moved by
// this raises no event.
void Dropdown::RefreshShownValue() {
    value_ = Constrain(value_);
    if (Text* caption = captionText.Get())
        caption->text = options.empty() ? std::string() : options[static_cast<size_t>(value_)];
}

void Dropdown::OnEnable() { RefreshShownValue(); }

// The list and blocker hang under the root canvas, not under this object, so they have to be
// closed explicitly here.
void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    if (IsExpanded()) Hide();
    else Show();
}

namespace {

// With a zero `sizeDelta` the rectangle spans exactly its anchors; callers that want another size
// set it afterwards.
GameObject* MakeRect(const std::string& name, GameObject& parent, Vector2 anchorMin,
                     Vector2 anchorMax) {
    GameObject* o = CreateGameObject(name, &parent.GetTransform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->sizeDelta = {0, 0};
    return o;
}

}  // namespace

void Dropdown::Show() {
    // Refusing to open twice keeps `list_` and `blocker_` from being overwritten while they still
    // refer to live objects.
    if (IsExpanded() || !IsInteractable()) return;
    RectTransform* self = GetComponent<RectTransform>();
    Canvas* canvas = self ? self->RootCanvas() : nullptr;
    if (!canvas) return;
    GameObject& root = canvas->GetGameObject();

    // The blocker is made before the list because it has to lie behind the rows, which need to
    // receive their own clicks.
    GameObject* blocker = MakeRect("Dropdown Blocker", root, {0, 0}, {1, 1});
    blocker->AddComponent<UiImage>()->color = Color::Clear();
    blocker->AddComponent<DropdownBlocker>()->dropdown = this;
    blocker_ = blocker;
    list_ = BuildList(root);
}

GameObject* Dropdown::BuildList(GameObject& root) {
    const RectTransform* self = GetComponent<RectTransform>();
    const RectTransform* rootRect = root.GetComponent<RectTransform>();
    const UiRect screen = self->ScreenBounds();
    // The dropdown's corners go through screen space into the root's space, since the list is a
    // child of the root and is sized and placed in its units.
    const auto lowerLeft = rootRect->ScreenToLocal(screen.Min());
    const auto upperRight = rootRect->ScreenToLocal(screen.Max());
    if (!lowerLeft || !upperRight) return nullptr;
    const float width = upperRight->x - lowerLeft->x;
    const float row = itemHeight > 0 ? itemHeight : upperRight->y - lowerLeft->y;
    const float height = row * static_cast<float>(options.size());

    GameObject* list = MakeRect("Dropdown List", root, {0, 0}, {0, 0});
    auto* rt = list->GetComponent<RectTransform>();
    // Below the dropdown, or above it when the screen ends first.
    const bool below = lowerLeft->y - height >= 0;
    // The pivot is the edge that touches the dropdown. With its lower edge at y = 200 and rows of
    // 40, four options need 160 and fit below; six need 240, which would end at -40, so the list's
    // bottom edge goes on the dropdown's top.
    rt->pivot = {0, below ? 1.0f : 0.0f};
    rt->anchoredPosition = below ? *lowerLeft : Vector2{lowerLeft->x, upperRight->y};
    rt->sizeDelta = {width, height};
    list->AddComponent<UiImage>()->color = listColor;

    const Text* caption = captionText.Get();
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item = MakeRect("Item " + std::to_string(i), *list, {0, 1}, {1, 1});
        auto* irt = item->GetComponent<RectTransform>();
        irt->pivot = {0.5f, 1};
        // Rows hang from the list's top edge and stretch to its width. With rows of 40, the item
        // at index 2 sits at y = -80.
        irt->anchoredPosition = {0, -row * static_cast<float>(i)};
        irt->sizeDelta = {0, row};
        item->AddComponent<UiImage>()->color =
            static_cast<int>(i) == value_ ? selectedItemColor : itemColor;
        auto* di = item->AddComponent<DropdownItem>();
        di->dropdown = this;
        di->index = static_cast<int32_t>(i);

        GameObject* label = MakeRect("Label", *item, {0, 0}, {1, 1});
        label->GetComponent<RectTransform>()->SetOffsets({10, 0}, {-10, 0});
        auto* text = label->AddComponent<Text>();
        text->text = options[i];
        text->color = itemTextColor;
        text->alignment = TextAnchor::MiddleLeft;
        // Without a caption to copy from, the text takes half the row height but at least 8: a row
        // of 40 gives 20, a row of 10 gives 8.
        text->fontSize = caption ? caption->fontSize : std::max(8, static_cast<int>(row * 0.5f));
    }
    return list;
}

void Dropdown::Hide() {
    if (GameObject* list = list_.Get()) Destroy(list);
    if (GameObject* blocker = blocker_.Get()) Destroy(blocker);
    // Clearing the references makes IsExpanded() false straight away, and a second Hide() finds
    // nothing to destroy.
    list_.Reset();
    blocker_.Reset();
}

void DropdownItem::OnPointerClick(const PointerEventData&) {
    Dropdown* d = dropdown.Get();
    if (!d) return;
    // Closing comes first so that `onValueChanged` listeners run with the list already shut.
    d->Hide();
    d->SetValue(index);
}

void DropdownBlocker::OnPointerClick(const PointerEventData&) {
    if (Dropdown* d = dropdown.Get()) d->Hide();
}

}  // namespace redline

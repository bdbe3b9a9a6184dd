/*
 * Moves the interface's selection among the buttons below a group's object and presses them from
 * keys or a pad. Enabling a group registers it with UiSystem and takes the focus; disabling
 * unregisters it and clears a selection inside it. HandleKeys first has TakeFocus repair the
 * focus, then steps it through Neighbour, then tries the confirm keys and last the back keys. The
 * focus is UiSystem's selected object, so Owns decides whether it is this group's.
 */
#include "platform/ui/focus_group.h"

#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace redline {
namespace {

struct Direction {
    KeyCode key;
    KeyCode pad;
    float dx, dy;
};
// Screen y is up.
constexpr Direction kDirections[] = {{KeyCode::UpArrow, KeyCode::JoystickButton11, 0, 1},
                                     {KeyCode::DownArrow, KeyCode::JoystickButton12, 0, -1},
                                     {KeyCode::LeftArrow, KeyCode::JoystickButton13, -1, 0},
                                     {KeyCode::RightArrow, KeyCode::JoystickButton14, 1, 0}};

/// Whether any key of `keys` went down this frame; every one that did is used up.
bool TakePress(const std::vector<KeyCode>& keys) {
    bool pressed = false;
    for (KeyCode k : keys)
        if (Input::GetKeyDown(k)) {
            Input::UseKey(k);
            pressed = true;
        }
    return pressed;
}

Vector2 Centre(const Button& button) {
    const UiRect r = button.GetGameObject().GetComponent<RectTransform>()->ScreenBounds();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

void FocusGroup::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("firstSelected", firstSelected);
    v("backButton", backButton);
    v("confirmKeys", confirmKeys);
    v("backKeys", backKeys);
    v("keysPaused", keysPaused);
}

void FocusGroup::OnEnable() {
    UiSystem::Current().AddFocusGroup(this);
    TakeFocus();
}

void FocusGroup::OnDisable() {
    UiSystem& ui = UiSystem::Current();
    ui.RemoveFocusGroup(this);
    if (Owns(ui.Selected())) ui.SetSelected(nullptr);
}

// Walks up the parents, so the group's own object counts as inside; null gives false.
bool FocusGroup::Owns(const GameObject* object) const {
    for (const Transform* t = object ? &object->GetTransform() : nullptr; t; t = t->Parent())
        if (t == &GetTransform()) return true;
    return false;
}

std::vector<Button*> FocusGroup::Buttons() const {
    std::vector<Button*> out;
    for (Button* b : GetGameObject().GetComponentsInChildren<Button>())
        if (b->IsInteractable() && b->GetGameObject().GetComponent<RectTransform>()) out.push_back(b);
    return out;
}

void FocusGroup::TakeFocus() {
    UiSystem& ui = UiSystem::Current();
    GameObject* selected = ui.Selected();
    if (selected && Owns(selected)) {
        const Button* b = selected->GetComponent<Button>();
        // A selected button that is no longer interactable fails this test, and the focus moves
        // on.
        if (b && b->IsInteractable()) return;
    }
    Button* first = firstSelected.Get();
    if (!first || !first->IsInteractable()) {
        const std::vector<Button*> buttons = Buttons();
        first = buttons.empty() ? nullptr : buttons.front();
    }
    if (first) ui.SetSelected(&first->GetGameObject());
}

Button* FocusGroup::Neighbour(const Button& from, float dx, float dy) const {
    const Vector2 origin = Centre(from);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : Buttons()) {
        if (b == &from) continue;
        const Vector2 d = Centre(*b) - origin;
        const float along = d.x * dx + d.y * dy;
        // Skips buttons behind or level with the focused one.
        if (along <= 1) continue;
        // Buttons straight ahead win over nearer ones off to the side.
        const float across = std::abs(d.x * dy - d.y * dx);
        // Going right from (0, 0), a button at (100, 0) scores 100 and one at (60, 30) scores 60 +
        // 2 * 30 = 120, so the first wins. On a tie the earlier in hierarchy order stays.
        const float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

void FocusGroup::HandleKeys() {
    if (keysPaused) return;
    TakeFocus();
    UiSystem& ui = UiSystem::Current();
    GameObject* selected = ui.Selected();
    Button* focused = selected && Owns(selected) ? selected->GetComponent<Button>() : nullptr;
    if (focused) {
        for (const Direction& d : kDirections) {
            // One call takes both key and pad button, so the two together move one step. Up and
            // Right in the same frame move two, the second from the button just reached.
            if (!TakePress({d.key, d.pad})) continue;
            if (Button* next = Neighbour(*focused, d.dx, d.dy)) {
                ui.SetSelected(&next->GetGameObject());
                focused = next;
            }
        }
        if (TakePress(confirmKeys)) {
            focused->Press();
            // A confirm ends the frame's handling, so a back key pressed with it is not acted on.
            return;
        }
    }
    Button* back = backButton.Get();
    // The keys are tested last, so without a usable back button they are not used up.
    if (back && back->IsInteractable() && TakePress(backKeys)) back->Press();
}

}  // namespace redline

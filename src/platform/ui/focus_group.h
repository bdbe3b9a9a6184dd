#pragma once
// FocusGroup: makes a panel usable without a pointer. While the panel is shown one of its
// buttons has the focus (UiSystem::Selected, drawn highlighted); the arrow keys and the pad's
// d-pad move the focus to the nearest button in that direction, a confirm key presses the
// focused button and a back key presses the group's `backButton`. The keys a group acts on are
// used up for the frame (Input::UseKey), so whatever reads them later in the frame (a driver
// whose respawn key is also the confirm key) never sees them. The newest group shown takes the
// keys; the others wait until it hides.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/input/key_code.h"

namespace redline {

class Button;

class FocusGroup final : public Behaviour {
    REDLINE_COMPONENT(FocusGroup)

    /// Focused when the group is shown; the first interactable button below it when not set.
    Ref<Button> firstSelected;
    /// Pressed by a back key; none: back keys are left to the game.
    Ref<Button> backButton;
    std::vector<KeyCode> confirmKeys{KeyCode::Return, KeyCode::KeypadEnter,
                                     KeyCode::JoystickButton0};
    std::vector<KeyCode> backKeys{KeyCode::Escape, KeyCode::JoystickButton1};
    /// While set the group acts on no key, yet still keeps the groups under it from acting
    /// (a panel that waits for whatever key the player presses next).
    bool keysPaused = false;

    /// The interactable buttons below the group, in hierarchy order.
    std::vector<Button*> Buttons() const;
    /// Moves the focus into the group when it is elsewhere.
    void TakeFocus();
    /// Acts on this frame's keys (called by the interface service before the game's frame).
    void HandleKeys();

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Owns(const GameObject* object) const;
    /// The nearest button from the focused one in direction (dx, dy), or null.
    Button* Neighbour(const Button& from, float dx, float dy) const;
};

}  // namespace redline

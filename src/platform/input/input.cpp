/*
 * Forwards static input queries to the InputSystem service of the current engine and stores
 * nothing itself, so an engine must be current when they are called. Keys, mouse, touches and pads
 * are answered from its InputState. Named axes and buttons go through its NamedAxes; the button
 * queries also pass the InputState in, because the held and pressed flags live there.
 */
#include "platform/input/input.h"

#include "platform/base/assert.h"
#include "platform/input/input_system.h"

namespace redline {
namespace {

InputSystem& System() {
    return Engine::Current().Service<InputSystem>();
}
InputState& State() {
    return System().State();
}

// The mouse button queries test this first, so an index such as -1 or kMouseButtonCount reads as
// false and never reaches MouseButtonKey.
bool ValidMouseButton(int button) {
    return button >= 0 && button < kMouseButtonCount;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    return State().Key(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return State().KeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return State().KeyUp(key);
}
bool Input::AnyKey() {
    return State().AnyKey();
}
bool Input::AnyKeyDown() {
    return State().AnyKeyDown();
}

float Input::GetAxis(std::string_view name) {
    return System().Axes().Value(name);
}
float Input::GetAxisRaw(std::string_view name) {
    return System().Axes().Raw(name);
}
bool Input::GetButton(std::string_view name) {
    return System().Axes().Button(name, State());
}
bool Input::GetButtonDown(std::string_view name) {
    return System().Axes().ButtonDown(name, State());
}
bool Input::GetButtonUp(std::string_view name) {
    return System().Axes().ButtonUp(name, State());
}

bool Input::GetMouseButton(int button) {
    return ValidMouseButton(button) && State().Key(MouseButtonKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return ValidMouseButton(button) && State().KeyDown(MouseButtonKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return ValidMouseButton(button) && State().KeyUp(MouseButtonKey(button));
}
Vector2 Input::MousePosition() {
    return State().MousePosition();
}
Vector2 Input::MouseScrollDelta() {
    return State().ScrollDelta();
}

// Touches that ended this frame still count, as they stay listed until the next BeginFrame.
int Input::TouchCount() {
    return static_cast<int>(State().Touches().size());
}
Touch Input::GetTouch(int index) {
    const auto touches = State().Touches();
    REDLINE_ASSERT(index >= 0 && static_cast<size_t>(index) < touches.size(),
                   "GetTouch index out of range");
    return touches[static_cast<size_t>(index)];
}
// A view into the live touch list, not a copy: a new touch or the next BeginFrame can invalidate
// it.
std::span<const Touch> Input::Touches() {
    return State().Touches();
}
bool Input::SimulateTouchWithMouse() {
    return State().MouseAsTouch();
}
void Input::SetSimulateTouchWithMouse(bool on) {
    State().SetMouseAsTouch(on);
}

Vector3 Input::Acceleration() {
    return State().Acceleration();
}
int Input::PadCount() {
    return State().PadCount();
}

}  // namespace redline

/*
 * Carries SDL's keyboard, mouse, touch, pad and sensor input into an InputState. The pump's
 * handler only copies events into a queue; Update drains it in arrival order through Impl::Handle,
 * then polls the pads and the accelerometer, so a pad opened by a queued event is read in the same
 * Update. On the way, window coordinates become pixels counted from the bottom left. The pad slots
 * and the finger table translate SDL's ids into the numbers InputState works with.
 */
#include "platform/input/sdl_input_devices.h"

#include <SDL2/SDL.h>

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_events.h"
#include "platform/base/log.h"
#include "platform/input/sdl_key_map.h"

namespace redline {
namespace {

/// A window's drawable size in pixels and its size in window units (they differ on high-DPI
/// screens).
struct WindowScale {
    float pixelsWide = 1;
    float pixelsHigh = 1;
    float unitsToPixels = 1;
};

// An id of 0 names no window, so the one under the mouse is used instead. If that or the id lookup
// finds nothing, the window with keyboard focus serves, and failing that the 1 by 1 defaults,
// which avoid a null window.
WindowScale ScaleOf(Uint32 windowId) {
    WindowScale s;
    SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : SDL_GetMouseFocus();
    if (!window) window = SDL_GetKeyboardFocus();
    if (!window) return s;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    // Without a usable drawable size, one window unit counts as one pixel.
    if (pw <= 0 || ph <= 0) pw = w, ph = h;
    s.pixelsWide = static_cast<float>(pw);
    s.pixelsHigh = static_cast<float>(ph);
    // A window 800 units wide with 1600 pixels gives 2. The same factor serves both directions,
    // and the width check avoids dividing by zero.
    s.unitsToPixels = w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1;
    return s;
}

/// A window point (origin top left, window units) in screen pixels with the origin bottom left.
Vector2 FromWindow(Uint32 windowId, float x, float y) {
    // With factor 2 and 1200 pixels of height, a point 100 units below the top edge gets y = 1200
    // - 200 = 1000.
    const WindowScale s = ScaleOf(windowId);
    return {x * s.unitsToPixels, s.pixelsHigh - y * s.unitsToPixels};
}

// The raw range is lopsided, -32768 to 32767, so each side is divided by its own limit to reach
// exactly -1 and 1.
float StickValue(Sint16 raw) {
    return raw < 0 ? raw / 32768.0f : raw / 32767.0f;
}

}  // namespace

struct SdlInputDevices::Impl {
    struct Queue {
        std::vector<SDL_Event> events;
    };
    struct PadSlot {
        SDL_GameController* controller = nullptr;
        // SDL's instance id, which stays with the pad while it is connected; a device index can
        // shift as pads come and go.
        SDL_JoystickID id = -1;
    };

    explicit Impl(InputState& s) : state(s) {}
    void Handle(const SDL_Event& e);
    void Key(const SDL_KeyboardEvent& e);
    void MouseButton(const SDL_MouseButtonEvent& e);
    void Finger(const SDL_TouchFingerEvent& e);
    void PadAdded(int deviceIndex);
    void PadRemoved(SDL_JoystickID id);
    void PadButton(const SDL_ControllerButtonEvent& e);
    int SlotOf(SDL_JoystickID id) const;
    void ReadPads();
    void ReadAccelerometer();
    void OpenAccelerometer();

    // Held by reference, so the InputState must outlive this object.
    InputState& state;
    std::shared_ptr<Queue> queue = std::make_shared<Queue>();
    std::array<PadSlot, kMaxPads> pads{};
    SDL_Sensor* accelerometer = nullptr;
    // Set only after the subsystems started, so that the destructor quits them exactly when there
    // is a start to balance.
    bool started = false;
    /// SDL's (touch device, finger) to the touch's finger id.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
};

SdlInputDevices::SdlInputDevices(InputState& state, SdlEventPump& pump)
    : impl_(std::make_unique<Impl>(state)) {
    // A failure here is not fatal: keyboard, mouse and touch events still arrive through the pump.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        Log::Warning(std::string("Game pads and sensors are not available: ") + SDL_GetError());
    } else {
        impl_->started = true;
        impl_->OpenAccelerometer();
    }
    // The pump may outlive this object; the handler holds the queue, not the devices.
    std::weak_ptr<Impl::Queue> queue = impl_->queue;
    // Events are only stored here; the input state does not change until Update. Once the queue is
    // gone, lock() returns null and later events are dropped.
    pump.AddHandler([queue](const SDL_Event& e) {
        if (auto q = queue.lock()) q->events.push_back(e);
    });
}

SdlInputDevices::~SdlInputDevices() {
    // Pads and the sensor are closed before their subsystems quit, while their handles are still
    // valid.
    for (auto& slot : impl_->pads)
        if (slot.controller) SDL_GameControllerClose(slot.controller);
    if (impl_->accelerometer) SDL_SensorClose(impl_->accelerometer);
    if (impl_->started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

bool SdlInputDevices::HasAccelerometer() const {
    return impl_->accelerometer != nullptr;
}

void SdlInputDevices::Update() {
    std::vector<SDL_Event> events;
    // Swapping empties the shared queue first, so an event pushed while this batch is handled
    // waits for the next Update and cannot disturb the loop.
    events.swap(impl_->queue->events);
    for (const SDL_Event& e : events) impl_->Handle(e);
    impl_->ReadPads();
    impl_->ReadAccelerometer();
}

void SdlInputDevices::Impl::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(e.key);
            break;
        case SDL_MOUSEMOTION:
            // Window y grows downward, so the relative y is negated: a move of 3 units up at
            // factor 2 arrives as yrel -3 and becomes +6 pixels.
            state.MoveMouse(
                FromWindow(e.motion.windowID, static_cast<float>(e.motion.x),
                           static_cast<float>(e.motion.y)),
                Vector2{static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)} *
                    ScaleOf(e.motion.windowID).unitsToPixels);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            MouseButton(e.button);
            break;
        case SDL_MOUSEWHEEL: {
            // SDL marks a wheel with reversed direction as flipped; negating it brings both kinds
            // to the same sign.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            state.Scroll(Vector2{e.wheel.preciseX, e.wheel.preciseY} * flip);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            Finger(e.tfinger);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added pad, which is a device index; for a removed one below it is an instance
            // id. The two must not be swapped.
            PadAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            PadRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            PadButton(e.cbutton);
            break;
        default:
            break;
    }
}

void SdlInputDevices::Impl::Key(const SDL_KeyboardEvent& e) {
    // Auto-repeat would otherwise report a held key as pressed again and again.
    if (e.repeat) return;
    const KeyCode key = KeyCodeFromSdl(e.keysym.sym);
    if (key != KeyCode::None) state.SetKey(key, e.type == SDL_KEYDOWN);
}

void SdlInputDevices::Impl::MouseButton(const SDL_MouseButtonEvent& e) {
    const int button = MouseButtonFromSdl(e.button);
    if (button < 0) return;
    const Vector2 at = FromWindow(e.windowID, static_cast<float>(e.x), static_cast<float>(e.y));
    // Moves the pointer to where the button changed before the change is recorded. The movement is
    // zero because motion events already account for it.
    state.MoveMouse(at, Vector2::Zero());
    // Presses SDL made from a finger are the finger's touch already.
    state.SetMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, e.which != SDL_TOUCH_MOUSEID);
}

void SdlInputDevices::Impl::Finger(const SDL_TouchFingerEvent& e) {
    // Finger positions are fractions of the window the touch landed in.
    const WindowScale s = ScaleOf(e.windowID);
    // The fraction counts from the top, so 0.25 in a window 1000 pixels high becomes y = 750.
    const Vector2 at{e.x * s.pixelsWide, (1 - e.y) * s.pixelsHigh};
    const auto key = std::make_pair(e.touchId, e.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        // The id chosen by the input state is kept under device and finger together, so equal
        // finger ids on two touch devices stay apart.
        fingers[key] = state.BeginTouch(at);
        return;
    }
    auto it = fingers.find(key);
    // A motion or lift without a recorded start has no touch to act on and is ignored.
    if (it == fingers.end()) return;
    if (e.type == SDL_FINGERMOTION) {
        state.MoveTouch(it->second, at);
    } else {
        // The lift carries a position of its own, applied first so that the touch ends where the
        // finger left the screen.
        state.MoveTouch(it->second, at);
        state.EndTouch(it->second);
        fingers.erase(it);
    }
}

int SdlInputDevices::Impl::SlotOf(SDL_JoystickID id) const {
    for (int i = 0; i < kMaxPads; ++i)
        if (pads[i].controller && pads[i].id == id) return i;
    return -1;
}

void SdlInputDevices::Impl::PadAdded(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A pad that already holds a slot is not opened a second time, so a repeated announcement does
    // no harm.
    if (SlotOf(id) >= 0) return;
    // Gaps are filled first: with slots 0 and 2 taken, the new pad gets slot 1.
    int slot = 0;
    while (slot < kMaxPads && pads[slot].controller) ++slot;
    if (slot == kMaxPads) {
        Log::Warning("A game pad was plugged in, but " + std::to_string(kMaxPads) +
                     " pads are in use already; it is ignored");
        return;
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning(std::string("Cannot open a game pad: ") + SDL_GetError());
        return;
    }
    // The slot is filled only after opening succeeded, so a non-null controller marks it as taken.
    pads[slot] = {pad, id};
    state.SetPadConnected(slot, true);
    const char* name = SDL_GameControllerName(pad);
    Log::Info("Game pad " + std::to_string(slot + 1) + " connected: " + (name ? name : "unnamed"));
}

void SdlInputDevices::Impl::PadRemoved(SDL_JoystickID id) {
    const int slot = SlotOf(id);
    if (slot < 0) return;
    // The slot holds the only pointer to the controller, so closing has to come before clearing
    // it.
    SDL_GameControllerClose(pads[slot].controller);
    pads[slot] = {};
    state.SetPadConnected(slot, false);
    Log::Info("Game pad " + std::to_string(slot + 1) + " disconnected");
}

void SdlInputDevices::Impl::PadButton(const SDL_ControllerButtonEvent& e) {
    const int slot = SlotOf(e.which);
    const int button = PadButtonFromSdl(e.button);
    // Buttons without a number, and events from pads that got no slot, are dropped.
    if (slot >= 0 && button >= 0) state.SetPadButton(slot, button, e.state == SDL_PRESSED);
}

void SdlInputDevices::Impl::ReadPads() {
    for (int slot = 0; slot < kMaxPads; ++slot) {
        SDL_GameController* pad = pads[slot].controller;
        if (!pad) continue;
        // Axes are polled as they stand at each Update, so axis events need no case in Handle.
        auto axis = [pad](SDL_GameControllerAxis a) {
            return StickValue(SDL_GameControllerGetAxis(pad, a));
        };
        // SDL's sticks read positive downward; ours read positive upward.
        state.SetPadAxis(slot, PadAxis::LeftX, axis(SDL_CONTROLLER_AXIS_LEFTX));
        state.SetPadAxis(slot, PadAxis::LeftY, -axis(SDL_CONTROLLER_AXIS_LEFTY));
        state.SetPadAxis(slot, PadAxis::RightX, axis(SDL_CONTROLLER_AXIS_RIGHTX));
        state.SetPadAxis(slot, PadAxis::RightY, -axis(SDL_CONTROLLER_AXIS_RIGHTY));
        // Triggers rest at 0 and go up to 32767, so they come out as 0 to 1 and need no sign
        // change.
        state.SetPadAxis(slot, PadAxis::LeftTrigger, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        state.SetPadAxis(slot, PadAxis::RightTrigger, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    }
}

void SdlInputDevices::Impl::OpenAccelerometer() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        // A sensor that fails to open is passed over, and the search goes on to the next
        // accelerometer.
        accelerometer = SDL_SensorOpen(i);
        if (accelerometer) {
            Log::Info("Using the device's accelerometer for tilt");
            return;
        }
    }
}

void SdlInputDevices::Impl::ReadAccelerometer() {
    if (!accelerometer) return;
    float data[3] = {0, 0, 0};
    // After a failed read the input state keeps its previous acceleration.
    if (SDL_SensorGetData(accelerometer, data, 3) != 0) return;
    // SDL reports the reaction to gravity in m/s^2 (flat, face up: +z); the game reads the
    // acceleration in g the other way round (flat, face up: -z; right edge down: +x).
    state.SetAcceleration(Vector3{data[0], data[1], data[2]} * (-1.0f / SDL_STANDARD_GRAVITY));
}

}  // namespace redline

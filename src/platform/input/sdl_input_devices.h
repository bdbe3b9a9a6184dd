#pragma once
// SdlInputDevices: the real keyboard, mouse, touch screen, game pads and accelerometer of a
// windowed run, read through SDL. Events reach it through the shared SDL event pump and wait in
// a queue until Update() hands them to the input state, so a key pressed and released between
// two frames is still seen going down and up.
//
// Game pads use SDL's game-controller API: pads present at start and pads plugged in later
// alike take the lowest free slot (slot 0 is pad 1) and work from the next frame; a pad pulled
// out lets go of its buttons.

#include <memory>

#include "platform/input/input_state.h"

namespace redline {

class SdlEventPump;

class SdlInputDevices {
public:
    /// Starts SDL's game-controller and sensor subsystems and adds a handler to `pump`.
    SdlInputDevices(InputState& state, SdlEventPump& pump);
    ~SdlInputDevices();
    SdlInputDevices(const SdlInputDevices&) = delete;
    SdlInputDevices& operator=(const SdlInputDevices&) = delete;

    /// Applies the queued events, then reads the pads' sticks and the accelerometer.
    void Update();
    /// True when the device has an accelerometer that SDL could open.
    bool HasAccelerometer() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace redline

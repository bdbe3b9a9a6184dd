/*
 * Owns the input state, named axes, scripted timeline and optional real devices, and runs them
 * once per PollInput. Script and devices write into the state first, the axes are then computed
 * from it, and the emulated tilt is read from the axes last.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/data/asset.h"
#include "platform/input/sdl_input_devices.h"

namespace redline {

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
    const std::filesystem::path file = ResourceDirectory() / "input.json";
    std::error_code ec;
    // The error_code overload does not throw; a failed check counts as a missing file.
    if (std::filesystem::exists(file, ec))
        LoadSettings(file);
    else
        Log::Warning("No input settings at " + file.string() + "; no input axis is defined");
}

// Defined here because unique_ptr needs the complete SdlInputDevices type to delete it.
InputSystem::~InputSystem() = default;

bool InputSystem::LoadSettings(const std::filesystem::path& file) {
    InputSettings settings;
    std::string error;
    if (!InputSettings::LoadFile(file, settings, error)) {
        Log::Error("Cannot read the input settings: " + error);
        return false;
    }
    axes_.Configure(std::move(settings));
    return true;
}

void InputSystem::OpenDevices(SdlEventPump& pump) {
    if (!devices_) devices_ = std::make_unique<SdlInputDevices>(state_, pump);
}

bool InputSystem::HasAccelerometer() const {
    return devices_ && devices_->HasAccelerometer();
}

void InputSystem::PollInput() {
    const TimeState& t = engine_.TimeValues();
    // Must come first, since it would wipe edges and movement written by the steps below.
    state_.BeginFrame();
    timeline_.Apply(t.frameCount, t.realtime, state_, axes_);
    if (devices_) devices_->Update();
    axes_.Update(state_, t.unscaledDelta);
    if (!HasAccelerometer() && !timeline_.AccelerationScripted()) EmulateTilt();
}

void InputSystem::EmulateTilt() {
    const float x = axes_.ValueIfDefined(kTiltX);
    const float y = axes_.ValueIfDefined(kTiltY);
    // x = 0.6, y = 0 gives z = -0.8. With both at 1 the radicand would be -1; max makes it 0,
    // avoiding NaN.
    const float z = -std::sqrt(std::max(0.0f, 1 - x * x - y * y));
    state_.SetAcceleration({x, y, z});
}

}  // namespace redline

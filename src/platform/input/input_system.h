#pragma once
// InputSystem: the engine service behind Input. At the start of every frame it begins a new
// input frame, carries out the scripted timeline (headless runs, tests), applies what the real
// devices reported (windowed runs), then updates the named axes and the device tilt.
//
// Tilt: with an accelerometer, Input::Acceleration is the sensor's reading. Without one (a
// desktop), it is emulated from the axes "TiltHorizontal" and "TiltVertical" of the input
// settings (the arrow keys and A/D, W/S by default): x and y are those axes' values and z
// completes a 1 g vector, so a held key tilts the "device" smoothly up to 1 g sideways. A
// scripted acceleration replaces both.

#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/input/input_timeline.h"
#include "platform/input/named_axes.h"

namespace redline {

class SdlEventPump;
class SdlInputDevices;

class InputSystem : public EngineService {
public:
    /// Reads the input settings from resources/input.json (a missing or bad file is logged and
    /// leaves no axes defined).
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;

    void PollInput() override;

    /// Starts reading the real devices through SDL (windowed runs). The pump should be made
    /// before this service, so that a frame's events are applied in the same frame.
    void OpenDevices(SdlEventPump& pump);
    void SetTimeline(InputTimeline timeline) { timeline_ = std::move(timeline); }
    void SetSettings(InputSettings settings) { axes_.Configure(std::move(settings)); }
    /// Replaces the settings with a file's; false (settings unchanged) with a log line.
    bool LoadSettings(const std::filesystem::path& file);

    InputState& State() { return state_; }
    NamedAxes& Axes() { return axes_; }
    bool HasAccelerometer() const;

    /// The axis names that drive the emulated tilt.
    static constexpr std::string_view kTiltX = "TiltHorizontal";
    static constexpr std::string_view kTiltY = "TiltVertical";

private:
    void EmulateTilt();

    Engine& engine_;
    InputState state_;
    NamedAxes axes_;
    InputTimeline timeline_;
    std::unique_ptr<SdlInputDevices> devices_;
};

}  // namespace redline

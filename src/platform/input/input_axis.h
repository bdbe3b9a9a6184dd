#pragma once
// InputAxis: one definition of a named axis or button, as resources/input.json lists them.
// Several definitions may share a name ("Horizontal" from the arrows and from a stick): the name
// then reads the value of largest magnitude among them, and as a button it is held while any of
// their positive keys is held.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/core/field.h"
#include "platform/input/game_pad.h"
#include "platform/input/key_code.h"

namespace redline {

/// KeyOrButton: keys, mouse buttons or pad buttons that ramp the value toward -1, 0 or 1.
/// MouseMovement: the pointer's movement in pixels (or the wheel's notches) times sensitivity.
/// PadAxis: a stick or trigger of any connected pad, through the dead zone, times sensitivity.
REDLINE_ENUM(InputAxisType, KeyOrButton, MouseMovement, PadAxis)
REDLINE_ENUM(MouseAxis, X, Y, ScrollWheel)

struct InputAxis {
    std::string name;
    InputAxisType type = InputAxisType::KeyOrButton;
    /// Keys that push the value toward +1 (and make the name a held button).
    std::vector<KeyCode> positive;
    /// Keys that push the value toward -1.
    std::vector<KeyCode> negative;
    /// KeyOrButton: units per second toward the pressed direction. Others: a scale factor.
    float sensitivity = 3;
    /// KeyOrButton: units per second back toward 0 while nothing is pressed.
    float gravity = 3;
    /// Magnitudes below this read 0; pad values above it are rescaled to start from 0.
    float dead = 0.001f;
    /// KeyOrButton: pressing the opposite direction jumps to 0 first instead of ramping across.
    bool snap = false;
    bool invert = false;
    MouseAxis mouseAxis = MouseAxis::X;
    PadAxis padAxis = PadAxis::LeftX;

    void Fields(FieldVisitor& v) {
        v("name", name);
        v("type", type);
        v("positive", positive);
        v("negative", negative);
        v("sensitivity", sensitivity);
        v("gravity", gravity);
        v("dead", dead);
        v("snap", snap);
        v("invert", invert);
        v("mouseAxis", mouseAxis);
        v("padAxis", padAxis);
    }
};

/// The whole list, as in resources/input.json: {"axes": [{"name": "Horizontal", ...}, ...]}.
struct InputSettings {
    std::vector<InputAxis> axes;

    void Fields(FieldVisitor& v) { v("axes", axes); }

    /// Reads an input settings file; false with `error` naming the file and the bad field.
    [[nodiscard]] static bool LoadFile(const std::filesystem::path& file, InputSettings& out,
                                       std::string& error);
};

}  // namespace redline

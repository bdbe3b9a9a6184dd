#pragma once
// OrbitAroundCamera: circles the player's vehicle at a fixed distance and height, turning at a
// constant rate in real time, so it keeps turning while the game is paused.

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"

namespace redline {

class OrbitAroundCamera : public Behaviour {
    REDLINE_COMPONENT(OrbitAroundCamera)

    /// The vehicle circled; the object tagged "Player" when empty.
    Ref<Transform> target;
    /// Metres from the target, and above it.
    float distance = 7;
    float height = 1;
    /// Degrees per second of real time.
    float rotateSpeed = 5;
    /// Current angle about the vertical, degrees.
    float x = 0;

    void Fields(FieldVisitor& v) override;

protected:
    void OnFrame() override;
    void OnLateFrame() override;
};

}  // namespace redline

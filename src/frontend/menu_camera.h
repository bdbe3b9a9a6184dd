#pragma once
// MenuCamera: the showroom's orbiting camera. It eases its yaw, pitch and distance towards
// targets that a one-finger drag, or the mouse with the orbit button ("Fire2", the right button)
// held, and the scroll wheel move; the targets can also be set from code (SetValues) to turn to
// a given view. Orbiting only happens while the pointer is over the showroom's screen area
// (MouseOverRectTransform), but the camera always finishes easing.
//
// Touch orbiting is used while a touch is on the screen, the mouse otherwise, so one desktop
// build serves a mouse and a touch screen alike.

#include "platform/core/behaviour.h"
#include "platform/input/touch.h"
#include "platform/ui/pointer_event.h"

namespace redline {

class Transform;

class MenuCamera : public Behaviour {
    REDLINE_COMPONENT(MenuCamera)

    Ref<Transform> target;
    float zoomMultiplier = 8;
    float xSpeed = 120;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float distanceMin = 0.5f;
    float distanceMax = 15;
    float newDistance = 0;
    bool orbit = false;
    bool allowTouchOrbit = false;
    Touch touch;
    bool canOrbit = false;
    float distance = 5;
    float x = 0;
    float y = 0;
    float velX = 0;
    float velY = 0;

    void MouseOverRectTransform(bool isOver) { canOrbit = isOver; }
    void SetValues(float xVal, float yVal) {
        velX = xVal;
        velY = yVal;
    }
    /// `angle` brought once into -360..360, then clamped to min..max.
    static float ClampAngle(float angle, float min, float max);

    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;
};

/// Tells a menu camera whether the pointer is over this screen area (the showroom's).
class MenuCameraArea : public Behaviour, public PointerEnterHandler, public PointerExitHandler {
    REDLINE_COMPONENT(MenuCameraArea)

    Ref<MenuCamera> menuCamera;

    void OnPointerEnter(const PointerEventData& event) override;
    void OnPointerExit(const PointerEventData& event) override;
    void Fields(FieldVisitor& v) override;

protected:
    void OnDisable() override;
};

}  // namespace redline

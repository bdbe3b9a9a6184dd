/*
 * Keeps two sets of values: velX, velY and newDistance are targets, despite the first two names,
 * while x, y and distance are the current view that follows them. OnFrame decides whether input
 * orbits, and OnLateFrame moves the targets, eases the view and places the camera. MenuCameraArea
 * switches canOrbit as the pointer enters and leaves.
 */
#include "frontend/menu_camera.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/math/quaternion.h"

namespace redline {

// Only one turn is removed: with limits -20 and 80, 400 becomes 40, but 800 becomes 440 and is cut
// to 80.
float MenuCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void MenuCamera::OnStart() {
    // A zoom target set before the first frame (the showroom's for its vehicle) is kept.
    if (newDistance <= 0) newDistance = distance;
    allowTouchOrbit = true;
    canOrbit = true;
    // Replaces any view angles set before the first frame.
    velX = -4;
    velY = 18;
}

void MenuCamera::OnFrame() {
    // A touch screen orbits by touch; a mouse, when no touch is down, by the orbit button.
    allowTouchOrbit = Input::TouchCount() > 0;
    // Exactly one finger orbits; two or more do not.
    orbit = allowTouchOrbit ? Input::TouchCount() == 1 : Input::GetButton("Fire2");
}

void MenuCamera::OnLateFrame() {
    Transform* around = target.Get();
    if (!around) return;
    if (canOrbit && orbit) {
        if (allowTouchOrbit) {
            if (Input::TouchCount() > 0) {
                const Touch first = Input::GetTouch(0);
                if (first.phase == TouchPhase::Moved) {
                    touch = first;
                    // A drag of 10 units at speed 120 moves the target by 24 degrees.
                    velX += first.deltaPosition.x * xSpeed * 0.02f;
                    velY -= first.deltaPosition.y * ySpeed * 0.02f;
                }
            }
        } else {
            velX += Input::GetAxis("Mouse X") * xSpeed * 0.02f;
            velY -= Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
        }
    }
    const float dt = Time::Delta();
    // Closes a dt-sized share of the gap, about a sixtieth per frame at 60 frames a second.
    y += (velY - y) * dt;
    x += (velX - x) * dt;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    // The target is limited too, so dragging past the limit builds up no excess to drag back.
    velY = ClampAngle(velY, yMinLimit, yMaxLimit);
    const Quaternion rotation = Quaternion::Euler(y, x, 0);
    newDistance = std::clamp(newDistance, distanceMin, distanceMax) -
                  Input::GetAxis("Mouse ScrollWheel") * zoomMultiplier;
    distance += (newDistance - distance) * dt;
    Transform& self = GetTransform();
    self.SetRotation(rotation);
    // Steps back from the target along the view direction, which keeps it centred.
    self.SetPosition(around->Position() + rotation * Vector3(0, 0, -distance));
}

void MenuCamera::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("target", target);
    v("zoomMultiplier", zoomMultiplier);
    v("xSpeed", xSpeed);
    v("ySpeed", ySpeed);
    v("yMinLimit", yMinLimit);
    v("yMaxLimit", yMaxLimit);
    v("distanceMin", distanceMin);
    v("distanceMax", distanceMax);
    v("distance", distance);
    v("x", x);
    v("y", y);
}

void MenuCameraArea::OnPointerEnter(const PointerEventData&) {
    if (MenuCamera* camera = menuCamera.Get()) camera->MouseOverRectTransform(true);
}

void MenuCameraArea::OnPointerExit(const PointerEventData&) {
    if (MenuCamera* camera = menuCamera.Get()) camera->MouseOverRectTransform(false);
}

// Ends orbiting even if the area is switched off with the pointer still over it.
void MenuCameraArea::OnDisable() {
    if (MenuCamera* camera = menuCamera.Get()) camera->MouseOverRectTransform(false);
}

void MenuCameraArea::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("menuCamera", menuCamera);
}

}  // namespace redline

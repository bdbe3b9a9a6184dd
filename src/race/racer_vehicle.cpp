#include "race/racer_vehicle.h"

#include "platform/core/transform.h"
#include "vehicle/car_controller.h"

namespace redline {

void SetVehicleControllable(GameObject& racer, bool controllable) {
    if (auto* car = racer.GetComponent<Car_Controller>()) car->controllable = controllable;
}

float VehicleCurrentSpeed(const GameObject& racer) {
    float speed = 0;
    if (auto* car = racer.GetComponent<Car_Controller>()) speed = car->currentSpeed;
    return speed;
}

float RacerBodySpeed(const GameObject&) { return 0; }

void PlaceRacer(GameObject& racer, const Vector3& position, const Quaternion& rotation) {
    racer.GetTransform().SetPositionAndRotation(position, rotation);
}

}  // namespace redline

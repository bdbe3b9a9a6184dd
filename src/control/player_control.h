#pragma once
// PlayerControl: the human driver of the player's vehicle. Every frame it reads the keyboard,
// the game pad or the touch buttons through the InputManager's bindings and writes throttle,
// brake, steer, handbrake and nitro into the vehicle. It also forwards camera requests (cycle
// viewpoints, look left, right and back, orbit) to the player camera, pauses the race and asks
// for respawns. On the desktop it switches between keyboard and pad by itself.

#include "control/input_types.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace redline {

class Car_Controller;
class Motorbike_Controller;
class PlayerCamera;

class PlayerControl : public Behaviour {
    REDLINE_COMPONENT(PlayerControl)

    /// Which reading path runs every frame.
    InputTypes inputType = InputTypes::Automatic;
    Ref<Car_Controller> car_controller;
    Ref<Motorbike_Controller> bike_controller;
    /// The desktop device in use.
    InputController inputController = InputController::Keyboard;
    /// Switch between keyboard and game pad by themselves.
    bool autoDetect = true;
    /// Set from the saved touch-control setting by the mobile control manager.
    MobileSteerType mobileSteerType = MobileSteerType::TiltToSteer;
    /// Full throttle without pressing anything; read from the saved setting.
    bool autoAcceleration = false;
    /// The scene's player camera, found before the first frame (optional).
    Ref<PlayerCamera> playerCam;

    /// The one place that writes the vehicle; any brake takes the throttle away.
    void SendInputs(float accel, float brake, float steer, float handbrake, bool nitro);
    /// Asks the race manager to put the vehicle back on its last route node.
    void Respawn();
    /// Any game-pad button held or stick or trigger off centre.
    bool DetectControllerInput() const;

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnDisable() override;

private:
    /// What one frame of desktop input asks for besides driving.
    struct Requests {
        bool cycleCamera = false;
        bool lookLeft = false;
        bool lookRight = false;
        bool lookBack = false;
        float orbitX = 0;
        float orbitY = 0;
        bool pause = false;
        bool respawn = false;
    };
    void DesktopInput();
    void MobileInput();
    void ApplyRequests(const Requests& requests);

    /// This control has written the vehicle since it was last switched on.
    bool driving_ = false;
    /// A key went down in a frame that had no physics step: the next step still sees it.
    bool keyDownLatched_ = false;
    /// The last frame in which a physics step saw a key go down (0: none).
    uint64_t keyDownSteppedFrame_ = 0;
};

}  // namespace redline

/*
 * Turns raw device state into one set of driving values per frame. OnFrame chooses the desktop or
 * the mobile reader, and both end in SendInputs, which writes to whichever vehicle controllers
 * OnCreate found. The desktop reader also gathers its camera, pause and respawn wishes and hands
 * them to ApplyRequests once the driving values are out. OnPhysicsStep decides separately which
 * desktop device is read, sharing a key-press latch with OnFrame. OnDisable takes back what was
 * written to camera and vehicle.
 */
#include "control/player_control.h"

#include "camera_audio/player_camera.h"
#include "control/input_manager.h"
#include "control/mobile_control_manager.h"
#include "control/ui_button.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/storage/prefs.h"
#include "race/race_manager.h"
#include "track/statistics.h"
#include "vehicle/car_controller.h"
#include "vehicle/motorbike_controller.h"

namespace redline {
namespace {

// Rolling backwards faster than this (metres per second) turns the chase camera round.
constexpr float kLookBackReverseSpeed = -2.0f;
constexpr int kPadButtons = 20;
// DetectControllerInput compares these with exactly 0, so it relies on a resting stick or trigger
// reading 0.
constexpr std::string_view kPadAxes[] = {"LeftAnalogHorizontal", "LeftAnalogVertical", "Triggers",
                                         "RightAnalogHorizontal", "RightAnalogVertical"};

// A button missing from the layout counts as released, so the other controls keep working.
float ButtonValue(const Ref<UIButton>& button) {
    return button ? button->inputValue : 0.0f;
}

}  // namespace

// Either lookup may find nothing; SendInputs tests both references before writing.
void PlayerControl::OnCreate() {
    car_controller = GetComponent<Car_Controller>();
    bike_controller = GetComponent<Motorbike_Controller>();
}

void PlayerControl::OnStart() {
    if (!InputManager::instance) {
        Log::Error(
            "No Input Manager Found! Please Create an Input Manager by going to "
            "Window/Zentor/RaceComponents");
        SetEnabled(false);
        return;
    }
    playerCam = Find<PlayerCamera>();
    // The setting is stored as text and compared exactly: "true" or "1" leaves automatic throttle
    // off.
    autoAcceleration = Prefs::GetString("AutoAcceleration") == "True";
    // As in OnFrame, every type other than Desktop, Automatic included, counts as mobile.
    if (inputType != InputTypes::Desktop) {
        if (MobileControlManager* mobile = MobileControlManager::instance.Get())
            mobile->UpdateControls(*this);
    }
}

// The latch is set before the manager check because OnPhysicsStep needs no manager. A press in
// frame 10 with no step is latched and used by the next step, say in frame 12. Had a step already
// seen it in frame 10, keyDownSteppedFrame_ would be 10 and the latch would stay clear, so one
// press is not counted twice.
void PlayerControl::OnFrame() {
    // The keyboard/pad switch runs in the physics step; at a high frame rate many frames have
    // none, and a tap in one of them would be lost.
    if (Input::AnyKeyDown() && keyDownSteppedFrame_ != Time::FrameCount()) keyDownLatched_ = true;
    if (!InputManager::instance) return;
    if (inputType == InputTypes::Desktop)
        DesktopInput();
    else
        MobileInput();
}

// Dereferences the InputManager unchecked; OnFrame has already tested it.
void PlayerControl::DesktopInput() {
    InputManager& bindings = *InputManager::instance;
    float accel = 0;
    float brake = 0;
    float steer = 0;
    float handbrake = 0;
    bool nitro = false;
    Requests r;
    if (inputController == InputController::XboxController) {
        const InputManager::XboxControllerInput& pad = bindings.xboxControllerInput;
        accel = autoAcceleration ? 1.0f : Clamp01(Input::GetAxis(pad.verticalAxis));
        brake = Clamp01(Input::GetAxis(pad.negativeVerticalAxis));
        steer = Clamp(Input::GetAxis(pad.horizontalAxis), -1.0f, 1.0f);
        handbrake = Input::GetButton(pad.handbrakeButton) ? 1.0f : 0.0f;
        nitro = Input::GetButton(pad.nitroButton);
        r.cycleCamera = Input::GetButtonDown(pad.switchCamera);
        r.lookLeft = Input::GetButton(pad.cameraLookLEFT);
        r.lookRight = Input::GetButton(pad.cameraLookRIGHT);
        r.lookBack = Input::GetButton(pad.cameraLookBACK);
        r.orbitX = Input::GetAxis(pad.orbitXaxis);
        r.orbitY = Input::GetAxis(pad.orbitYaxis);
        r.pause = Input::GetButtonDown(pad.pauseButton);
        if (r.pause) Input::UseButton(pad.pauseButton);
        // Held, not pressed: the pad asks again every frame the button stays down.
        r.respawn = Input::GetButton(pad.respawnButton);
    } else {
        const InputManager::KeyboardInput& keys = bindings.keyboardInput;
        // One axis serves both pedals: -0.4 gives throttle 0 and brake 0.4. The pad reads a
        // separate axis binding for each.
        const float vertical = Input::GetAxis(keys.verticalAxis);
        accel = autoAcceleration ? 1.0f : Clamp01(vertical);
        brake = Clamp01(-vertical);
        handbrake = Clamp01(Input::GetAxis(keys.handbrakeAxis));
        steer = Clamp(Input::GetAxis(keys.horizontalAxis), -1.0f, 1.0f);
        nitro = Input::GetKey(keys.nitroKey);
        r.cycleCamera = Input::GetKeyDown(keys.switchCamera);
        r.lookLeft = Input::GetKey(keys.cameraLookLEFT);
        r.lookRight = Input::GetKey(keys.cameraLookRIGHT);
        r.lookBack = Input::GetKey(keys.cameraLookBACK);
        r.orbitX = Input::GetAxis(keys.orbitXaxis);
        r.orbitY = Input::GetAxis(keys.orbitYaxis);
        r.pause = Input::GetKeyDown(keys.pauseKey);
        // Used up: the press pauses once, whoever else reads the key later in the frame.
        if (r.pause) Input::UseKey(keys.pauseKey);
        r.respawn = Input::GetKeyDown(keys.respawnKey);
    }
    SendInputs(accel, brake, steer, handbrake, nitro);
    ApplyRequests(r);
}

// Without a camera only the view requests are dropped; pause and respawn still go through.
void PlayerControl::ApplyRequests(const Requests& r) {
    if (PlayerCamera* cam = playerCam.Get()) {
        if (r.cycleCamera) {
            cam->index += 1;
            cam->CycleCameraPositions();
        }
        // Written every frame, false included, so letting go of a button ends the look.
        cam->lookLeft = r.lookLeft;
        cam->lookRight = r.lookRight;
        // Reads the two flags just stored on the camera, so it must follow them. Holding left and
        // right together looks back, as does the look-back button or reversing: a velocityDir.z of
        // -2.5 is past the -2 threshold.
        cam->lookBack = (cam->lookRight && cam->lookLeft) || r.lookBack ||
                        cam->velocityDir.z <= kLookBackReverseSpeed;
        cam->orbitX = r.orbitX;
        cam->orbitY = r.orbitY;
    }
    if (r.pause) {
        if (RaceManager* race = RaceManager::instance.Get()) race->PauseRace();
    }
    if (r.respawn) Respawn();
}

void PlayerControl::MobileInput() {
    const InputManager::MobileInput& buttons = InputManager::instance->mobileInput;
    float steer = 0;
    if (mobileSteerType == MobileSteerType::TouchSteer) {
        // Touch steering needs both buttons, otherwise it stays 0. Right at 0.8 and left at 0.3
        // steer by 0.5.
        if (buttons.steerRight && buttons.steerLeft)
            steer = buttons.steerRight->inputValue - buttons.steerLeft->inputValue;
    } else {
        steer = Input::Acceleration().x;
    }
    const float accel = autoAcceleration ? 1.0f : ButtonValue(buttons.accelerate);
    const float brake = ButtonValue(buttons.brake);
    const float handbrake = ButtonValue(buttons.handBrake);
    // Uses the pressed flag rather than the ramped value, so nitro starts at once.
    const bool nitro = buttons.nitro && buttons.nitro->buttonPressed;
    if (PlayerCamera* cam = playerCam.Get())
        cam->lookBack = cam->velocityDir.z <= kLookBackReverseSpeed;
    SendInputs(accel, brake, steer, handbrake, nitro);
}

void PlayerControl::SendInputs(float accel, float brake, float steer, float handbrake, bool nitro) {
    // Needed above all with automatic throttle, where accel arrives as 1 even while braking: 1 and
    // 0.3 become 0 and 0.3.
    if (brake > 0) accel = 0;
    driving_ = true;
    if (Car_Controller* car = car_controller.Get()) {
        car->motorInput = accel;
        car->brakeInput = brake;
        car->steerInput = steer;
        car->handbrakeInput = handbrake;
        car->usingNitro = nitro;
    }
    // The handbrake value is not passed to a motorbike.
    if (Motorbike_Controller* bike = bike_controller.Get()) {
        bike->motorInput = accel;
        bike->brakeInput = brake;
        bike->steerInput = steer;
        bike->usingNitro = nitro;
    }
}

void PlayerControl::Respawn() {
    RaceManager* race = RaceManager::instance.Get();
    if (!race) return;
    // Without Statistics, or before a node has been recorded there, the race manager receives a
    // null node.
    const Statistics* stats = GetComponent<Statistics>();
    race->RespawnRacer(&GetTransform(), stats ? stats->lastPassedNode.Get() : nullptr,
                       RaceManager::kRespawnIgnoreCollisionTime);
}

bool PlayerControl::DetectControllerInput() const {
    for (int button = 0; button < kPadButtons; ++button)
        if (Input::GetKey(PadButtonKey(button, true))) return true;
    for (std::string_view axis : kPadAxes)
        if (Input::GetAxis(axis) != 0) return true;
    return false;
}

void PlayerControl::OnPhysicsStep() {
    bool keyWentDown = keyDownLatched_;
    // Cleared before the autoDetect test, so a press made while detection is off does not linger
    // and switch the device later.
    keyDownLatched_ = false;
    if (Input::AnyKeyDown()) {
        keyWentDown = true;
        // Tells OnFrame that this frame's press has been handled.
        keyDownSteppedFrame_ = Time::FrameCount();
    }
    if (!autoDetect) return;
    // The two directions differ on purpose: any pad activity selects the pad, but going back takes
    // a fresh key press while the pad is idle. Without the idle test, pressing a key with the
    // stick held over would select the keyboard and the next step would select the pad again.
    if (inputController == InputController::Keyboard) {
        if (DetectControllerInput()) {
            inputController = InputController::XboxController;
            Log::Info("Switched to Controller input");
        }
    } else if (!DetectControllerInput() && keyWentDown) {
        inputController = InputController::Keyboard;
        Log::Info("Switched to Keyboard input");
    }
}

// A switched-off control lets go of the camera's look requests and, if it was driving, of the
// vehicle.
void PlayerControl::OnDisable() {
    if (PlayerCamera* cam = playerCam.Get()) {
        cam->lookBack = false;
        cam->lookLeft = false;
        cam->lookRight = false;
    }
    // Only a control that has driven zeroes the vehicle, so one that never wrote leaves the inputs
    // alone. SendInputs sets driving_ again, which is why the flag is cleared afterwards.
    if (driving_) SendInputs(0, 0, 0, 0, false);
    driving_ = false;
}

void PlayerControl::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("inputType", inputType);
    v("car_controller", car_controller);
    v("bike_controller", bike_controller);
    v("inputController", inputController);
    v("autoDetect", autoDetect);
    v("mobileSteerType", mobileSteerType);
    v("autoAcceleration", autoAcceleration);
    v("playerCam", playerCam);
}

}  // namespace redline

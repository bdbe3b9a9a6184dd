#pragma once
// A player's vehicle on a test rig for the control tests: a weightless body with its motorbike
// (or car) controller switched off (the test reads the inputs written into it), the player's control,
// the scene's input bindings, a player camera and a race manager over a two-node route. Input
// arrives through the scripted timeline, so keys go down and up on real frames.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "control/player_control.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/input/input_timeline.h"
#include "support/engine_fixture.h"
#include "vehicle/car_controller.h"
#include "vehicle/motorbike_controller.h"

namespace redline::test {

class ControlTest : public EngineTest {
protected:
    using At = InputTimeline::At;

    /// `control`: PlayerControl fields; `extra`: more scene objects.
    /// `vehicle`: the controller type the rig carries.
    bool LoadRig(nlohmann::json control = nlohmann::json::object(),
                 nlohmann::json extra = nlohmann::json::array(), bool inputManager = true,
                 const std::string& vehicle = "Motorbike_Controller") {
        using nlohmann::json;
        // Input first: the interface reads the input service's touches when it polls.
        engine->Service<InputSystem>();
        json objects = extra;
        if (inputManager) objects.push_back({{"name", "Input"}, {"components", {{{"type", "InputManager"}}}}});
        objects.push_back({{"name", "RaceManager"},
                           {"components", {{{"type", "RaceManager"},
                                            {"fields", {{"pathContainer", {{"ref", "Route"}}}}}}}}});
        objects.push_back(
            {{"name", "Route"},
             {"components", {{{"type", "WaypointCircuit"},
                              {"fields", {{"waypointList",
                                           {{"items", {{{"ref", "Route/A"}}, {{"ref", "Route/B"}}}}}}}}}}},
             {"children", {{{"name", "A"}, {"transform", {{"position", {0, 0, -40}}}}},
                           {{"name", "B"}, {"transform", {{"position", {0, 0, -80}}}}}}}});
        objects.push_back({{"name", "Camera"}, {"components", {{{"type", "PlayerCamera"}}}}});
        objects.push_back(
            {{"name", "Bike"},
             {"tag", "Player"},
             {"components",
              {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}},
               {{"type", "BoxCollider"}},
               {{"type", vehicle}, {"fields", {{"enabled", false}}}},
               {{"type", "Statistics"}},
               {{"type", "PlayerControl"}, {"fields", control}}}}});
        if (!LoadSceneText(json{{"objects", objects}}.dump())) return false;
        player = Find<PlayerControl>();
        bike = Find<Motorbike_Controller>();
        car = Find<Car_Controller>();
        return true;
    }

    /// Scripts input for the next frame.
    void Next(const std::function<void(InputTimeline&, At)>& script) {
        InputTimeline t;
        script(t, At::Frame(Time::FrameCount() + 1));
        engine->Service<InputSystem>().SetTimeline(std::move(t));
    }
    void Frame(int frames = 1) { Tick(frames, 1.0f / 60.0f); }

    PlayerControl* player = nullptr;
    Motorbike_Controller* bike = nullptr;
    Car_Controller* car = nullptr;
};

}  // namespace redline::test

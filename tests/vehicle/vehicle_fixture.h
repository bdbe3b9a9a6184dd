#pragma once
// Motorbikes on a flat test track: a big static ground, a bike made from a template, and helpers
// that ride it for a while with fixed inputs.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "support/engine_fixture.h"
#include "vehicle/car_controller.h"
#include "vehicle/motorbike_controller.h"

namespace redline::test {

class VehicleTest : public EngineTest {
protected:
    /// A flat static ground whose top is at y = 0, reaching `halfWidth` metres to each side and
    /// from `back` metres behind the origin to `ahead` metres in front. `colliderFields` go into
    /// its BoxCollider (a physic material, say).
    static std::string Ground(float halfWidth = 400, float back = 400, float ahead = 2000,
                              const std::string& colliderFields = "") {
        auto num = [](float f) { return std::to_string(f); };
        return R"({"name": "Ground", "transform": {"position": [0, -1, )" + num((ahead - back) / 2) +
               R"(]}, "components": [{"type": "BoxCollider", "fields": {"size": [)" +
               num(2 * halfWidth) + ", 2, " + num(ahead + back) + "]" +
               (colliderFields.empty() ? "" : ", " + colliderFields) + "}}]}";
    }
    /// A node that instances a vehicle template at a position, with fields for its controller
    /// and further component entries (such as a Rigidbody override). The racer's drivers are
    /// switched off: the test drives the controller itself.
    static constexpr const char* kNoDrivers =
        R"(, {"type": "PlayerControl", "fields": {"enabled": false}})"
        R"(, {"type": "OpponentControl", "fields": {"enabled": false}})";
    static std::string Vehicle(const std::string& templatePath, const std::string& name = "Bike",
                               Vector3 position = {0, 0.05f, 0},
                               const std::string& controllerFields = "{}",
                               const std::string& moreComponents = "",
                               const std::string& controllerType = "Motorbike_Controller") {
        auto num = [](float f) { return std::to_string(f); };
        return R"({"template": ")" + templatePath + R"(", "name": ")" + name +
               R"(", "transform": {"position": [)" + num(position.x) + ", " + num(position.y) +
               ", " + num(position.z) +
               R"(]}, "components": [{"type": ")" + controllerType + R"(", "fields": )" +
               controllerFields + "}" + kNoDrivers +
               (moreComponents.empty() ? "" : ", " + moreComponents) + "]}";
    }
    /// The car template at a position, drivers off, like Vehicle.
    static std::string CarNode(const std::string& controllerFields = "{}",
                               const std::string& moreComponents = "",
                               const std::string& templatePath = "PlayerVehicles/Comet",
                               Vector3 position = {0, 0.05f, 0}) {
        return Vehicle(templatePath, "Car", position, controllerFields, moreComponents,
                       "Car_Controller");
    }
    /// A bike floating without gravity high above the ground: forces show as clean changes of
    /// velocity, with no tyre in the way.
    static std::string FloatingVehicle(const std::string& controllerFields = "{}",
                                       const std::string& templatePath = "PlayerVehicles/Falcon") {
        return Vehicle(templatePath, "Bike", {0, 50, 0}, controllerFields,
                       R"({"type": "Rigidbody", "fields": {"useGravity": false}})");
    }
    static std::string Scene(const std::vector<std::string>& objects) {
        std::string json = R"({"objects": [)";
        for (size_t i = 0; i < objects.size(); ++i) json += (i ? "," : "") + objects[i];
        return json + "]}";
    }

    /// The flat test track of the resources with `objects` added: asphalt tiles with the
    /// surface table, the skid-mark mesh, a sun and a camera.
    bool LoadTestTrack(const std::vector<std::string>& objects) {
        std::ifstream in(std::string(REDLINE_RESOURCE_DIR) + "/scenes/TestTrack.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        for (const std::string& o : objects) scene["objects"].push_back(nlohmann::json::parse(o));
        return LoadSceneText(scene.dump(), "TestTrack");
    }

    Motorbike_Controller* Bike(const std::string& name = "Bike") {
        GameObject* o = engine->FindByName(name);
        return o ? o->GetComponent<Motorbike_Controller>() : nullptr;
    }
    Car_Controller* Car(const std::string& name = "Car") {
        GameObject* o = engine->FindByName(name);
        return o ? o->GetComponent<Car_Controller>() : nullptr;
    }
    /// Physics steps of 0.02 s, one per frame.
    void Steps(int count) { Tick(count, 0.02f); }
};

/// Stands in for a scene part that another subsystem owns, answering to its type name: a racer's
/// "Statistics", the scene's "SoundManager" or "RaceManager".
class SceneStandIn : public Behaviour {
public:
    explicit SceneStandIn(std::string typeName) : typeName_(std::move(typeName)) {}
    std::string_view TypeName() const override { return typeName_; }

private:
    std::string typeName_;
};

/// "PlayerVehicles/Falcon" as a test name: "PlayerVehicles_Falcon".
inline std::string TemplateName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

/// Roll of a rotation in degrees, -180 .. 180.
inline float SignedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

}  // namespace redline::test

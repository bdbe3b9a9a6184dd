#pragma once
// Small race scenes for tests: a square route, a few grid slots behind a finish line,
// checkpoints, racer templates written to a temporary resource folder, and scripted racers that
// drive along the route once their vehicle is released.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/behaviour.h"
#include "platform/base/log.h"
#include "platform/math/vector3.h"
#include "race/race_manager.h"
#include "support/engine_fixture.h"
#include "support/race_recorders.h"
#include "track/statistics.h"
#include "track/waypoint_circuit.h"

namespace redline::test {

/// Drives its racer along the scene's route at `speed` metres per second (negative: backwards)
/// while the racer's car is controllable, facing along its direction of travel. A racer without a
/// rigid body is moved by its transform each frame, and the finish lines and checkpoints it
/// passes are handed to its Statistics and TimeTrialConfig as trigger entries. A racer with a
/// body is moved by the body's velocity each physics step, and real trigger volumes report what
/// it passes. A stand-in for vehicle physics.
class ScriptedDriver : public Behaviour {
    REDLINE_COMPONENT(ScriptedDriver)

    float speed = 20;
    /// Route distance of the racer, metres; found from its position at its first frame.
    float distance = 0;

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("speed", speed);
        v("distance", distance);
    }

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

private:
    struct Volume {
        Ref<GameObject> object;
        float distance;
    };
    void Place();
    void DeliverCrossings(float from, float to);
    Ref<WaypointCircuit> circuit_;
    std::vector<Volume> volumes_;
};

/// The route distance of the route point nearest to `position`, sampled every 0.25 m.
float NearestRouteDistance(WaypointCircuit& circuit, const Vector3& position);

/// Delivers a trigger entry of `volume` to the racer's Statistics and TimeTrialConfig.
void EnterTrigger(GameObject& racer, GameObject& volume);

struct CheckpointSpec {
    std::string name;
    std::string type;  ///< "Speedtrap" or "TimeCheckpoint"
    float timeToAdd = 10;
    Vector3 position;
};

struct RaceSceneOptions {
    /// Route nodes in route order; a 100 m square by default.
    std::vector<Vector3> route = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
    /// Grid slots; by default four on the last leg, 8 m apart behind the finish line.
    std::vector<Vector3> gridSlots = {{0, 0, 50}, {0, 0, 58}, {0, 0, 66}, {0, 0, 74}};
    /// The finish line's position; none when empty.
    std::vector<Vector3> finishLine = {{0, 0, 40}};
    std::vector<CheckpointSpec> checkpoints;
    /// Where a time trial starts; the object "TimeTrialStart", none when empty.
    std::vector<Vector3> timeTrialStart;
    /// Race manager fields, as in a scene file.
    nlohmann::json raceManager = nlohmann::json::object();
    bool recorders = true;
    /// The game's race interface template (UI/RaceUI) in place of the recording interface; the
    /// camera and sound stand-ins stay. Needs CopyInterfaceResources().
    bool raceUI = false;
    bool rankManager = true;
    bool dataLoader = false;
    bool replayManager = true;
    /// Gives the finish line and the checkpoints trigger boxes across the road.
    bool triggers = false;
    /// The layer of those trigger volumes; "Default" when empty.
    std::string triggerLayer;
    /// Further root objects, as scene-file nodes (ground, props).
    nlohmann::json extraObjects = nlohmann::json::array();
    /// The scene's name (the best-time keys carry it).
    std::string sceneName = "TestTrack";
};

/// The text of a scene file for `options`. Objects: "RaceManager" (with the replay manager),
/// "Input", "RankManager", "UI", "Cameras", "Sound", "Route" (nodes "000", "001", ...), "Grid" (slots
/// "Slot1", ...), "Checkpoints", "FinishLine" (tagged "FinishLine").
std::string RaceSceneJson(const RaceSceneOptions& options);

struct RacerTemplate {
    std::string objectName;
    std::string racerName;
    std::string vehicleName = "Bike";
    bool player = false;
    float speed = 20;
    /// A rigid body without gravity and a box collider on "Body".
    bool body = false;
};

/// Writes a racer template (Statistics, ProgressTracker, Car_Controller, PlayerControl or
/// OpponentControl, ScriptedDriver, optionally a Rigidbody, and a "Body" child with a "Wheel"
/// below it) to `resources`/`path`.json.
void WriteRacerTemplate(const std::filesystem::path& resources, const std::string& path,
                        const RacerTemplate& racer);

/// A race world: an engine, a temporary resource folder with racer templates, and helpers.
class RaceTest : public EngineTest {
protected:
    RaceTest();
    ~RaceTest() override;

    /// Writes the player template "PlayerVehicles/Falcon" and `opponents` opponent templates
    /// "Opponents/Rival1"..., racer names "Ace" and "Rival1"...; the player is fastest.
    void WriteDefaultTemplates(int opponents = 3);
    /// Race manager fields for the default templates: playerCar, opponentCars.
    nlohmann::json DefaultRacers(int opponents = 3) const;
    /// Copies the game's own resources (the motorbike templates, their materials and sounds) into
    /// the test's resource folder.
    void CopyGameResources();
    /// Copies the race interface's templates, textures and materials from the game's resources.
    void CopyInterfaceResources();
    /// Replaces the engine with a fresh one (for tables of cases that each load a race).
    void FreshEngine();
    /// Loads the scene of `options`; fails the test when it is refused.
    bool LoadRace(const RaceSceneOptions& options);

    RaceManager& Race() const;
    /// Every racer in hierarchy order.
    std::vector<Statistics*> Racers() const;
    Statistics* Player() const;
    Statistics* RacerNamed(const std::string& racerName) const;
    /// Runs frames until `done` answers true or `seconds` of game time pass; true if it did.
    template <class Done>
    bool RunUntil(Done done, double seconds) {
        const double end = engine->TimeValues().now + seconds;
        while (engine->TimeValues().now < end) {
            Tick();
            if (done()) return true;
        }
        return false;
    }

    TempDir resources;
    LogCapture log;

private:
    std::filesystem::path previousResources_;
};

}  // namespace redline::test

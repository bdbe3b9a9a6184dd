/*
 * Builds small races for tests and drives their racers without real driving code. Racer templates
 * are written as JSON files into the test's resource directory, and LoadRace turns the options
 * into the text of a scene that refers to them by path. Once the scene runs, each ScriptedDriver
 * follows the circuit by distance: a racer without a rigid body is placed every frame and told of
 * the volumes it passed, while one with a body is steered by velocity in the physics steps. The
 * fixture swaps the resource directory for the length of a test and clears state that outlives an
 * engine.
 */
#include "support/race_scenes.h"

#include <cmath>
#include <fstream>

#include "frontend/player_data.h"
#include "platform/core/engine.h"
#include "platform/data/asset.h"
#include "platform/physics/rigidbody.h"
#include "race/time_trial_config.h"
#include "track/checkpoint.h"
#include "vehicle/car_controller.h"

namespace redline::test {
namespace {

using nlohmann::json;

json Position(const Vector3& p) { return {{"position", {p.x, p.y, p.z}}}; }

// A trigger box across the road: wide enough for the curve's bulge between corners.
json TriggerBox() {
    return {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {60, 10, 2}}}}};
}

// Pads to three digits, so 7 becomes "007", and names sort in route order up to 999. The size
// check keeps the unsigned subtraction from wrapping for longer numbers.
std::string NodeName(size_t k) {
    std::string name = std::to_string(k);
    return std::string(name.size() < 3 ? 3 - name.size() : 0, '0') + name;
}

}  // namespace

// ---- scripted driver --------------------------------------------------------------------------

float NearestRouteDistance(WaypointCircuit& circuit, const Vector3& position) {
    circuit.GetRoutePosition(0);  // makes sure Length is known
    float best = 0;
    float bestSqr = INFINITY;
    // Samples the lap every quarter unit, so the result is a multiple of 0.25. On a tie the
    // earlier distance wins, and a circuit of zero length gives 0.
    for (float d = 0; d < circuit.Length; d += 0.25f) {
        const float sqr = (circuit.GetRoutePosition(d) - position).SqrMagnitude();
        if (sqr < bestSqr) {
            bestSqr = sqr;
            best = d;
        }
    }
    return best;
}

// Stands in for the physics trigger event: both components are optional, and each one present
// hears of the volume.
void EnterTrigger(GameObject& racer, GameObject& volume) {
    if (auto* stats = racer.GetComponent<Statistics>()) stats->EnterTriggerVolume(volume);
    if (auto* config = racer.GetComponent<TimeTrialConfig>()) config->EnterTriggerVolume(volume);
}

// Projects the racer and the volumes onto the route once, so a volume moved later is still crossed
// at its old place. Without a circuit the driver stays idle, since both update methods check for
// it.
void ScriptedDriver::OnStart() {
    circuit_ = Find<WaypointCircuit>();
    if (!circuit_) return;
    distance = NearestRouteDistance(*circuit_, GetTransform().Position());
    std::vector<GameObject*> objects = FindAllWithTag("FinishLine");
    for (GameObject* o : FindAllWithTag("Finish")) objects.push_back(o);
    for (Checkpoint* c : FindAll<Checkpoint>()) objects.push_back(&c->GetGameObject());
    for (GameObject* o : objects)
        volumes_.push_back({o, NearestRouteDistance(*circuit_, o->GetTransform().Position())});
}

void ScriptedDriver::OnFrame() {
    auto* car = GetComponent<Car_Controller>();
    if (!circuit_ || !car || !car->controllable || speed == 0) return;
    // The shown speed is a rounded magnitude: 30 gives round(67.11) = 67, and driving backwards at
    // -30 shows 67 too.
    car->currentSpeed = std::round(std::fabs(speed) * 2.237f);
    // A racer with a body advances in OnPhysicsStep; going on here would add to `distance` twice.
    if (GetComponent<Rigidbody>()) return;
    const float from = distance;
    distance += speed * Time::Delta();
    Place();
    // Delivered after Place, so whoever reacts to a volume sees the racer already at its new
    // position.
    DeliverCrossings(from, distance);
}

// Aims the body from where it really is at the next route point, so a deviation is corrected one
// step later. At speed 22 and a step of 0.02 the target moves on by 0.44. Volume crossings are not
// delivered from here.
void ScriptedDriver::OnPhysicsStep() {
    auto* car = GetComponent<Car_Controller>();
    auto* body = GetComponent<Rigidbody>();
    if (!circuit_ || !body || !car || !car->controllable || speed == 0) return;
    const float dt = Time::FixedDelta();
    distance += speed * dt;
    const RoutePoint p = circuit_->GetRoutePoint(distance);
    body->SetVelocity((p.position - body->Position()) / dt);
    body->SetAngularVelocity(Vector3::Zero());
    body->SetRotation(Quaternion::LookRotation(speed > 0 ? p.direction : -p.direction));
}

// With a negative speed the racer travels the route backwards, and the flipped direction makes it
// face the way it moves.
void ScriptedDriver::Place() {
    const RoutePoint p = circuit_->GetRoutePoint(distance);
    GetTransform().SetPosition(p.position);
    GetTransform().SetForward(speed > 0 ? p.direction : -p.direction);
}

// Counts the whole laps between the volume and the racer before and after the move; a change means
// the volume was passed, in either direction. With length 400 and a volume at 100, moving from 499
// to 501 takes the count from 0 to 1. This relies on `distance` growing past the lap length rather
// than wrapping. A move over several laps still reports the volume once.
void ScriptedDriver::DeliverCrossings(float from, float to) {
    const float length = circuit_->Length;
    for (const Volume& v : volumes_) {
        if (!v.object) continue;
        const float before = std::floor((from - v.distance) / length);
        const float after = std::floor((to - v.distance) / length);
        if (before != after) EnterTrigger(GetGameObject(), *v.object);
    }
}

// ---- scenes and templates ---------------------------------------------------------------------

std::string RaceSceneJson(const RaceSceneOptions& o) {
    json objects = json::array();

    // The caller's fields are copied first, so the container references below replace entries of
    // the same name. Those references must match the names of the objects added further down.
    json manager = o.raceManager;
    manager["pathContainer"] = {{"ref", "Route"}};
    manager["spawnpointContainer"] = {{"ref", "Grid"}};
    manager["checkpointContainer"] = {{"ref", "Checkpoints"}};
    if (!o.timeTrialStart.empty()) manager["timeTrialStartPoint"] = {{"ref", "TimeTrialStart"}};
    json managerComponents = {{{"type", "RaceManager"}, {"fields", manager}}};
    if (o.replayManager) managerComponents.push_back({{"type", "ReplayManager"}});
    objects.push_back({{"name", "RaceManager"}, {"components", managerComponents}});
    if (o.dataLoader)
        objects.push_back({{"name", "DataLoader"}, {"components", {{{"type", "DataLoader"}}}}});
    // A track scene's input bindings: the player's control switches itself off without them.
    objects.push_back({{"name", "Input"}, {"components", {{{"type", "InputManager"}}}}});
    if (o.rankManager)
        objects.push_back({{"name", "RankManager"}, {"components", {{{"type", "RankManager"}}}}});
    if (o.raceUI)
        objects.push_back({{"name", "UI"}, {"template", "UI/RaceUI"}});
    if (o.recorders) {
        // The recording interface steps aside for the real one, so the scene has a single object
        // called "UI".
        if (!o.raceUI)
            objects.push_back({{"name", "UI"}, {"components", {{{"type", "RecordingRaceUI"}}}}});
        objects.push_back(
            {{"name", "Cameras"}, {"components", {{{"type", "RecordingCameraManager"}}}}});
        objects.push_back({{"name", "Sound"}, {"components", {{{"type", "RecordingSoundManager"}}}}});
    }

    json nodes = json::array();
    json items = json::array();
    for (size_t k = 0; k < o.route.size(); ++k) {
        nodes.push_back({{"name", NodeName(k)}, {"transform", Position(o.route[k])}});
        // The path repeats the child's name, so both must come from NodeName; the order of the
        // items is the order of the route.
        items.push_back({{"ref", "Route/" + NodeName(k)}});
    }
    json circuit = {{"type", "WaypointCircuit"},
                    {"fields", {{"waypointList", {{"circuit", {{"ref", "Route"}}}, {"items", items}}}}}};
    objects.push_back({{"name", "Route"}, {"components", {circuit}}, {"children", nodes}});

    json slots = json::array();
    for (size_t k = 0; k < o.gridSlots.size(); ++k)
        slots.push_back({{"name", "Slot" + std::to_string(k + 1)},
                         {"transform", Position(o.gridSlots[k])}});
    objects.push_back(
        {{"name", "Grid"}, {"components", {{{"type", "SpawnpointContainer"}}}}, {"children", slots}});

    json checkpoints = json::array();
    for (const CheckpointSpec& c : o.checkpoints) {
        json components = {{{"type", "Checkpoint"},
                            {"fields", {{"checkpointType", c.type}, {"timeToAdd", c.timeToAdd}}}}};
        if (o.triggers) components.push_back(TriggerBox());
        checkpoints.push_back(
            {{"name", c.name}, {"transform", Position(c.position)}, {"components", components}});
        // Sets the layer on the entry just appended, so this has to follow the push_back.
        if (!o.triggerLayer.empty()) checkpoints.back()["layer"] = o.triggerLayer;
    }
    objects.push_back({{"name", "Checkpoints"},
                       {"components", {{{"type", "CheckpointContainer"}}}},
                       {"children", checkpoints}});

    for (const Vector3& p : o.timeTrialStart)
        objects.push_back({{"name", "TimeTrialStart"}, {"transform", Position(p)}});
    for (const Vector3& p : o.finishLine) {
        json line = {{"name", "FinishLine"}, {"tag", "FinishLine"}, {"transform", Position(p)}};
        // The explicit json::array keeps a single component a list; braces alone around one JSON
        // value may be read as a copy of that value.
        if (o.triggers) line["components"] = json::array({TriggerBox()});
        if (!o.triggerLayer.empty()) line["layer"] = o.triggerLayer;
        objects.push_back(line);
    }
    for (const json& extra : o.extraObjects) objects.push_back(extra);
    return json{{"objects", objects}}.dump();
}

void WriteRacerTemplate(const std::filesystem::path& resources, const std::string& path,
                        const RacerTemplate& r) {
    // The driver sits beside the race components because it looks up Car_Controller and Rigidbody
    // on its own object.
    json components = {
        {{"type", "Statistics"},
         {"fields", {{"racerDetails", {{"racerName", r.racerName}, {"vehicleName", r.vehicleName}}}}}},
        {{"type", "ProgressTracker"}},
        {{"type", "Car_Controller"}},
        {{"type", r.player ? "PlayerControl" : "OpponentControl"}},
        {{"type", "ScriptedDriver"}, {"fields", {{"speed", r.speed}}}}};
    json body = {{"name", "Body"}, {"children", {{{"name", "Wheel"}}}}};
    if (r.body) {
        // Gravity is off because the driver sets no velocity while its car is not controllable,
        // and a falling body would leave the route during the countdown.
        components.push_back({{"type", "Rigidbody"}, {"fields", {{"mass", 200}, {"useGravity", false}}}});
        body["components"] = {
            {{"type", "BoxCollider"}, {"fields", {{"size", {0.8, 1.2, 2}}}}}};
    }
    json node = {{"name", r.objectName},
                 {"tag", r.player ? "Player" : "Untagged"},
                 {"components", components},
                 {"children", {body}}};
    const std::filesystem::path file = resources / (path + ".json");
    // An output stream does not create folders, so "Opponents/Rival1" needs its parent made first.
    // An existing file is overwritten, which lets a test replace a template before loading the
    // race.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << node.dump(2);
}

// ---- fixture ----------------------------------------------------------------------------------

RaceTest::RaceTest() : previousResources_(ResourceDirectory()) {
    // The old directory was saved in the initializer list, before this call replaces it. The
    // journal and the currency are static and would otherwise carry over from the previous test.
    SetResourceDirectory(resources.Path());
    RaceCalls().clear();
    PlayerData::currency = 0;
}

RaceTest::~RaceTest() {
    // Ends the engine while the test's resource directory is still set; left to the base class, it
    // would go only after the directory is restored.
    engine.reset();
    SetResourceDirectory(previousResources_);
}

// Each rival is 2 slower than the one before, so three opponents drive at 28, 26 and 24 behind the
// player's 30. The fifteenth would get speed 0 and stand still.
void RaceTest::WriteDefaultTemplates(int opponents) {
    WriteRacerTemplate(resources.Path(), "PlayerVehicles/Falcon",
                       {.objectName = "Falcon", .racerName = "Ace", .player = true, .speed = 30});
    for (int k = 1; k <= opponents; ++k) {
        const std::string name = "Rival" + std::to_string(k);
        WriteRacerTemplate(resources.Path(), "Opponents/" + name,
                           {.objectName = name, .racerName = name, .speed = 30.0f - 2.0f * k});
    }
}

// Only refers to template files, which must exist under these paths when the scene loads. With no
// opponents the list is an empty array rather than null.
nlohmann::json RaceTest::DefaultRacers(int opponents) const {
    nlohmann::json fields;
    fields["playerCar"] = {{"template", "PlayerVehicles/Falcon"}};
    fields["opponentCars"] = nlohmann::json::array();
    for (int k = 1; k <= opponents; ++k)
        fields["opponentCars"].push_back({{"template", "Opponents/Rival" + std::to_string(k)}});
    return fields;
}

// Overwrites files of the same path, so a test's own templates should be written after this call.
void RaceTest::CopyGameResources() {
    std::filesystem::copy(previousResources_, resources.Path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

void RaceTest::CopyInterfaceResources() {
    namespace fs = std::filesystem;
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    for (const char* folder : {"UI", "textures/ui"}) {
        // A recursive copy does not make missing parents of its target, such as "textures" for
        // "textures/ui".
        fs::create_directories(resources.Path() / folder);
        fs::copy(previousResources_ / folder, resources.Path() / folder, options);
    }
    fs::copy(previousResources_ / "input.json", resources.Path() / "input.json", options);
    fs::create_directories(resources.Path() / "materials");
    for (const char* mat : {"PlayerPointer.mat", "OpponentPointer.mat"})
        fs::copy(previousResources_ / "materials" / mat, resources.Path() / "materials" / mat, options);
}

void RaceTest::FreshEngine() {
    // Destroys the old engine before the new one is built, so two do not exist at once. Pointers
    // into the old scene are dead afterwards, while written resource files stay.
    engine.reset();
    engine = std::make_unique<Engine>();
    RaceCalls().clear();
    log.Clear();
}

bool RaceTest::LoadRace(const RaceSceneOptions& options) {
    return LoadSceneText(RaceSceneJson(options), options.sceneName);
}

// Dereferences the instance unchecked, so a race must be loaded first.
RaceManager& RaceTest::Race() const { return *RaceManager::instance; }

std::vector<Statistics*> RaceTest::Racers() const { return FindAll<Statistics>(); }

Statistics* RaceTest::Player() const {
    for (Statistics* s : Racers())
        if (s->CompareTag("Player")) return s;
    return nullptr;
}

// Returns the first racer of that name, or null; racers sharing a name cannot be told apart here.
Statistics* RaceTest::RacerNamed(const std::string& racerName) const {
    for (Statistics* s : Racers())
        if (s->racerDetails.racerName == racerName) return s;
    return nullptr;
}

}  // namespace redline::test

/*
 * Builds a race as scene-file text: TrackRaceScene first writes one template per racer to disk,
 * then lists objects that find each other by name through "ref" entries, so a renamed object must
 * be renamed in its references too. The templates build on the game's motorbikes and the track on
 * its materials, so LinkGameResources has to fill the same folder before the scene is loaded.
 * During the race, the RacerWatch in every template gathers its counts from the frame and
 * collision hooks.
 */
#include "support/track_race.h"

#include <cmath>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/physics/collision.h"
#include "track/statistics.h"
#include "vehicle/motorbike_controller.h"

namespace redline::test {
namespace {

using nlohmann::json;

constexpr float kGridSpacing = 9.0f;
constexpr float kGridStagger = 2.5f;
// Metres between the finish line and the front of the grid.
constexpr float kGridGap = 12.0f;

json Vec(const Vector3& v) { return {v.x, v.y, v.z}; }

// Pads to two digits: 7 gives Node07, 12 gives Node12 and 123 stays Node123. The size is tested
// before the subtraction because an unsigned difference below zero would wrap to a huge count.
std::string NodeName(size_t k) {
    std::string name = std::to_string(k);
    return "Node" + std::string(name.size() < 2 ? 2 - name.size() : 0, '0') + name;
}

// Heading of the route at node k, degrees about the vertical (0 = +z, 90 = +x).
float HeadingAt(const std::vector<Vector3>& route, size_t k) {
    // Takes the direction from the previous to the next node, wrapping at both ends. Adding the
    // size before subtracting 1 keeps the unsigned index from wrapping at k = 0. For node 0 of the
    // test circuit, (-120, 0, 0) to (150, 0, 0) gives 90 degrees.
    const Vector3& before = route[(k + route.size() - 1) % route.size()];
    const Vector3& after = route[(k + 1) % route.size()];
    const Vector3 d = after - before;
    return std::atan2(d.x, d.z) * 57.29578f;
}

// The box is turned to the route's heading, so v.length runs along the road and the 30 across it.
// An empty extra array leaves just the collider.
json Volume(const std::string& name, const std::string& tag, const std::vector<Vector3>& route,
            const RouteVolume& v, json extra) {
    json components = {{{"type", "BoxCollider"},
                        {"fields", {{"isTrigger", true}, {"size", {30, 8, v.length}}}}}};
    for (auto& c : extra) components.push_back(c);
    return {{"name", name},
            {"tag", tag},
            {"layer", "Track"},
            {"transform",
             {{"position", Vec(route[v.node] + Vector3{0, 2, 0})},
              {"rotation", {0, HeadingAt(route, v.node), 0}}}},
            {"components", components}};
}

void WriteTemplate(const std::filesystem::path& resources, const std::string& name,
                   const std::string& bike, bool player, bool computer, const json& driver) {
    json fields = driver;
    // A sensorHeight from the options wins; 0.8 only fills a gap. These fields reach
    // OpponentControl alone, so a racer with PlayerControl does not get them.
    fields["sensorHeight"] = fields.value("sensorHeight", 0.8);
    json control = computer ? json{{"type", "OpponentControl"}, {"fields", fields}}
                            : json{{"type", "PlayerControl"}, {"fields", {{"inputType", "Desktop"}}}};
    json node = {{"template", "Motorbikes/" + bike},
                 {"name", bike},
                 {"tag", player ? "Player" : "Untagged"},
                 {"components",
                  {{{"type", "Statistics"},
                    {"fields", {{"racerDetails", {{"racerName", name}, {"vehicleName", bike}}}}}},
                   {{"type", "ProgressTracker"}},
                   control,
                   {{"type", "RacerWatch"}}}}};
    const std::filesystem::path file = resources / "AiRacers" / (name + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << node.dump(1);
}

}  // namespace

// The leg from the last node back to node 0 is 120 m long and carries the grid: the finish line
// lands at x = -30 and, with seven racers, the slots run from x = -42 to x = -96.
std::vector<Vector3> TestCircuitRoute() {
    return {{0, 0, 0},       {150, 0, 0},      {250, 1, 30},     {300, 2, 110},
            {280, 3, 200},   {200, 3, 250},    {100, 2, 240},    {30, 2, 270},
            {-50, 2, 240},   {-130, 2, 260},   {-220, 1, 230},   {-280, 1, 150},
            {-290, 0, 70},   {-230, 0, 0},     {-120, 0, 0}};
}

std::vector<Vector3> CoastRoute() {
    return {{50, 2, 0},     {250, 3, 10},   {380, 5, 70},    {420, 7, 180},  {380, 8, 290},
            {260, 6, 360},  {100, 4, 380},  {-60, 3, 350},   {-180, 4, 400}, {-320, 5, 420},
            {-440, 4, 360}, {-480, 3, 240}, {-460, 2, 110},  {-350, 2, 0},   {-150, 2, 0}};
}

// The closing leg is 120 m long and the route bends just before it, so nine slots fit; a tenth
// would lie 3 m behind the last node.
std::vector<Vector3> HillRoute() {
    return {{0, 0, 0},      {110, 2, 0},    {170, 6, 40},    {160, 12, 110}, {100, 16, 140},
            {40, 18, 110},  {10, 22, 60},   {-40, 27, 50},   {-70, 30, 100}, {-40, 32, 160},
            {30, 33, 200},  {120, 31, 230}, {190, 28, 270},  {200, 24, 340}, {140, 20, 380},
            {60, 18, 360},  {0, 15, 310},   {-70, 10, 330},  {-150, 7, 320}, {-200, 5, 250},
            {-190, 3, 170}, {-210, 2, 90},  {-190, 1, 25},   {-120, 0, 0}};
}

nlohmann::json CoastTrackParameters() {
    return {{"hillHeight", 14}, {"seed", 11}, {"groundSlope", {0, -0.03}}, {"edgeDrop", 20}};
}

nlohmann::json HillTrackParameters() { return {{"hillHeight", 40}, {"seed", 23}}; }

void LinkGameResources(const std::filesystem::path& dir) {
    const std::filesystem::path game = REDLINE_RESOURCE_DIR;
    // Links each entry separately so that dir stays a real folder, where AiRacers can be added
    // without touching the game's files. An entry of the same name already in dir makes this
    // throw.
    for (const auto& entry : std::filesystem::directory_iterator(game))
        std::filesystem::create_directory_symlink(entry.path(), dir / entry.path().filename());
}

std::string TrackRaceScene(const std::filesystem::path& resources, const TrackRaceOptions& o) {
    const std::vector<Vector3>& route = o.route;
    static const char* kBikes[] = {"Sprite", "Falcon", "Titan"};

    json opponentCars = json::array();
    for (int k = 0; k < o.opponents; ++k) {
        const std::string name = "Rival" + std::to_string(k + 1);
        WriteTemplate(resources, name, o.bike.empty() ? kBikes[k % 3] : o.bike, false, true,
                      o.driver);
        opponentCars.push_back({{"template", "AiRacers/" + name}});
    }
    WriteTemplate(resources, "Player", o.bike.empty() ? "Falcon" : o.bike, true, o.playerDriven,
                  o.driver);
    const int racers = o.opponents + 1;

    json manager = {{"pathContainer", {{"ref", "Route"}}},
                    {"spawnpointContainer", {{"ref", "Grid"}}},
                    {"checkpointContainer", {{"ref", "Checkpoints"}}},
                    {"playerCar", {{"template", "AiRacers/Player"}}},
                    {"opponentCars", opponentCars},
                    {"totalRacers", racers},
                    {"totalLaps", o.laps},
                    {"_playerSpawnPosition", "Selected"},
                    {"playerStartRank", racers},
                    {"_aiSpawnType", "Order"},
                    {"countdownDelay", 0},
                    {"enableReplay", false}};
    // update replaces whole top-level keys, so an opponentCars list in the options supplants the
    // one built above. Overriding totalRacers leaves the number of grid slots as it is.
    manager.update(o.raceManager);

    json parameters = {{"hillHeight", 4}, {"seed", 5}, {"terrainResolution", 129},
                       {"alphamapResolution", 64}};
    parameters.update(o.trackParameters);

    json objects = json::array();
    objects.push_back({{"name", "RaceManager"}, {"components", {{{"type", "RaceManager"}, {"fields", manager}}}}});
    objects.push_back({{"name", "RankManager"}, {"components", {{{"type", "RankManager"}}}}});
    objects.push_back({{"name", "Input"}, {"components", {{{"type", "InputManager"}}}}});
    if (!o.playerDriven) {
        // Somebody watches: a chase camera and the sun.
        objects.push_back({{"name", "PlayerCamera"},
                           {"tag", "MainCamera"},
                           {"components", {{{"type", "Camera"}, {"fields", {{"farClipPlane", 1500}}}},
                                           {{"type", "PlayerCamera"}}}}});
        objects.push_back({{"name", "Sun"},
                           {"transform", {{"rotation", {40, -35, 0}}}},
                           {"components", {{{"type", "Light"}, {"fields", {{"type", "Directional"}}}}}}});
    }

    json nodes = json::array();
    json items = json::array();
    for (size_t k = 0; k < route.size(); ++k) {
        nodes.push_back({{"name", NodeName(k)}, {"transform", {{"position", Vec(route[k])}}}});
        // The reference must spell the same name as the node just added, and the items keep the
        // route's order.
        items.push_back({{"ref", "Route/" + NodeName(k)}});
    }
    objects.push_back(
        {{"name", "Route"},
         {"components",
          {{{"type", "WaypointCircuit"},
            {"fields", {{"waypointList", {{"circuit", {{"ref", "Route"}}}, {"items", items}}}}}}}},
         {"children", nodes}});

    objects.push_back(
        {{"name", "Track"},
         {"components",
          {{{"type", "TrackBuilder"},
            {"fields",
             {{"route", {{"ref", "Route"}}},
              {"parameters", parameters},
              {"treeCount", 0},
              {"rockCount", 0},
              {"grandstand", false},
              {"startGantry", false},
              {"roadMaterial", {{"asset", "materials/Road.mat"}}},
              {"kerbMaterial", {{"asset", "materials/Kerb.mat"}}},
              {"barrierMaterial", {{"asset", "materials/Barrier.mat"}}},
              {"grassTexture", {{"asset", "textures/grass.png"}}},
              {"dirtTexture", {{"asset", "textures/dirt.png"}}},
              {"roadSurface", {{"asset", "physics/Road.physicmaterial"}}},
              {"kerbSurface", {{"asset", "physics/Kerb.physicmaterial"}}},
              {"barrierSurface", {{"asset", "physics/Barrier.physicmaterial"}}}}}}}}});

    // The grid on the straight from the last node to node 0, behind the finish line; racers face
    // along the straight, staggered left and right.
    const Vector3 first = route.back();
    const Vector3 along = (route.front() - first).Normalized();
    const Vector3 across = Vector3::Cross(Vector3::Up(), along);
    const float yaw = std::atan2(along.x, along.z) * 57.29578f;
    const float straight = (route.front() - first).Magnitude();
    // A quarter of the straight lies beyond the line and three quarters behind it for the grid.
    // The first and last nodes must differ, or there is no direction to follow.
    const Vector3 finish = route.front() - along * (straight * 0.25f);
    json slots = json::array();
    for (int k = 0; k < racers; ++k) {
        // Even k goes to the left of the centre line, odd k to the right. On the test circuit
        // Slot1 comes out at (-42, 0.3, 2.5) and Slot2 at (-51, 0.3, -2.5).
        const Vector3 p = finish - along * (kGridGap + kGridSpacing * static_cast<float>(k)) +
                          across * (k % 2 == 0 ? -kGridStagger : kGridStagger) + Vector3{0, 0.3f, 0};
        slots.push_back({{"name", "Slot" + std::to_string(k + 1)},
                         {"transform", {{"position", Vec(p)}, {"rotation", {0, yaw, 0}}}}});
    }
    objects.push_back(
        {{"name", "Grid"}, {"components", {{{"type", "SpawnpointContainer"}}}}, {"children", slots}});
    objects.push_back({{"name", "Checkpoints"}, {"components", {{{"type", "CheckpointContainer"}}}}});
    objects.push_back(
        {{"name", "FinishLine"},
         {"tag", "FinishLine"},
         {"layer", "Track"},
         {"transform", {{"position", Vec(finish + Vector3{0, 2, 0})}, {"rotation", {0, yaw, 0}}}},
         {"components",
          {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {30, 8, 2}}}}}}}});

    for (size_t k = 0; k < o.brakeZones.size(); ++k) {
        const RouteVolume& v = o.brakeZones[k];
        objects.push_back(Volume("BrakeZone" + std::to_string(k + 1), "Untagged", route, v,
                                 {{{"type", "Brakezone"}, {"fields", {{"targetSpeed", v.targetSpeed}}}}}));
    }
    // Nitro volumes are marked by their tag alone, with no component beyond the collider, and
    // their targetSpeed is not used.
    for (size_t k = 0; k < o.nitroTriggers.size(); ++k)
        objects.push_back(Volume("Nitro" + std::to_string(k + 1), "NitroTrigger", route,
                                 o.nitroTriggers[k], json::array()));
    return json{{"objects", objects}}.dump();
}

// ---- watcher ---------------------------------------------------------------------------------

void RacerWatch::OnFrame() {
    // This part runs before the early returns so that lastPosition_ stays current without control
    // and after the finish. Over 10 m in one frame counts as a respawn; at 60 frames a second,
    // driving would need more than 600 m/s for that. placed_ skips the first frame, which has no
    // earlier position.
    const Vector3 position = GetTransform().Position();
    if (placed_ && (position - lastPosition_).Magnitude() > 10) ++respawns;
    lastPosition_ = position;
    placed_ = true;

    const auto* stats = GetComponent<Statistics>();
    const auto* bike = GetComponent<Motorbike_Controller>();
    if (!stats || !bike) return;
    if (stats->finishedRace) {
        // Only the first finished frame sets the time, and returning here keeps whatever the bike
        // does after the finish from counting as standing.
        if (finishTime < 0) finishTime = Time::Now();
        return;
    }
    // Time without control is not counted, but the current stretch is kept rather than reset.
    if (!bike->controllable) return;
    // A speed of exactly 3 still counts as standing; one faster frame ends the stretch, while
    // longestStanding keeps its peak.
    standing = bike->currentSpeed <= 3 ? standing + Time::Delta() : 0;
    longestStanding = std::fmax(longestStanding, standing);
}

// Running into a racer that lies ahead, closing on it.
void RacerWatch::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    // The object hit may be a child of the other racer, so the lookup goes to its root; contact
    // with this racer's own parts is dropped.
    Transform& other = collision.gameObject->GetTransform().Root();
    if (&other == &GetTransform() || !other.GetComponent<Statistics>()) return;
    const Vector3 toOther = other.Position() - GetTransform().Position();
    // Only the racer behind counts the crash: the one in front sees the other at nearly 180
    // degrees and leaves here.
    if (Vector3::Angle(GetTransform().Forward(), toOther) > 45) return;
    if (Vector3::Dot(collision.relativeVelocity, GetTransform().Forward()) < 2) return;
    ++rearEndCrashes;
    crashTimes.push_back(Time::Now());
}

}  // namespace redline::test

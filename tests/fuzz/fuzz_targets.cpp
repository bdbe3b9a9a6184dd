/*
 * Runs arbitrary bytes through the loaders and drops their results, since a refusal is an ordinary
 * outcome here. A runner either parses the bytes as JSON in memory or writes them to a folder
 * private to the process and hands a loader the path. Layer names, the attached store and the
 * resource folder are process-wide, so the helpers and runners that change them set them up or put
 * them back around an input, which keeps one input from affecting the next. The table near the end
 * ties target names to runners, and the name lookup returns pointers into it.
 */
#include "fuzz_targets.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/app/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/core/random.h"
#include "platform/data/asset.h"
#include "platform/data/json_file.h"
#include "platform/data/scene_loader.h"
#include "platform/input/input_axis.h"
#include "platform/input/input_timeline.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/terrain_data.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/prefs.h"
#include "race/race_command.h"
#include "race/race_manager.h"

namespace redline::fuzz {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// A folder of this process for the files the loaders read, removed when the process exits.
const fs::path& WorkDir() {
    // Never destroyed, so it still names the folder when the exit handler runs.
    static const fs::path* dir = [] {
        // The process id in the name keeps fuzzers running side by side from overwriting each
        // other's inputs.
        auto* d = new fs::path(fs::temp_directory_path() /
                               ("redline-fuzz-" + std::to_string(getpid())));
        fs::create_directories(*d);
        // Registered inside the static initialiser, so it happens once. The error_code overload
        // reports a failed removal instead of throwing while the process exits.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(WorkDir(), ec);
        });
        return d;
    }();
    return *dir;
}

// Truncating drops the tail of a longer earlier input of the same name. The stream is a temporary
// that closes at the end of its statement, so the bytes are written out before a loader opens the
// path. Any subfolder in `name` must already exist, because a stream doesn't create folders.
fs::path WriteInput(std::string_view bytes, const std::string& name) {
    const fs::path file = WorkDir() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                   static_cast<std::streamsize>(bytes.size()));
    return file;
}

/// An engine with a store in memory, made fresh for each input.
struct World {
    // The fixed seed lets the same bytes replay with the same random numbers.
    World() {
        LayerTable::Reset();
        Random::Seed(1);
        Prefs::Attach(store.get());
    }
    ~World() {
        // The engine goes first, while Prefs still has a store to use during teardown. Prefs is
        // then detached before the members are destroyed, or it would be left pointing at a freed
        // store.
        engine.reset();
        Prefs::Attach(nullptr);
    }
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

void Scene(std::string_view bytes) {
    World world;
    json data;
    std::string error;
    if (!ParseJson(bytes, data, error)) return;
    std::vector<LoadError> errors;
    if (auto scene = BuildScene(data, "fuzz.json", "Fuzz", -1, errors))
        world.engine->ReplaceActiveScene(std::move(scene));
    // Runs even when no scene was built, and then ticks the engine as it was created.
    world.engine->Tick(1.0f / 60.0f);
}

void Template(std::string_view bytes) {
    World world;
    json data;
    std::string error;
    if (!ParseJson(bytes, data, error)) return;
    std::vector<LoadError> errors;
    BuildTemplate(data, "fuzz.json", errors);
}

// ---- real scenes with changed values --------------------------------------------------------

/// The scenes of the game, parsed once.
const std::vector<json>& RealScenes() {
    static const std::vector<json> scenes = [] {
        std::vector<json> out;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(ResourceDirectory() / "scenes"))
            if (entry.path().extension() == ".json" && entry.path().stem() != "build")
                files.push_back(entry.path());
        // Directory order is unspecified; sorting makes the first input byte pick the same scene
        // on each run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            json data;
            std::string error;
            if (ReadJsonFile(file, data, error)) out.push_back(std::move(data));
        }
        return out;
    }();
    return scenes;
}

// Gathers pointers to the values that are neither objects nor arrays; empty containers add
// nothing. The pointers stay good only while the containers around them keep their shape, so later
// changes must assign to a leaf in place and never add or remove entries.
void CollectLeaves(json& v, std::vector<json*>& leaves) {
    if (v.is_object() || v.is_array())
        for (auto& child : v) CollectLeaves(child, leaves);
    else
        leaves.push_back(&v);
}

/// Numbers at the edges of what fields hold.
constexpr double kEdgeNumbers[] = {0,      -1,     1,         2,      0.5,    -0.0,
                                   1e-30,  1e30,   -1e30,     3.5e38, 1e300,  -1e300,
                                   2147483648.0,   -2147483649.0, 9.3e18, 1e9, 1e6, 255};

/// Changes one leaf as `op` and `param` say.
void Change(json& leaf, const std::vector<json*>& leaves, uint8_t op, uint8_t param) {
    switch (op % 6) {
        case 0:
            // With 18 numbers in the table, a param of 20 picks index 2, the value 1.
            leaf = kEdgeNumbers[param % std::size(kEdgeNumbers)];
            break;
        case 1:
            // The factor runs from -8 (param 0) to 7.9375 (param 255); 128 gives 0 and 144 gives
            // 1. Values that aren't numbers stay as they are.
            if (leaf.is_number()) leaf = leaf.get<double>() * ((param - 128) / 16.0);
            break;
        case 2:
            leaf = param - 128;
            break;
        case 3:
            leaf = (param & 1) != 0;
            break;
        case 4: {
            // Another text of the same scene: names of objects, fields and assets.
            const json* other = leaves[param % leaves.size()];
            // The picked leaf may be this one or one changed earlier; if it holds no text, an
            // empty string is used.
            leaf = other->is_string() ? *other : json("");
            break;
        }
        default: {
            // Swaps the value for one of another JSON type, to reach the loader's type checks.
            // Param 8 picks index 3, the empty object.
            static const json kinds[] = {nullptr, "x", json::array(), json::object(), 7};
            leaf = kinds[param % std::size(kinds)];
            break;
        }
    }
}

// The first byte picks a real scene; every four bytes after it change one value in it (two bytes
// pick the value, one the change, one its amount). The changed scene is loaded and run.
void SceneValues(std::string_view bytes) {
    const auto& scenes = RealScenes();
    if (bytes.empty() || scenes.empty()) return;
    // A copy, so the cached scene stays unchanged for later inputs.
    json data = scenes[static_cast<uint8_t>(bytes[0]) % scenes.size()];
    std::vector<json*> leaves;
    CollectLeaves(data, leaves);
    if (leaves.empty()) return;
    constexpr size_t kMaxChanges = 8;
    // An incomplete last group is ignored: 10 bytes give changes at offsets 1 and 5, and byte 9 is
    // unused. With at most eight changes, bytes past the 33rd have no effect.
    for (size_t at = 1, n = 0; at + 4 <= bytes.size() && n < kMaxChanges; at += 4, ++n) {
        const auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
        // The two bytes form a big-endian index: 1 and 4 make 260, which among 100 leaves picks
        // leaf 60.
        json& leaf = *leaves[((b(0) << 8) | b(1)) % leaves.size()];
        Change(leaf, leaves, b(2), b(3));
    }
    World world;
    std::vector<LoadError> errors;
    auto scene = BuildScene(data, "fuzz.json", "Fuzz", -1, errors);
    if (!scene) return;
    world.engine->ReplaceActiveScene(std::move(scene));
    // Twenty frames, a third of a second of game time, let components act on the changed values
    // after loading.
    for (int frame = 0; frame < 20; ++frame) world.engine->Tick(1.0f / 60.0f);
}

// ---- files read through their own loaders ---------------------------------------------------

template <class T>
void Asset(std::string_view bytes, const char* name) {
    // Assets a file names are found through the running engine.
    World world;
    std::string error;
    T::LoadFile(WriteInput(bytes, name), error);
}

void Timeline(std::string_view bytes) {
    InputTimeline timeline;
    std::string error;
    (void)InputTimeline::LoadFile(WriteInput(bytes, "input-script.json"), timeline, error);
}

void InputSettingsFile(std::string_view bytes) {
    InputSettings settings;
    std::string error;
    (void)InputSettings::LoadFile(WriteInput(bytes, "input.json"), settings, error);
}

void Layers(std::string_view bytes) {
    // Reset before loading so the input starts from the default table, and again afterwards so its
    // names don't reach the next input.
    LayerTable::Reset();
    LayerTable::LoadSettings(WriteInput(bytes, "layers.json"));
    LayerTable::Reset();
}

void BuildList(std::string_view bytes) {
    World world;
    // Declared after the world, so it is destroyed before the engine it refers to.
    SceneManager scenes(*world.engine);
    scenes.LoadBuildList(WriteInput(bytes, "build.json"));
}

/// Resources read from a folder of this process that holds `bytes` as the file `name`.
class InputResources {
public:
    // The old folder is saved in the initialiser, before the switch below. The subfolder has to be
    // created before the input is written into it.
    InputResources(std::string_view bytes, const std::string& name) : before_(ResourceDirectory()) {
        fs::create_directories(WorkDir() / "resources");
        WriteInput(bytes, "resources/" + name);
        SetResourceDirectory(WorkDir() / "resources");
    }
    // Without this, later readers of the resource folder, such as the one collecting the real
    // scenes, would look in the fuzz folder.
    ~InputResources() { SetResourceDirectory(before_); }

private:
    fs::path before_;
};

void Tracks(std::string_view bytes) {
    InputResources resources(bytes, "tracks.json");
    RaceRequest request;
    request.track = "Coastline";
    ValidateRaceRequest(request);
}

void RacerNames(std::string_view bytes) {
    // Made before the world, so the input folder stays in place until the engine has been torn
    // down.
    InputResources resources(bytes, "RacerNames.txt");
    World world;
    auto* race = CreateGameObject("Race")->AddComponent<RaceManager>();
    race->LoadRacerNames();
    for (const std::string& name : race->opponentNamesList) race->ReplaceString(name, "(Clone)");
}

void Store(std::string_view bytes) {
    const fs::path dir = WorkDir() / "data";
    // Clears whatever an earlier input left in the folder, so the store opens with only this file
    // beside it.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / kStoreFileName;
    WriteInput(bytes, "data/" + std::string(kStoreFileName));
    auto store = KeyValueStore::Open(file);
    // Reads each key as all three types, whatever type it was saved as, to exercise the
    // conversions.
    for (const std::string& key : store->Keys()) {
        store->GetString(key);
        store->GetInt(key);
        store->GetFloat(key);
    }
    // Writes to a store that was loaded from the input, so the write path also runs on top of odd
    // contents.
    store->SetInt("Currency", 1);
}

}  // namespace

// The table is built on the first call and never changed, so pointers to its entries stay valid.
// Entries need a plain function taking only the bytes; the lambdas capture nothing, so they
// convert to one while supplying the file name.
const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"scene", Scene},
        {"scene_values", SceneValues},
        {"template", Template},
        {"input_timeline", Timeline},
        {"input_settings", InputSettingsFile},
        {"layers", Layers},
        {"terrain", [](std::string_view b) { Asset<TerrainData>(b, "fuzz.terrain"); }},
        {"mesh", [](std::string_view b) { Asset<Mesh>(b, "fuzz.mesh"); }},
        {"material", [](std::string_view b) { Asset<Material>(b, "fuzz.mat"); }},
        {"physic_material",
         [](std::string_view b) { Asset<PhysicMaterial>(b, "fuzz.physicmaterial"); }},
        {"tracks", Tracks},
        {"racer_names", RacerNames},
        {"build_list", BuildList},
        {"store", Store},
    };
    return targets;
}

const Target* FindTarget(std::string_view name) {
    for (const Target& t : Targets())
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace redline::fuzz

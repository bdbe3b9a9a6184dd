// Scene and template files: fields of every kind, references, templates with overrides, and
// refusal of broken files with messages that name the file, object and field.

#include <gmock/gmock.h>

#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/transform.h"
#include "platform/data/resources.h"
#include "platform/data/scene_loader.h"
#include "support/engine_fixture.h"
#include "support/recorder.h"

namespace redline::test {
namespace {

// Road is 0, and Dirt follows Grass to become 6. The gap shows that names map to the declared
// values and not to positions in the list.
REDLINE_ENUM(Surface, Road, Grass = 5, Dirt)

struct Gear {
    // A gear that leaves a key out keeps the default given here, as the second gear in the loading
    // test does with its marks.
    float ratio = 1;
    std::vector<int> marks;
    // A plain struct takes part in loading through this method alone; the visitor calls it for
    // each element of a list of gears.
    void Fields(FieldVisitor& v) {
        v("ratio", ratio);
        v("marks", marks);
    }
};

// One component with a field of each kind the loader handles. Defaults such as 0, false and Road
// differ from the values in the loading test, so a field that was skipped shows up as a failure.
class Everything : public Behaviour {
    REDLINE_COMPONENT(Everything)
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string title;
    Vector3 offset;
    Quaternion turn;
    Color tint;
    Surface surface = Surface::Road;
    std::vector<Gear> gears;
    Ref<Transform> target;
    Ref<Recorder> recorder;
    Ref<GameObject> prefab;
    std::shared_ptr<TextAsset> names;
    // The strings are the keys used in the files, and they also appear in error messages such as
    // "Everything.count". A field not visited here cannot be set from a file: its key is refused
    // with "no such field".
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("flag", flag);
        v("count", count);
        v("speed", speed);
        v("title", title);
        v("offset", offset);
        v("turn", turn);
        v("tint", tint);
        v("surface", surface);
        v("gears", gears);
        v("target", target);
        v("recorder", recorder);
        v("prefab", prefab);
        v("names", names);
    }
};

class SceneFileTest : public EngineTest {
protected:
    // Points resource lookups at the temporary folder, so that names such as "Bikes/Falcon" find
    // what Write() put there. The member dir is already built when this body runs.
    SceneFileTest() { SetResourceDirectory(dir.Path()); }
    // The resource directory outlives the fixture, so it is put back for later tests. This body
    // runs before dir is destroyed, so the setting does not point at a removed folder.
    ~SceneFileTest() override { SetResourceDirectory(REDLINE_RESOURCE_DIR); }
    // Creates the folders on the way to the file, and closes the file before returning, so a load
    // can follow at once.
    void Write(const std::string& relative, const std::string& text) {
        const auto file = dir.Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    TempDir dir;
};

// Files are written before the scene is loaded because its references name them, without their
// extension: "RacerNames" finds RacerNames.txt and "Bikes/Falcon" finds Bikes/Falcon.json.
TEST_F(SceneFileTest, EveryFieldKindLoads) {
    Write("RacerNames.txt", "Ada\nBo\n");
    Write("Bikes/Falcon.json", R"({"name": "Falcon", "components": [{"type": "Recorder"}]})");
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
        {"name": "Track", "layer": "IgnoreCollision", "tag": "Finish",
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
         "children": [{"name": "Node", "components": [{"type": "Recorder"}]}]},
        {"name": "Thing", "components": [{"type": "Everything", "fields": {
            "flag": true, "count": 7, "speed": 2.5, "title": "Redline", "offset": [1, 0, -1],
            "turn": [0, 180, 0], "tint": "#ff000080", "surface": "Dirt",
            "gears": [{"ratio": 3.2, "marks": [1, 2]}, {"ratio": 1.1}],
            "target": {"ref": "Track/Node"}, "recorder": {"ref": "Track/Node"},
            "prefab": {"template": "Bikes/Falcon"}, "names": {"asset": "RacerNames"}}}]}
    ]})"));
    auto* e = Find<Everything>();
    // Stops the test here on null, as the lines below dereference the pointer.
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, 7);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_EQ(e->title, "Redline");
    EXPECT_EQ(e->offset, (Vector3{1, 0, -1}));
    // The file gives rotations as three angles in degrees, and the field holds a quaternion, so
    // the check converts back and allows a small error.
    EXPECT_NEAR(e->turn.EulerAngles().y, 180, 1e-3);
    // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(e->tint.a, 128 / 255.0f, 1e-3);
    EXPECT_EQ(e->surface, Surface::Dirt);
    EXPECT_EQ(static_cast<int>(e->surface), 6);
    ASSERT_EQ(e->gears.size(), 2u);
    EXPECT_FLOAT_EQ(e->gears[0].ratio, 3.2f);
    EXPECT_THAT(e->gears[0].marks, ::testing::ElementsAre(1, 2));
    // The reference is a path from a root object down through its children. The field's type picks
    // what is taken from the object found: its transform here, its Recorder on the next line.
    EXPECT_EQ(e->target->Name(), "Node");
    EXPECT_EQ(e->recorder.Get(), FindByName("Track/Node")->GetComponent<Recorder>());
    ASSERT_TRUE(e->prefab);
    // The field refers to the template itself, not to a copy placed in the scene.
    EXPECT_EQ(e->prefab->Name(), "Falcon");
    EXPECT_FALSE(e->prefab->ActiveInHierarchy()) << "a template is never alive";
    ASSERT_TRUE(e->names);
    EXPECT_EQ(e->names->Text(), "Ada\nBo\n");

    GameObject* track = FindByName("Track");
    EXPECT_EQ(track->Layer(), LayerTable::kIgnoreCollision);
    EXPECT_EQ(track->Tag(), "Finish");
    EXPECT_NEAR(track->GetTransform().EulerAngles().y, 90, 1e-3);
    EXPECT_EQ(track->GetTransform().LocalScale(), (Vector3{2, 2, 2}));
}

// Each case breaks one thing and gives the whole message expected: file, path of the object, then
// component and field. A nested object is named by its full path, as in "Root/Thing", and a list
// element by its index, as in "gears[0].ratio".
TEST_F(SceneFileTest, BrokenScenesAreRefusedWholeWithFileObjectAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "Root", "children": [{"name": "Thing", "components": [
            {"type": "Everything", "fields": {"count": "seven"}}]}]}]})",
         "Bad.json: Root/Thing: Everything.count: expected integer, found text"},
        {R"({"objects": [{"name": "Thing", "components": [{"type": "Everything", "fields": {"speeed": 1}}]}]})",
         "Bad.json: Thing: Everything.speeed: no such field"},
        {R"({"objects": [{"name": "Thing", "components": [{"type": "Everything", "fields": {"surface": "Ice"}}]}]})",
         "Bad.json: Thing: Everything.surface: no enumeration value named \"Ice\""},
        {R"({"objects": [{"name": "Thing", "components": [{"type": "Everything", "fields": {"gears": [{"ratio": true}]}}]}]})",
         "Bad.json: Thing: Everything.gears[0].ratio: expected number, found true/false"},
        {R"({"objects": [{"name": "Thing", "components": [{"type": "Everything", "fields": {"target": {"ref": "Nowhere"}}}]}]})",
         "Bad.json: Thing: Everything.target: no object at \"Nowhere\""},
        {R"({"objects": [{"name": "Thing", "components": [{"type": "Everything", "fields": {"recorder": {"ref": "Thing"}}}]}]})",
         "Bad.json: Thing: Everything.recorder: \"Thing\" has no Recorder"},
        {R"({"objects": [{"name": "Thing", "components": [{"type": "Warp"}]}]})",
         "Bad.json: Thing: components[0]: unknown component type \"Warp\""},
        {R"({"objects": [{"name": "Thing", "layer": "Lava"}]})", "Bad.json: Thing: layer: no such layer: \"Lava\""},
        // Numbers beyond what the field holds are refused, never cut down or wrapped.
        {R"({"objects": [{"name": "Thing", "components": [{"type": "Everything", "fields": {"count": 3000000000}}]}]})",
         "Bad.json: Thing: Everything.count: 3000000000 is not a whole number from -2147483648 to 2147483647"},
        {R"({"objects": [{"name": "Thing", "components": [{"type": "Everything", "fields": {"surface": 22222222222222222221}}]}]})",
         "Bad.json: Thing: Everything.surface: 2.222222222222222e+19 is not a whole number from "
         "-9223372036854775808 to 9223372036854775807"},
        {R"({"objects": [{"name": "Thing", "components": [{"type": "Everything", "fields": {"speed": 1e39}}]}]})",
         "Bad.json: Thing: Everything.speed: 1e+39 is too large for a float"},
        {R"({"objects": [{"name": "Thing", "components": [{"type": "Everything", "fields": {"offset": [1e39, 0, 0]}}]}]})",
         "Bad.json: Thing: Everything.offset: expected [x, y, z], found list"},
        {R"({"objects": [{"name": "Thing", "template": "Missing/Bike"}]})",
         "Bad.json: Thing: template: no such template: Missing/Bike"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        const auto errors = RefuseSceneText(c.json);
        // Ends the test if no error came back, because front() on an empty list is undefined.
        ASSERT_FALSE(errors.empty());
        // Compared for equality, not as a part, so a change to a message's wording must be made in
        // this table too.
        EXPECT_EQ(errors.front().Text(), c.expected);
    }
    // Nothing of the refused scenes was built into the running one.
    EXPECT_EQ(FindByName("Thing"), nullptr);
    EXPECT_EQ(Find<Everything>(true), nullptr);
}

// Two instances of one template are loaded side by side, one with overrides and one without, so
// that anything leaking between them or back into the template is seen.
TEST_F(SceneFileTest, TemplateInstancesTakeOverridesAndResolveTheirOwnReferences) {
    // The path "Body/Wheel" has no root name in front: inside a template, references start at the
    // template's own root, whatever the instance is called.
    Write("Bikes/Racer.json", R"({"name": "Racer", "tag": "Opponent",
        "components": [{"type": "Everything", "fields": {"count": 1, "speed": 3, "target": {"ref": "Body/Wheel"}}}],
        "children": [{"name": "Body", "children": [{"name": "Wheel"}]}]})");
    // Components are matched to the template's by type and children by name. A match is changed in
    // place; one with no match, like Recorder and Rider, is added.
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
        {"name": "Player", "template": "Bikes/Racer", "tag": "Player", "transform": {"position": [0, 1, 0]},
         "components": [{"type": "Everything", "fields": {"count": 2}}, {"type": "Recorder"}],
         "children": [{"name": "Body", "transform": {"position": [0, 0.5, 0]}}, {"name": "Rider"}]},
        {"name": "Other", "template": "Bikes/Racer"}
    ]})"));
    GameObject* player = FindByName("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Tag(), "Player");
    auto* e = player->GetComponent<Everything>();
    EXPECT_EQ(e->count, 2);
    // The override names count alone, so speed keeps the template's 3.
    EXPECT_FLOAT_EQ(e->speed, 3);
    EXPECT_NE(player->GetComponent<Recorder>(), nullptr);
    // Body was merged with the template's Body and Rider was added; had Body been added as well,
    // there would be 3.
    EXPECT_EQ(player->GetTransform().ChildCount(), 2);
    // Player stands at y = 1 and the override puts Body 0.5 above it, so 1.5 in the world.
    EXPECT_NEAR(player->GetTransform().Find("Body")->Position().y, 1.5f, 1e-5f);
    // Each instance must point at its own wheel. Checking both instances catches a reference that
    // still leads to the template or to the other one.
    EXPECT_EQ(e->target.Get(), player->GetTransform().Find("Body/Wheel"));
    GameObject* other = FindByName("Other");
    EXPECT_EQ(other->GetComponent<Everything>()->target.Get(), other->GetTransform().Find("Body/Wheel"));
    EXPECT_EQ(other->Tag(), "Opponent");

    // Loads the template again after the instances were made; its count must still be 1, not
    // Player's 2.
    GameObject* loaded = Resources::Load<GameObject>("Bikes/Racer");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetComponent<Everything>()->count, 1) << "overrides never reach the template";
}

TEST_F(SceneFileTest, ResourcePathsStayInsideTheResourceFolder) {
    // The file really exists next to the resource folder, so a null result comes from the refused
    // path and not from a missing file.
    Write("../outside.txt", "secret");
    LogCapture log;
    EXPECT_EQ(Resources::Load<TextAsset>("../outside"), nullptr);
    // An absolute path would replace the folder when joined to it with std::filesystem, so it
    // needs its own check beside the ".." case.
    EXPECT_EQ(Resources::Load<TextAsset>("/etc/hostname"), nullptr);
    EXPECT_TRUE(log.ContainsPart("no such resource"));
}

}  // namespace
}  // namespace redline::test

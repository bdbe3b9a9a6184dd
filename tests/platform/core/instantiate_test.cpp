// Instantiate: deep copies with reference remapping, names and life cycle.

#include <gmock/gmock.h>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "support/engine_fixture.h"
#include "support/recorder.h"

namespace redline::test {
namespace {

using ::testing::ElementsAre;

/// A record with references inside a list, to check remapping reaches nested fields.
struct Slot {
    Ref<Transform> point;
    float weight = 0;
    // Instantiate learns about the members through this visitor, so a reference left out here
    // would be neither copied nor remapped.
    void Fields(FieldVisitor& v) {
        v("point", point);
        v("weight", weight);
    }
};

// Holds one reference of each kind that copying must tell apart: to a child in the copied tree, to
// an object outside it, to the component itself, and to both sorts inside a list.
class Holder : public Behaviour {
    REDLINE_COMPONENT(Holder)
    Ref<Transform> inside;
    Ref<GameObject> outside;
    Ref<Holder> self;
    std::vector<Slot> slots;
    int notCopied = 0;  // not a designer field
    void Fields(FieldVisitor& v) override {
        // The base class visits its own fields first; without this call they would be missing from
        // the copy.
        Behaviour::Fields(v);
        v("inside", inside);
        v("outside", outside);
        v("self", self);
        v("slots", slots);
    }
};

class InstantiateTest : public EngineTest {};

TEST_F(InstantiateTest, CopiesRemapReferencesInsideTheTreeAndKeepThoseOutside) {
    GameObject* world = CreateGameObject("World");
    GameObject* bike = CreateGameObject("Bike");
    GameObject* wheel = CreateGameObject("Wheel", &bike->GetTransform());
    wheel->GetTransform().SetLocalPosition({0, 0.3f, 0.7f});
    wheel->SetTag("Wheel");
    auto* h = bike->AddComponent<Holder>();
    h->inside = &wheel->GetTransform();
    h->outside = world;
    h->self = h;
    // The first slot points into the bike's tree and must be redirected to the copied wheel; the
    // second points outside and must stay on the original world object.
    h->slots = {{&wheel->GetTransform(), 2.5f}, {&world->GetTransform(), 1}};
    h->notCopied = 7;

    // Position and rotation apply to the root of the copy. The wheel keeps its local offset and
    // moves along with its new parent.
    GameObject* copy = Instantiate(*bike, Vector3{10, 0, 0}, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(copy->Name(), "Bike(Clone)");
    ASSERT_EQ(copy->GetTransform().ChildCount(), 1);
    Transform* copiedWheel = copy->GetTransform().GetChild(0);
    EXPECT_EQ(copiedWheel->Name(), "Wheel");
    EXPECT_EQ(copiedWheel->Tag(), "Wheel");

    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    // Pointer identity matters here: the original wheel has the same name and tag, so comparing
    // those would not reveal a reference that was left unmapped.
    EXPECT_EQ(ch->inside.Get(), copiedWheel);
    EXPECT_EQ(ch->outside.Get(), world);
    EXPECT_EQ(ch->self.Get(), ch);
    ASSERT_EQ(ch->slots.size(), 2u);
    EXPECT_EQ(ch->slots[0].point.Get(), copiedWheel);
    EXPECT_FLOAT_EQ(ch->slots[0].weight, 2.5f);
    EXPECT_EQ(ch->slots[1].point.Get(), &world->GetTransform());
    // The copy is a newly built component, so a member that Fields does not visit keeps its
    // initial value 0 instead of the original's 7.
    EXPECT_EQ(ch->notCopied, 0);

    // Yawed 90 degrees at x = 10: the wheel's local forward offset now points along +X.
    const Vector3 p = copiedWheel->Position();
    // The local offset (0, 0.3, 0.7) turned by 90 degrees becomes (0.7, 0.3, 0), and adding the
    // root's x of 10 gives (10.7, 0.3, 0).
    EXPECT_NEAR(p.x, 10.7f, 1e-4f);
    EXPECT_NEAR(p.y, 0.3f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
}

TEST_F(InstantiateTest, TheCopyComesToLifeInTreeOrderAndTheOriginalIsUntouched) {
    GameObject* original = CreateGameObject("T");
    original->AddComponent<Recorder>()->label = "root";
    CreateGameObject("K", &original->GetTransform())->AddComponent<Recorder>()->label = "kid";
    // Building the originals also writes to the journal, so it is emptied here to leave only what
    // the copy causes. The parent created next has no Recorder and adds nothing.
    Journal().clear();
    GameObject* parent = CreateGameObject("Parent");
    parent->GetTransform().SetPosition({0, 5, 0});
    GameObject* copy = Instantiate(*original, &parent->GetTransform());
    // The root is both created and enabled before the child is created. All four calls happen
    // inside Instantiate, since no frame has run.
    EXPECT_THAT(Journal(), ElementsAre("root.OnCreate", "root.OnEnable", "kid.OnCreate", "kid.OnEnable"));
    EXPECT_EQ(copy->GetTransform().Parent(), &parent->GetTransform());
    // The original was never moved from the origin, so the height of 5 comes entirely from the new
    // parent.
    EXPECT_NEAR(copy->GetTransform().Position().y, 5.0f, 1e-5f);
    EXPECT_EQ(original->Name(), "T");
    EXPECT_EQ(original->GetTransform().ChildCount(), 1);
}

TEST_F(InstantiateTest, AnInactiveOriginalGivesAnInactiveCopy) {
    GameObject* original = CreateGameObject("Off");
    original->AddComponent<Recorder>();
    // The recorder is added while the object is still active, so its own entries and those of
    // switching it off have to be cleared before the copy is made.
    original->SetActive(false);
    Journal().clear();
    GameObject* copy = Instantiate(*original);
    EXPECT_FALSE(copy->ActiveSelf());
    // A copy that starts inactive gets not even OnCreate, so a component's set-up in that callback
    // cannot be counted on for such a copy.
    EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace redline::test

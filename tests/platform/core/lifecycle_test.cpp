// Hook order and life cycle of objects and components, driven through the engine loop.

#include <gmock/gmock.h>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"
#include "support/recorder.h"

namespace redline::test {
namespace {

using ::testing::ElementsAre;

// Checks the exact order in which components receive their hooks, from creation through start and
// frames to destruction. Recorder components write "label.Hook" lines into the shared Journal(),
// the tests move the engine on with Tick or Simulate, and the journal is then compared entry by
// entry. Tests that care about only one stage clear the journal just before it, so a new hook call
// anywhere after that point breaks the comparison. Handles and lookups are checked beside the
// journal, since an object can be dead while its memory is still there.
class LifecycleTest : public EngineTest {
protected:
    // The base fixture is built first, so this drops whatever was journaled up to then; a leftover
    // entry would break the full-list comparisons.
    LifecycleTest() { Journal().clear(); }
};

TEST_F(LifecycleTest, SceneLoadCreatesObjectByObjectInFileOrderThenStartsBeforeTheFirstFrame) {
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder"}, {"type": "Recorder", "fields": {"label": "A2"}}],
         "children": [{"name": "A_child", "components": [{"type": "Recorder"}]}]},
        {"name": "B", "components": [{"type": "Recorder", "fields": {"recordFrames": true}}]}
    ]})"));
    // The order is depth first: both of A's components, then A's child, then B. Each component
    // gets OnCreate and OnEnable as a pair before the next one is touched.
    EXPECT_THAT(Journal(), ElementsAre("A.OnCreate", "A.OnEnable", "A2.OnCreate", "A2.OnEnable",
                                       "A_child.OnCreate", "A_child.OnEnable", "B.OnCreate",
                                       "B.OnEnable"));
    Journal().clear();
    Tick(1, 0.02f);  // exactly one physics step
    // Only B sets recordFrames, so only B logs the per-frame hooks. The physics step comes before
    // OnFrame, and every OnStart comes before both.
    EXPECT_THAT(Journal(), ElementsAre("A.OnStart", "A2.OnStart", "A_child.OnStart", "B.OnStart",
                                       "B.OnPhysicsStep", "B.OnFrame", "B.OnLateFrame"));
}

/// Makes an object with a Recorder from its OnStart, once.
class Spawner : public Behaviour {
    REDLINE_COMPONENT(Spawner)
    void OnStart() override {
        Journal().push_back("Spawner.OnStart");
        GameObject* made = CreateGameObject("Spawned");
        // The flag is set after AddComponent has returned, by which time OnCreate and OnEnable
        // have already run; it still arrives before the first frame hooks.
        made->AddComponent<Recorder>()->recordFrames = true;
        Journal().push_back("Spawner.made");
    }
};

TEST_F(LifecycleTest, ObjectMadeDuringOnStartComesToLifeAtOnceAndStartsBeforeTheFrame) {
    CreateGameObject("S")->AddComponent<Spawner>();
    Tick(1, 0.01f);  // no physics step this frame
    // The new object's create and enable entries sit between the two Spawner entries, so they ran
    // inside AddComponent. Its OnStart has to wait until the Spawner's OnStart has returned, but
    // still runs in the same frame.
    EXPECT_THAT(Journal(), ElementsAre("Spawner.OnStart", "Spawned.OnCreate", "Spawned.OnEnable",
                                       "Spawner.made", "Spawned.OnStart", "Spawned.OnFrame",
                                       "Spawned.OnLateFrame"));
}

TEST_F(LifecycleTest, EnableAndDisableFollowActivationAndTheEnabledFlag) {
    GameObject* parent = CreateGameObject("P");
    GameObject* child = CreateGameObject("C", &parent->GetTransform());
    auto* r = child->AddComponent<Recorder>();
    r->recordFrames = true;
    // Gets create, enable and start out of the way, so that the journal cleared next holds only
    // the effects of the switches below.
    Tick();
    Journal().clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    Tick();  // an inactive object gets no frame hooks
    r->SetEnabled(false);  // already inactive: no hook
    parent->SetActive(true);  // still disabled: no hook
    r->SetEnabled(true);
    // Four switches give two entries: a hook fires only when the combined state of active
    // hierarchy and enabled flag changes.
    EXPECT_THAT(Journal(), ElementsAre("C.OnDisable", "C.OnEnable"));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectIsCreatedOnFirstActivationAndStartedOnlyWhenEnabled) {
    GameObject* o = CreateGameObject("X");
    // Must come before AddComponent, which on an active object would run OnCreate at once.
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->SetEnabled(false);
    Tick();
    EXPECT_TRUE(Journal().empty());
    o->SetActive(true);
    Tick();
    // Activation brings OnCreate even for a disabled component, while OnEnable and OnStart are
    // held back until the flag is set.
    EXPECT_THAT(Journal(), ElementsAre("X.OnCreate"));
    r->SetEnabled(true);
    Tick();
    EXPECT_THAT(Journal(), ElementsAre("X.OnCreate", "X.OnEnable", "X.OnStart"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    GameObject* o = CreateGameObject("D");
    // The child's Recorder is added before the parent's, yet the parent's is torn down first
    // below: teardown follows the hierarchy, not the order of creation.
    CreateGameObject("Kid", &o->GetTransform())->AddComponent<Recorder>();
    auto* r = o->AddComponent<Recorder>();
    Ref<GameObject> handle = o;
    Ref<Recorder> component = r;
    Tick();
    Journal().clear();

    Destroy(o);
    EXPECT_TRUE(handle);  // still there until the frame ends
    // Between Destroy and the end of the frame the handle still resolves although the object
    // already counts as dead, so a set handle alone does not prove that an object is alive.
    EXPECT_FALSE(o->IsAlive());
    Tick();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(component);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_THAT(Journal(), ElementsAre("D.OnDisable", "D.OnDestroy", "Kid.OnDisable", "Kid.OnDestroy"));
    EXPECT_EQ(FindByName("D"), nullptr);
}

class Marker : public Behaviour {
    REDLINE_COMPONENT(Marker)
};

// GetComponent remembers its answers per object: a component that comes or goes (even one asked
// for and missed before) is answered at once, and a base type finds the first live component.
TEST_F(LifecycleTest, GetComponentFollowsComponentsComingAndGoing) {
    GameObject* o = CreateGameObject("G");
    auto* first = o->AddComponent<Recorder>();
    EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(o->GetComponent<Behaviour>(), first);
    auto* marker = o->AddComponent<Marker>();
    EXPECT_EQ(o->GetComponent<Marker>(), marker);
    EXPECT_EQ(o->GetComponent<Behaviour>(), first);

    Destroy(first);
    Tick();
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(o->GetComponent<Behaviour>(), marker);
    auto* second = o->AddComponent<Recorder>();
    EXPECT_EQ(o->GetComponent<Recorder>(), second);
    DestroyNow(marker);
    EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(o->GetComponent<Behaviour>(), second);
}

// Contact hooks go to an object's behaviours, told apart from its plain components without a cast.
TEST_F(LifecycleTest, OnlyBehavioursAnswerAsBehaviours) {
    GameObject* o = CreateGameObject("B");
    auto* recorder = o->AddComponent<Recorder>();
    auto* marker = o->AddComponent<Marker>();
    Component& transform = o->GetTransform();
    EXPECT_EQ(transform.AsBehaviour(), nullptr);
    EXPECT_EQ(static_cast<Component*>(recorder)->AsBehaviour(), recorder);
    EXPECT_EQ(static_cast<Component*>(marker)->AsBehaviour(), marker);
}

/// Acts after the frame only; its other per-frame hooks are the empty defaults.
class LateOnly : public Behaviour {
    REDLINE_COMPONENT(LateOnly)
    void OnLateFrame() override { Journal().push_back(GetGameObject().Name() + ".OnLateFrame"); }
};

// The engine stops calling a behaviour's empty default hooks, which must change nothing of what
// runs, nor its order, from the first frame on; a behaviour with no hooks at all still counts.
TEST_F(LifecycleTest, BehavioursWithEmptyHooksLeaveNoGapsInTheOrder) {
    auto frames = [](GameObject* o) { o->AddComponent<Recorder>()->recordFrames = true; };
    frames(CreateGameObject("A"));
    CreateGameObject("B")->AddComponent<LateOnly>();
    GameObject* idle = CreateGameObject("Idle");
    idle->AddComponent<Marker>();
    frames(CreateGameObject("C"));
    const size_t behaviours = Engine::Current().BehaviourCount();
    Tick(1, 0.02f);
    Journal().clear();
    for (int frame = 0; frame < 3; ++frame) {
        Tick(1, 0.02f);
        EXPECT_THAT(Journal(), ElementsAre("A.OnPhysicsStep", "C.OnPhysicsStep", "A.OnFrame",
                                           "C.OnFrame", "A.OnLateFrame", "B.OnLateFrame",
                                           "C.OnLateFrame"))
            << "frame " << frame;
        Journal().clear();
    }
    Destroy(idle);
    Tick();
    EXPECT_EQ(Engine::Current().BehaviourCount(), behaviours - 1);
}

/// Services that ask for each other, the first one also while it is destroyed (after the second).
struct FirstService : EngineService {
    explicit FirstService(Engine& e) : engine(e) {}
    ~FirstService() override;
    Engine& engine;
    static inline bool sawSecondWhileGoing = true;
};
struct SecondService : EngineService {
    explicit SecondService(Engine&) {}
};
FirstService::~FirstService() { sawSecondWhileGoing = engine.FindService<SecondService>() != nullptr; }

// Services found by type are remembered: asked for before they exist, found once made, by their
// own type or a base, and forgotten as they go (services go in the reverse of their making).
TEST(EngineServices, AreFoundByTypeFromWhenTheyAreMadeUntilTheyGo) {
    auto made = std::make_unique<Engine>();
    Engine& e = *made;
    EXPECT_EQ(e.FindService<SecondService>(), nullptr);
    FirstService& first = e.Service<FirstService>();
    SecondService& second = e.Service<SecondService>();
    EXPECT_EQ(e.FindService<SecondService>(), &second);
    EXPECT_EQ(&e.Service<SecondService>(), &second);
    EXPECT_EQ(e.FindService<FirstService>(), &first);
    EXPECT_EQ(e.FindService<EngineService>(), &first) << "the first made of a base type";
    made.reset();
    EXPECT_FALSE(FirstService::sawSecondWhileGoing);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsInGameTimeAndDestroyNowFreesAtOnce) {
    GameObject* later = CreateGameObject("Later");
    Ref<GameObject> laterRef = later;
    Destroy(later, 0.5f);
    Simulate(0.4);
    EXPECT_TRUE(laterRef);
    Time::SetScale(0);
    Simulate(1.0);
    EXPECT_TRUE(laterRef) << "a paused game does not run down the delay";
    Time::SetScale(1);
    // Game time run so far is 0.4 s, as the paused second adds nothing; 0.2 s more makes 0.6 s and
    // passes the 0.5 s delay.
    Simulate(0.2);
    EXPECT_FALSE(laterRef);

    GameObject* now = CreateGameObject("Now");
    Ref<Recorder> r = now->AddComponent<Recorder>();
    DestroyNow(r.Get());
    EXPECT_FALSE(r);
    // Destroying one component leaves its object and the other components in place.
    EXPECT_NE(now->GetComponent<Transform>(), nullptr);
    DestroyNow(now);
    EXPECT_EQ(FindByName("Now"), nullptr);
}

TEST_F(LifecycleTest, FindingByTypeTagAndNameWalksTheHierarchyInOrderAndSkipsInactiveObjects) {
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
        {"name": "First", "components": [{"type": "Recorder", "fields": {"label": "1"}}],
         "children": [{"name": "Deep", "tag": "Player", "components": [{"type": "Recorder", "fields": {"label": "2"}}]}]},
        {"name": "Off", "active": false, "tag": "Player", "components": [{"type": "Recorder", "fields": {"label": "off"}}]},
        {"name": "Last", "components": [{"type": "Recorder", "fields": {"label": "3"}}]}
    ]})"));
    std::vector<std::string> labels;
    for (Recorder* r : FindAll<Recorder>()) labels.push_back(r->label);
    // "2" comes before "3" because a child is visited before its parent's next sibling. The
    // inactive "off" is left out unless true is passed, which gives the four below.
    EXPECT_THAT(labels, ElementsAre("1", "2", "3"));
    EXPECT_EQ(FindAll<Recorder>(true).size(), 4u);
    EXPECT_EQ(Find<Recorder>()->label, "1");
    // "Off" carries the same tag but is inactive, so Deep is the single match.
    EXPECT_EQ(FindWithTag("Player")->Name(), "Deep");
    EXPECT_EQ(FindAllWithTag("Player").size(), 1u);
    EXPECT_EQ(FindByName("First/Deep")->Name(), "Deep");
    EXPECT_EQ(FindByName("Off"), nullptr);
}

TEST_F(LifecycleTest, SurvivingObjectsOutliveASceneChange) {
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Keeper", "components": [{"type": "Recorder"}]},
                                               {"name": "Local", "components": [{"type": "Recorder"}]}]})"));
    DontDestroyOnLoad(FindByName("Keeper"));
    Journal().clear();
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Next", "components": [{"type": "Recorder"}]}]})",
                              "Second"));
    // The old scene is torn down before the new one is created. Keeper has no entry at all: it is
    // neither disabled nor created again by the change.
    EXPECT_THAT(Journal(), ElementsAre("Local.OnDisable", "Local.OnDestroy", "Next.OnCreate",
                                       "Next.OnEnable"));
    EXPECT_NE(FindByName("Keeper"), nullptr);
    EXPECT_EQ(engine->ActiveScene().Name(), "Second");
}

}  // namespace
}  // namespace redline::test

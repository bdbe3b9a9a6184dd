// Triggers, collisions and the layer table.

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <random>

#include "physics_fixture.h"
#include "platform/core/layers.h"
#include "platform/core/transform.h"
#include "platform/data/asset.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"

namespace redline::test {
namespace {

using ::testing::ElementsAre;

class ContactsTest : public PhysicsTest {};

// What a fresh manifold of Bullet's keeps for a pair after one step of its contact algorithms:
// whether it has points, and the deepest one.
struct BulletContact {
    bool any = false;
    btScalar deepest = BT_LARGE_FLOAT;
    btScalar threshold = 0;
};

BulletContact BulletMeets(btCollisionDispatcher& dispatcher, btCollisionObject& body,
                          btCollisionObject& trigger) {
    const btCollisionObjectWrapper a(nullptr, body.getCollisionShape(), &body,
                                     body.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper b(nullptr, trigger.getCollisionShape(), &trigger,
                                     trigger.getWorldTransform(), -1, -1);
    btPersistentManifold* manifold = dispatcher.getNewManifold(&body, &trigger);
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&a, &b, manifold, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&a, &b);
    result.setPersistentManifold(manifold);
    algorithm->processCollision(&a, &b, btDispatcherInfo(), &result);
    // Some algorithms keep a manifold of their own.
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    if (manifolds.findLinearSearch(manifold) == manifolds.size()) manifolds.push_back(manifold);
    BulletContact contact;
    contact.threshold = manifold->getContactBreakingThreshold();
    for (int m = 0; m < manifolds.size(); ++m)
        for (int p = 0; p < manifolds[m]->getNumContacts(); ++p) {
            contact.any = true;
            contact.deepest = std::min(contact.deepest, manifolds[m]->getContactPoint(p).getDistance());
        }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    dispatcher.releaseManifold(manifold);
    return contact;
}

// A capsule's true distance to a box or a sphere, as Bullet shapes them (a box's edges rounded by
// its margin), from points along the capsule's axis, to a millimetre.
btScalar CapsuleGap(const btCapsuleShape& capsule, const btTransform& pose,
                    const btConvexShape& volume, const btTransform& volumePose) {
    btScalar closest = BT_LARGE_FLOAT;
    for (int k = 0; k <= 2000; ++k) {
        btVector3 onAxis(0, 0, 0);
        onAxis[capsule.getUpAxis()] = capsule.getHalfHeight() * (k / 1000.0f - 1);
        const btVector3 point = volumePose.invXform(pose * onAxis);
        btVector3 nearest(0, 0, 0);
        if (volume.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btVector3 core = static_cast<const btBoxShape&>(volume).getHalfExtentsWithoutMargin();
            nearest = point;
            nearest.setMax(-core);
            nearest.setMin(core);
        }
        closest = std::min(closest, (point - nearest).length());
    }
    return closest - capsule.getRadius() - volume.getMargin();
}

// Triggers are tested for overlap without Bullet's contact points; what they find must be what
// Bullet's contacts of the pair would say: inside where Bullet makes a point below zero, near
// where it makes one within its breaking threshold, away where it makes none. Bullet's box-box
// and sphere tests make points only where shapes overlap, so near without a point is fine there.
// Bullet's GJK now and then misses a capsule's overlap with a large box by centimetres; for the
// capsule the truth is measured instead. Shapes as a race has them: a motorbike's capsule and box,
// a ball; box triggers (answered from bounds, or exactly at their faces) and a sphere trigger.
TEST(TriggerNearnessTest, AgreesWithBulletsContactPoints) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);

    btBoxShape gate(btVector3(2.5f, 1.5f, 0.25f)), zone(btVector3(6, 2, 9));
    btSphereShape ball(1.5f);
    btCapsuleShapeZ capsule(0.25f, 2.04f - 0.5f);
    btBoxShape box(btVector3(0.18f, 0.31f, 0.55f));
    btSphereShape pebble(0.3f);
    const btConvexShape* volumes[] = {&gate, &zone, &ball};
    const btConvexShape* parts[] = {&capsule, &box, &pebble};

    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    const auto rotation = [&] {
        btQuaternion q(unit(random), unit(random), unit(random), unit(random));
        return q.length2() > 1e-4f ? q.normalized() : btQuaternion::getIdentity();
    };
    int seen[3] = {0, 0, 0}, disagreements = 0;
    for (const btConvexShape* volume : volumes) {
        btVector3 lo, hi;
        volume->getAabb(btTransform::getIdentity(), lo, hi);
        for (const btConvexShape* part : parts) {
            for (int i = 0; i < 3000; ++i) {
                btCollisionObject trigger, body;
                trigger.setCollisionShape(const_cast<btConvexShape*>(volume));
                body.setCollisionShape(const_cast<btConvexShape*>(part));
                trigger.setWorldTransform(btTransform(
                    rotation(), btVector3(unit(random), unit(random), unit(random))));
                // Anywhere in and around the trigger, or (every other pose) across one of its
                // faces, where the answers are close; some parts square with the trigger, where
                // their bounds are tight.
                btVector3 spot(unit(random) * (hi.x() + 1.2f), unit(random) * (hi.y() + 1.2f),
                               unit(random) * (hi.z() + 1.2f));
                if (i % 2) {
                    const int axis = i / 2 % 3;
                    spot[axis] = (unit(random) < 0 ? -1 : 1) * (hi[axis] + 0.7f * unit(random));
                }
                const btQuaternion turn =
                    i % 4 == 3 ? trigger.getWorldTransform().getRotation() : rotation();
                body.setWorldTransform(btTransform(turn, trigger.getWorldTransform() * spot));

                BulletContact bullet = BulletMeets(dispatcher, body, trigger);
                if (part == &capsule) {
                    const btScalar gap = CapsuleGap(capsule, body.getWorldTransform(), *volume,
                                                    trigger.getWorldTransform());
                    bullet.any = gap <= bullet.threshold;
                    bullet.deepest = gap;
                }
                const Nearness ours = TriggerNearness(*volume, trigger.getWorldTransform(), *part,
                                                      body.getWorldTransform(), bullet.threshold);
                // Within a couple of millimetres of a boundary, the methods may differ.
                if (std::abs(bullet.deepest) < 0.002f ||
                    std::abs(bullet.deepest - bullet.threshold) < 0.002f)
                    continue;
                ++seen[static_cast<int>(ours)];
                if ((ours == Nearness::Inside) != (bullet.any && bullet.deepest < 0) ||
                    (ours == Nearness::Away && bullet.any))
                    ++disagreements;
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
    for (int count : seen) EXPECT_GT(count, 100);
}

TEST_F(ContactsTest, TriggerReportsEnterStayAndExitOnceEachToBothSides) {
    // A two-part ball flies through a trigger box, to the behaviours of both objects.
    ASSERT_TRUE(LoadSceneText(Scene({
        R"({"name": "Gate", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 4, 4]}},
            {"type": "ContactLog"}]})",
        R"({"name": "Ball", "transform": {"position": [-3, 0, 0]}, "components": [
            {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "ContactLog"}],
            "children": [{"name": "BallShape", "components": [{"type": "SphereCollider", "fields": {"radius": 0.25}}]},
                         {"name": "BallTail", "transform": {"position": [-0.6, 0, 0]}, "components": [{"type": "SphereCollider", "fields": {"radius": 0.25}}]},
                         {"name": "BallAura", "components": [{"type": "SphereCollider", "fields": {"radius": 1, "isTrigger": true}}]}]})"})));
    Body("Ball")->SetVelocity({5, 0, 0});
    Steps(100);  // 2 s: through and well out
    EXPECT_EQ(ContactLog::Count("Gate.TriggerEnter:BallShape"), 1);
    EXPECT_EQ(ContactLog::Count("Gate.TriggerExit:BallShape"), 1);
    EXPECT_EQ(ContactLog::Count("Ball.TriggerEnter:Gate"), 1);  // to the body's object
    // The aura, a trigger riding on the ball, meets the gate's box: triggers do not meet triggers.
    EXPECT_EQ(ContactLog::Count("Gate.TriggerEnter:BallAura"), 0);
    EXPECT_EQ(ContactLog::Count("Ball.TriggerExit:Gate"), 1);
    // The body meets the gate once though two of its colliders pass: 2.1 m of overlap at 5 m/s
    // is 0.42 s, about 21 steps, with enter first and exit last. Its own aura never meets it.
    const int stays = ContactLog::Count("Gate.TriggerStay:BallShape");
    EXPECT_GE(stays, 18);
    EXPECT_LE(stays, 23);
    for (const auto& l : ContactLog::Lines()) {
        EXPECT_EQ(l.find("BallTail"), std::string::npos) << l;
        EXPECT_EQ(l.find("Ball.Trigger") == 0 && l.find(":Ball") != std::string::npos, false) << l;
    }
    EXPECT_EQ(ContactLog::Count("Ball.TriggerStay:Gate"), stays);
    std::vector<std::string> gate;
    for (const auto& l : ContactLog::Lines())
        if (l.starts_with("Gate.")) gate.push_back(l);
    EXPECT_EQ(gate.front(), "Gate.TriggerEnter:BallShape");
    EXPECT_EQ(gate.back(), "Gate.TriggerExit:BallShape");
    // A trigger does not stop anything.
    EXPECT_NEAR(Body("Ball")->Velocity().x, 5.0f, 1e-4f);
}

TEST_F(ContactsTest, TriggerRidingOnABodyReportsToTheBodysObject) {
    // A cart with a sensor box in front of it rolls up to a wall: the sensor sees the wall first.
    ASSERT_TRUE(LoadSceneText(Scene({
        R"({"name": "Wall", "transform": {"position": [5, 0, 0]}, "components": [{"type": "BoxCollider", "fields": {"size": [1, 4, 4]}},
            {"type": "ContactLog"}]})",
        R"({"name": "Cart", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "ContactLog"}],
            "children": [{"name": "Hull", "components": [{"type": "SphereCollider", "fields": {"radius": 0.5}}]},
                         {"name": "Sensor", "transform": {"position": [1.5, 0, 0]}, "components": [
                            {"type": "BoxCollider", "fields": {"isTrigger": true}}]}]})"})));
    Body("Cart")->SetVelocity({2, 0, 0});
    Steps(150);  // reaches the wall after 2 s
    EXPECT_EQ(ContactLog::Count("Cart.TriggerEnter:Wall"), 1);
    EXPECT_EQ(ContactLog::Count("Wall.TriggerEnter:Sensor"), 1);
    EXPECT_EQ(ContactLog::Count("Cart.CollisionEnter:Wall"), 1);
    // The sensor came first.
    const auto& lines = ContactLog::Lines();
    const auto first = std::find(lines.begin(), lines.end(), "Cart.TriggerEnter:Wall");
    const auto hit = std::find(lines.begin(), lines.end(), "Cart.CollisionEnter:Wall");
    EXPECT_LT(first - lines.begin(), hit - lines.begin());
    // The sensor rides with the body, it does not weigh it or collide.
    EXPECT_EQ(Object("Sensor")->GetComponent<BoxCollider>()->AttachedRigidbody(), Body("Cart"));
}

TEST_F(ContactsTest, ABodyAsleepInATriggerGoesOnStaying) {
    ASSERT_TRUE(LoadSceneText(Scene(
        {Ground(),
         R"({"name": "Zone", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 4, 4]}},
            {"type": "ContactLog"}]})",
         R"({"name": "Crate", "transform": {"position": [0, 0.5, 0]}, "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider"}]})"})));
    Steps(200);  // the crate falls asleep inside
    EXPECT_EQ(ContactLog::Count("Zone.TriggerEnter:Crate"), 1);
    EXPECT_GE(ContactLog::Count("Zone.TriggerStay:Crate"), 195);
    EXPECT_EQ(ContactLog::Count("Zone.TriggerExit:Crate"), 0);
}

TEST_F(ContactsTest, CollisionEnterCarriesRelativeVelocityAndContactPointsToBothSides) {
    ASSERT_TRUE(LoadSceneText(
        Scene({Ground(),
               R"({"name": "Crate", "transform": {"position": [0, 3.5, 0]}, "components": [
            {"type": "Rigidbody", "fields": {"mass": 5}}, {"type": "BoxCollider"}, {"type": "ContactLog"}]})",
               R"({"name": "Listener", "components": [{"type": "ContactLog"}]})"})));
    Object("Ground")->AddComponent<ContactLog>();
    Steps(100);
    EXPECT_THAT(ContactLog::Lines(),
                ElementsAre("Crate.CollisionEnter:Ground", "Ground.CollisionEnter:Crate"));
    ASSERT_EQ(ContactLog::Collisions().size(), 2u);
    const Collision& crate = ContactLog::Collisions()[0];
    const Collision& ground = ContactLog::Collisions()[1];
    // Fell 3 m: about sqrt(2 g h) = 7.7 m/s downwards, seen from each side.
    EXPECT_NEAR(crate.relativeVelocity.y, -7.67f, 0.3f);
    EXPECT_NEAR(ground.relativeVelocity.y, 7.67f, 0.3f);
    EXPECT_EQ(crate.rigidbody, nullptr);
    EXPECT_EQ(ground.rigidbody, Body("Crate"));
    EXPECT_EQ(ground.gameObject, Object("Crate"));
    // A flat face lands on four corners at y = 0; normals point from the other side to this one.
    ASSERT_EQ(crate.ContactCount(), 4);
    for (const ContactPoint& p : crate.contacts) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(std::fabs(p.point.x), 0.5f, 0.05f);
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
        EXPECT_EQ(p.otherCollider->Name(), "Ground");
    }
    for (const ContactPoint& p : ground.contacts) EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f);
}

// Racers on Default, the track on its own layer, "IgnoreCollision" meeting only the track: the
// project's layer settings.
class LayersTest : public PhysicsTest {
protected:
    LayersTest() { EXPECT_TRUE(LayerTable::LoadSettings(ResourceDirectory() / "layers.json")); }
    static std::string Racer(const std::string& name, float x, float y) {
        return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) +
               "," + std::to_string(y) +
               R"(, 0]}, "components": [{"type": "Rigidbody", "fields": {"mass": 200}}],
               "children": [{"name": ")" +
               name +
               R"(Body", "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 2]}}]}]})";
    }
};

TEST_F(LayersTest, IgnoreCollisionPassesThroughRacersAndRestsOnTheTrack) {
    ASSERT_EQ(LayerTable::NameToLayer("Track"), 9);
    ASSERT_TRUE(LoadSceneText(
        Scene({Ground("Track"), Racer("Parked", 0, 0.5f), Racer("Ghost", -2, 0.5f)})));
    // The whole racer below its root goes on the layer, as a respawn does it.
    Object("GhostBody")->SetLayer(LayerTable::NameToLayer("IgnoreCollision"));
    Body("Ghost")->SetVelocity({10, 0, 0});  // sliding on the track, it stops after about 8 m
    Steps(100);
    EXPECT_GT(Body("Ghost")->Position().x, 4.0f);           // went through
    EXPECT_NEAR(Body("Ghost")->Position().y, 0.5f, 0.02f);  // on the track all along
    EXPECT_NEAR(Body("Parked")->Position().x, 0.0f, 1e-3f);
}

TEST_F(LayersTest, TriggersOnTheTrackLayerSeeRacersOnIgnoreCollision) {
    ASSERT_TRUE(LoadSceneText(Scene(
        {Ground("Track"), Racer("Ghost", -3, 0.5f),
         R"({"name": "FinishLine", "layer": "Track", "transform": {"position": [0, 1, 0]}, "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.5, 2, 10]}}, {"type": "ContactLog"}]})",
         R"({"name": "OldGate", "layer": "Default", "transform": {"position": [1.5, 1, 0]}, "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.5, 2, 10]}}, {"type": "ContactLog"}]})"})));
    Object("GhostBody")->SetLayer(LayerTable::NameToLayer("IgnoreCollision"));
    Body("Ghost")->SetVelocity({10, 0, 0});
    Steps(50);
    EXPECT_EQ(ContactLog::Count("FinishLine.TriggerEnter:GhostBody"), 1);
    EXPECT_EQ(ContactLog::Count("OldGate.TriggerEnter:GhostBody"), 0);
}

TEST_F(LayersTest, ALayerChangedAtRunTimeCountsFromTheNextStep) {
    ASSERT_TRUE(LoadSceneText(
        Scene({Ground("Track"), Racer("Parked", 0, 0.5f), Racer("Ghost", -1.3f, 0.5f)})));
    Object("ParkedBody")->AddComponent<ContactLog>();
    Object("Parked")->AddComponent<ContactLog>();
    Steps(20);
    ContactLog::Lines().clear();  // both landed on the track
    // Start inside one another on IgnoreCollision, then go back to Default: they push apart.
    Object("GhostBody")->SetLayer(LayerTable::NameToLayer("IgnoreCollision"));
    Body("Ghost")->GetTransform().SetPosition({-0.5f, 0.5f, 0});
    Steps(10);
    EXPECT_NEAR(Body("Ghost")->Position().x, -0.5f, 1e-3f);
    EXPECT_TRUE(ContactLog::Lines().empty());
    Object("GhostBody")->SetLayer(LayerTable::kDefault);
    Steps(1);
    EXPECT_EQ(ContactLog::Count("Parked.CollisionEnter:GhostBody"), 1);
    Steps(30);
    EXPECT_GT(Body("Parked")->Position().x - Body("Ghost")->Position().x, 0.95f);
}

// A static collider is looked at again only when something tells that it changed: each kind
// of edit made after the world settled reaches the very next step's rays and its contacts.
TEST_F(LayersTest, AStaticColliderEditedAfterTheWorldSettledCountsFromTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(GameObject& fence, GameObject& wall)> edit;
        float ray;      // distance to the wall from z = -10 along +z; negative: not hit
        bool blocked;   // the crate stops at the wall
    };
    const int defaultLayer = LayerTable::kDefault;
    const Case cases[] = {
        {"moved by its parent", [](GameObject& f, GameObject&) { f.GetTransform().SetPosition({0, 0, 2}); },
         16.5f, true},
        {"scaled", [](GameObject&, GameObject& w) { w.GetTransform().SetLocalScale({1, 1, 3}); },
         13.5f, true},
        {"resized", [](GameObject&, GameObject& w) { w.GetComponent<BoxCollider>()->SetSize({4, 2, 3}); },
         13.5f, true},
        {"centre moved",
         [](GameObject&, GameObject& w) { w.GetComponent<BoxCollider>()->SetCenter({0, 0, 2}); }, 16.5f,
         true},
        {"made a trigger", [](GameObject&, GameObject& w) { w.GetComponent<BoxCollider>()->SetTrigger(true); },
         -1, false},
        {"layer changed",
         [](GameObject&, GameObject& w) { w.SetLayer(LayerTable::NameToLayer("IgnoreCollision")); }, -1,
         false},
        // Last: the table stays so for the rest of the test.
        {"layer table changed",
         [&](GameObject&, GameObject&) { LayerTable::SetLayersCollide(defaultLayer, defaultLayer, false); },
         14.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContactLog::Lines().clear();
        ASSERT_TRUE(LoadSceneText(Scene(
            {R"({"name": "Fence", "children": [{"name": "Wall", "transform": {"position": [0, 1, 5]},
                 "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 1]}}]}]})",
             R"({"name": "Crate", "transform": {"position": [0, 0.6, 0]}, "components": [
                 {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "BoxCollider"},
                 {"type": "ContactLog"}]})"})));
        Steps(20);
        const uint32_t defaults = LayerTable::GetMask({"Default"});
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 1.5f, -10}, {0, 0, 1}, hit, 40, defaults));
        ASSERT_NEAR(hit.distance, 14.5f, 1e-3f);

        c.edit(*Object("Fence"), *Object("Wall"));
        Steps(1);
        const bool seen = Physics::Raycast({0, 1.5f, -10}, {0, 0, 1}, hit, 40, defaults);
        EXPECT_EQ(seen, c.ray >= 0);
        if (seen && c.ray >= 0) {
            EXPECT_NEAR(hit.distance, c.ray, 1e-3f);
        }

        Body("Crate")->SetVelocity({0, 0, 6});
        Steps(100);
        const float z = Body("Crate")->Position().z;
        if (c.blocked) {
            EXPECT_LT(z, c.ray - 10 - 0.45f);  // its front at the wall's face
        } else {
            EXPECT_GT(z, 8.0f);  // went through
        }
        EXPECT_EQ(ContactLog::Count("Crate.CollisionEnter:Wall"), c.blocked ? 1 : 0);
    }
}

TEST_F(LayersTest, LayerTableSettingsDecideWhichLayersMeet) {
    LayerTable::SetLayersCollide(LayerTable::kDefault, LayerTable::NameToLayer("Track"), false);
    ASSERT_TRUE(LoadSceneText(Scene({Ground("Track"), Racer("Faller", 0, 0.5f)})));
    Steps(25);
    EXPECT_LT(Body("Faller")->Position().y, -0.5f);
}

TEST_F(PhysicsTest, StaticCollidersThatTouchCostNothingButBodiesStillMeetThem) {
    // A track's pieces overlap one another: barrier boxes at their joints, a static trigger on
    // the ground. Only pairs with a body on one side may reach the narrow phase.
    ASSERT_TRUE(LoadSceneText(
        Scene({Ground(),
               R"({"name": "BarrierA", "transform": {"position": [5, 0.5, 0]}, "components": [
            {"type": "BoxCollider", "fields": {"size": [0.5, 1.5, 4]}}]})",
               R"({"name": "BarrierB", "transform": {"position": [5, 0.5, 3.5]}, "components": [
            {"type": "BoxCollider", "fields": {"size": [0.5, 1.5, 4]}}]})",
               R"({"name": "Gate", "transform": {"position": [0, 0.5, 0]}, "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 0.5]}}, {"type": "ContactLog"}]})",
               R"({"name": "Crate", "transform": {"position": [0, 2, 0]}, "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "ContactLog"}]})"})));
    Steps(50);
    btOverlappingPairCache* pairs = World().Bullet().getBroadphase()->getOverlappingPairCache();
    for (int i = 0; i < pairs->getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& pair = pairs->getOverlappingPairArray()[i];
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        EXPECT_TRUE(btRigidBody::upcast(a) || btRigidBody::upcast(b)) << "a static pair was kept";
    }
    EXPECT_NEAR(Body("Crate")->Position().y, 0.5f, 0.02f);  // rests on the ground
    EXPECT_EQ(ContactLog::Count("Gate.TriggerEnter:Crate"), 1);
}

// Static colliders cost nothing while they stand still (no new bounds each step, the broadphase
// rebuilt once they settle, their poses not read); one moved by code after that, or whose parent
// was moved, is where the very next step looks.
TEST_F(PhysicsTest, AStaticColliderMovedAfterTheWorldSettledIsSeenByTheNextStep) {
    ASSERT_TRUE(LoadSceneText(Scene(
        {Ground(), R"({"name": "Fence", "children": [{"name": "Wall",
            "transform": {"position": [0, 1, 30]},
            "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 1]}}]}]})",
         R"({"name": "Crate", "transform": {"position": [0, 0.5, 0]}, "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "ContactLog"}]})"})));
    Steps(20);
    const uint32_t all = Physics::kAllLayers;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 10}, {0, 0, 1}, hit, 40, all));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);

    Object("Fence")->GetTransform().SetPosition({0, 0, -10});  // the parent moves
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 1, 10}, {0, 0, 1}, hit, 40, all));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

    Object("Fence")->GetTransform().Find("Wall")->SetLocalPosition({0, 1, 15});  // the wall itself
    Body("Crate")->SetVelocity({0, 0, 8});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 1, 10}, {0, 0, -1}, hit, 40, all));
    EXPECT_EQ(hit.collider->Name(), "Wall");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 1, 10}, {0, 0, 1}, hit, 40, all));  // nothing where it was

    Steps(50);
    EXPECT_EQ(ContactLog::Count("Crate.CollisionEnter:Wall"), 1);
    EXPECT_LT(Body("Crate")->Position().z, 4.5f);
}

// A fast body is swept against the static colliders around it, which it keeps from step to
// step: a barrier moved into its way, or one grown across it, stops it from the next step on.
TEST_F(PhysicsTest, AFastBodyMeetsABarrierMovedOrGrownIntoItsWayAtRunTime) {
    struct Case {
        const char* name;
        const char* barrier;  // before the change
    };
    const Case cases[] = {
        {"moved", R"({"name": "Barrier", "transform": {"position": [60, 0, 8.4]}, "components": [
            {"type": "BoxCollider", "fields": {"size": [10, 10, 0.5]}}]})"},
        {"grown", R"({"name": "Barrier", "transform": {"position": [0, 0, 8.4]}, "components": [
            {"type": "BoxCollider", "fields": {"size": [0.1, 0.1, 0.5], "center": [4, 4, 0]}}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadSceneText(Scene({c.barrier,
            R"({"name": "Bullet", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}},
                {"type": "SphereCollider", "fields": {"radius": 0.3}}]})"})));
        Body("Bullet")->SetVelocity({0, 0, 70});
        Steps(5);  // 1.4 m a step, swept with nothing in its way
        ASSERT_NEAR(Body("Bullet")->Position().z, 7.0f, 0.1f);
        GameObject& barrier = *Object("Barrier");
        barrier.GetTransform().SetPosition({0, 0, 8.4f});
        auto* box = barrier.GetComponent<BoxCollider>();
        box->SetSize({10, 10, 0.5f});
        box->SetCenter({0, 0, 0});
        // The very next step would end with the ball's centre in the barrier: it stops at the
        // barrier's face instead (the ball's radius and a little way in).
        Steps(1);
        EXPECT_NEAR(Body("Bullet")->Position().z, 8.15f - 0.3f + 0.1f, 0.1f);
        Steps(20);
        EXPECT_LT(Body("Bullet")->Position().z, 8.4f);
    }
}

}  // namespace
}  // namespace redline::test

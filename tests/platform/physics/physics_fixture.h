#pragma once
// Small physics scenes for tests: a ground box, bodies dropped on it, and a behaviour that writes
// down every contact hook it receives.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_neighbourhood.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace redline::test {

/// Writes "<own name>.<hook>:<other object's name>" for each contact hook it receives.
class ContactLog : public Behaviour {
    REDLINE_COMPONENT(ContactLog)

    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::vector<Collision>& Collisions() {
        static std::vector<Collision> collisions;
        return collisions;
    }
    static int Count(const std::string& line) {
        int n = 0;
        for (const auto& l : Lines()) n += l == line;
        return n;
    }

    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Lines().push_back(Name() + ".CollisionEnter:" + c.collider->Name());
        Collisions().push_back(c);
    }

private:
    void Note(const char* hook, Collider& other) {
        Lines().push_back(Name() + "." + hook + ":" + other.Name());
    }
};

class PhysicsTest : public EngineTest {
protected:
    PhysicsTest() {
        ContactLog::Lines().clear();
        ContactLog::Collisions().clear();
    }

    PhysicsWorld& World() { return engine->Service<PhysicsWorld>(); }

    /// Runs whole physics steps (one step per frame of 0.02 s).
    void Steps(int count) { Tick(count, 0.02f); }

    GameObject* Object(const std::string& name) { return engine->FindByName(name); }

    /// Casts a ray through the world and through a kept neighbourhood: both must find the same
    /// hit to the bit (collider, triangle, distance, normal). Gives the world's hit, if any.
    static std::optional<RaycastHit> SameHitThroughNeighbourhood(const Vector3& origin,
                                                                 const Vector3& direction,
                                                                 float length,
                                                                 RayNeighbourhood& nearby) {
        RaycastHit a, b;
        const bool hitA = Physics::Raycast(origin, direction, a, length, Physics::kAllLayers);
        const bool hitB = Physics::Raycast(origin, direction, b, length, Physics::kAllLayers,
                                           RayOptions{.nearby = &nearby});
        EXPECT_EQ(hitA, hitB);
        if (!hitA || !hitB) return std::nullopt;
        EXPECT_EQ(a.collider, b.collider);
        EXPECT_EQ(a.triangleIndex, b.triangleIndex);
        EXPECT_EQ(a.distance, b.distance);
        EXPECT_EQ(a.normal, b.normal);
        return a;
    }
    Rigidbody* Body(const std::string& name) {
        GameObject* o = Object(name);
        return o ? o->GetComponent<Rigidbody>() : nullptr;
    }

    /// A static ground: the top of a 200 x 2 x 200 box at y = 0.
    static std::string Ground(const std::string& layer = "Default") {
        return R"({"name": "Ground", "layer": ")" + layer +
               R"(", "transform": {"position": [0, -1, 0]},
                  "components": [{"type": "BoxCollider", "fields": {"size": [200, 2, 200]}}]})";
    }
    static std::string Scene(const std::vector<std::string>& objects) {
        std::string json = R"({"objects": [)";
        for (size_t i = 0; i < objects.size(); ++i) json += (i ? "," : "") + objects[i];
        return json + "]}";
    }
};

}  // namespace redline::test

#pragma once
// Follows which collider pairs touch from step to step and turns the changes into trigger and
// collision hooks. Events are gathered after Bullet's step and handed out afterwards, so a hook
// may move, make or destroy anything: a collider that is gone by its turn is skipped.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/ref.h"
#include "platform/physics/collision.h"

class btPersistentManifold;

namespace redline {

class Collider;
struct ContactDispatcher;

class ContactTracker {
public:
    /// Takes the step's contact manifolds and trigger touches from the world's dispatcher.
    void Gather(ContactDispatcher& dispatcher);
    void Deliver();
    /// Drops every pair with this collider (it left the world; no exit is reported).
    void Forget(const Collider& collider);

private:
    struct Pair {
        uint64_t key = 0;
        Ref<Collider> a, b;
        bool trigger = false;
        bool touching = false;  ///< deep enough to count this step
        Vector3 relativeVelocity;  ///< of a relative to b
        std::vector<ContactPoint> points;  ///< seen from a
    };
    enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    struct Event {
        Kind kind;
        Pair pair;
    };

    void AddManifold(const btPersistentManifold& manifold);
    /// A trigger pair seen from a and b, one of which is the trigger `volume`.
    void AddTrigger(Collider& a, Collider& b, Collider& volume, bool deep);
    Pair& PairFor(uint64_t key, Collider& a, Collider& b, bool trigger);
    bool WasTouching(uint64_t key) const;

    std::vector<Pair> current_, previous_;
    std::unordered_map<uint64_t, size_t> currentIndex_, previousIndex_;
    std::vector<Event> events_;
};

}  // namespace redline

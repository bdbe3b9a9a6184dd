#include "platform/physics/contact_tracker.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace redline {
namespace {

// A new collision counts once the surfaces are this close (metres); Bullet keeps points a little
// beyond contact, so an existing pair goes on while its manifold has points at all.
constexpr float kTouchDistance = 0.01f;

// The smaller id index goes in the high half, so the order of the arguments does not matter:
// indices 3 and 7 give 3 << 32 | 7 either way round. Each index has to fit in 32 bits.
uint64_t PairKey(const Collider& a, const Collider& b) {
    const uint64_t x = a.Id().index, y = b.Id().index;
    return x < y ? (x << 32 | y) : (y << 32 | x);
}

// Contact hooks go to the body's object for a collider on a body, else to the collider's object.
GameObject& Receiver(const Collider& collider) {
    if (Rigidbody* body = collider.AttachedRigidbody()) return body->GetGameObject();
    return collider.GetGameObject();
}

// Reads the velocity saved at the start of the step, because by the time of Gather the solver has
// already changed the body's current one. A collider without a body counts as standing still.
Vector3 StepVelocity(const Collider& collider) {
    Rigidbody* body = collider.AttachedRigidbody();
    return body ? body->Runtime()->stepVelocity : Vector3::Zero();
}

template <class Hook>
void SendTo(GameObject& object, Hook hook) {
    // The receivers as they are before the first hook runs (hooks may add or remove
    // components); an object has few behaviours, so the list stays on the stack unless it has
    // many.
    constexpr size_t kOnStack = 16;
    Ref<Behaviour> onStack[kOnStack];
    std::vector<Ref<Behaviour>> more;
    size_t count = 0;
    for (const auto& component : object.Components())
        if (Behaviour* b = component->AsBehaviour(); b && b->IsActiveAndEnabled()) {
            if (count < kOnStack)
                onStack[count++] = b;
            else
                more.emplace_back(b);
        }
    for (size_t i = 0; i < count; ++i)
        if (Behaviour* b = onStack[i].Get(); b && b->IsActiveAndEnabled()) hook(*b);
    for (const Ref<Behaviour>& r : more)
        if (Behaviour* b = r.Get(); b && b->IsActiveAndEnabled()) hook(*b);
}

// Stored points and velocity are as seen from the pair's first collider; flip turns them round for
// the second. If a moves at (0, 0, 10) relative to b, b is told (0, 0, -10).
Collision CollisionFor(Collider& self, Collider& other, const Vector3& relativeVelocity,
                       const std::vector<ContactPoint>& points, bool flip) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.AttachedRigidbody();
    c.gameObject = &Receiver(other);
    c.relativeVelocity = flip ? -relativeVelocity : relativeVelocity;
    c.contacts.reserve(points.size());
    // Copies each point, so the stored ones stay unflipped for the other side.
    for (ContactPoint p : points) {
        if (flip) p.normal = -p.normal;
        p.thisCollider = &self;
        p.otherCollider = &other;
        c.contacts.push_back(p);
    }
    return c;
}

}  // namespace

void ContactTracker::Gather(ContactDispatcher& dispatcher) {
    std::swap(previous_, current_);
    std::swap(previousIndex_, currentIndex_);
    current_.clear();
    currentIndex_.clear();
    events_.clear();

    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        AddManifold(*dispatcher.getManifoldByIndexInternal(i));
    for (const ContactDispatcher::Touch& touch : dispatcher.touches)
        // The body's side first, as in Bullet's manifold of a body and a trigger.
        AddTrigger(*touch.part, *touch.volume, *touch.volume, touch.deep);
    dispatcher.touches.clear();

    // Pairs that were touching and still are go on; new deep ones begin.
    std::vector<Pair> kept;
    for (Pair& pair : current_) {
        const bool was = WasTouching(pair.key);
        if (!was && !pair.touching) continue;
        if (pair.trigger)
            events_.push_back({was ? Kind::TriggerStay : Kind::TriggerEnter, pair});
        else if (!was)
            events_.push_back({Kind::CollisionEnter, pair});
        kept.push_back(std::move(pair));
    }
    current_ = std::move(kept);
    currentIndex_.clear();
    for (size_t i = 0; i < current_.size(); ++i) currentIndex_[current_[i].key] = i;
    for (const Pair& pair : previous_)
        if (pair.trigger && !currentIndex_.contains(pair.key))
            events_.push_back({Kind::TriggerExit, pair});
}

void ContactTracker::AddManifold(const btPersistentManifold& manifold) {
    if (manifold.getNumContacts() == 0) return;
    const PhysicsActor* actorA = ActorOf(manifold.getBody0());
    const PhysicsActor* actorB = ActorOf(manifold.getBody1());
    if (!actorA || !actorB) return;
    const bool triggerA = actorA->kind == PhysicsActor::Kind::Trigger;
    const bool triggerB = actorB->kind == PhysicsActor::Kind::Trigger;
    if (triggerA && triggerB) return;
    // Two things that never move meet no one.
    if (!actorA->body && !actorB->body) return;
    const bool trigger = triggerA || triggerB;

    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        Collider* a = actorA->ColliderAt(point.m_index0);
        Collider* b = actorB->ColliderAt(point.m_index1);
        if (!a || !b || a == b) continue;
        const float distance = static_cast<float>(point.getDistance());
        if (trigger) {
            AddTrigger(*a, *b, triggerA ? *a : *b, distance < 0);
            continue;
        }
        Pair& pair = PairFor(PairKey(*a, *b), *a, *b, false);
        pair.touching = pair.touching || distance <= kTouchDistance;
        // Points are kept as seen from the pair's first collider.
        const bool swapped = pair.a.Get() != a;
        Vector3 normal = FromBt(point.m_normalWorldOnB);
        if (swapped) normal = -normal;
        const Vector3 mid = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        pair.points.push_back({mid, normal, distance, nullptr, nullptr});
    }
}

void ContactTracker::AddTrigger(Collider& a, Collider& b, Collider& volume, bool deep) {
    // A trigger meets a body once, however many of its colliders are inside (a lap is one lap),
    // and never the body it rides on.
    Collider& other = &volume == &a ? b : a;
    Rigidbody* body = other.AttachedRigidbody();
    if (body && body == volume.AttachedRigidbody()) return;
    const uint64_t key = body ? static_cast<uint64_t>(volume.Id().index) << 32 | body->Id().index
                              : PairKey(a, b);
    Pair& pair = PairFor(key, a, b, true);
    pair.touching = pair.touching || deep;
}

// Finds or starts this step's pair for the key. The reference lasts only until the next pair is
// added, as current_ may then reallocate.
ContactTracker::Pair& ContactTracker::PairFor(uint64_t key, Collider& a, Collider& b, bool trigger) {
    if (auto it = currentIndex_.find(key); it != currentIndex_.end()) return current_[it->second];
    Pair pair;
    pair.key = key;
    pair.a = &a;
    pair.b = &b;
    // A pair that goes on keeps the colliders it began with (a body's trigger pair may be seen
    // through another of its colliders this step).
    if (auto it = previousIndex_.find(key); it != previousIndex_.end())
        if (previous_[it->second].a && previous_[it->second].b) {
            pair.a = previous_[it->second].a;
            pair.b = previous_[it->second].b;
        }
    pair.trigger = trigger;
    // Only CollisionEnter reads this, and such a pair was not in previous_, so its a and b are the
    // ones passed in and the sign is right.
    pair.relativeVelocity = StepVelocity(a) - StepVelocity(b);
    currentIndex_[key] = current_.size();
    current_.push_back(std::move(pair));
    return current_.back();
}

bool ContactTracker::WasTouching(uint64_t key) const { return previousIndex_.contains(key); }

// Clearing previous_ too is what prevents a later exit, and makes a collider that comes back count
// as a new contact.
void ContactTracker::Forget(const Collider& collider) {
    const auto drop = [&](std::vector<Pair>& pairs, std::unordered_map<uint64_t, size_t>& index) {
        std::erase_if(pairs, [&](const Pair& p) { return p.a == &collider || p.b == &collider; });
        index.clear();
        for (size_t i = 0; i < pairs.size(); ++i) index[pairs[i].key] = i;
    };
    drop(current_, currentIndex_);
    drop(previous_, previousIndex_);
    std::erase_if(events_, [&](const Event& e) {
        return e.pair.a == &collider || e.pair.b == &collider;
    });
}

void ContactTracker::Deliver() {
    // Hooks may add or drop pairs (through Forget); deliver from a copy.
    const std::vector<Event> events = std::move(events_);
    events_.clear();
    for (const Event& event : events) {
        // Both colliders are looked up afresh for each side, because the first side's hooks may
        // have destroyed or disabled either.
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? event.pair.a.Get() : event.pair.b.Get();
            Collider* other = side == 0 ? event.pair.b.Get() : event.pair.a.Get();
            // Leaves the loop over sides, not just this side: if a's hook disables b, b hears
            // nothing of this event, and delivery goes on with the next one.
            if (!self || !other || !self->IsActiveAndEnabled() || !other->IsActiveAndEnabled())
                break;
            GameObject& receiver = Receiver(*self);
            switch (event.kind) {
            case Kind::TriggerEnter: SendTo(receiver, [&](Behaviour& b) { b.OnTriggerEnter(*other); }); break;
            case Kind::TriggerStay: SendTo(receiver, [&](Behaviour& b) { b.OnTriggerStay(*other); }); break;
            case Kind::TriggerExit: SendTo(receiver, [&](Behaviour& b) { b.OnTriggerExit(*other); }); break;
            case Kind::CollisionEnter: {
                const Collision c = CollisionFor(*self, *other, event.pair.relativeVelocity,
                                                 event.pair.points, side == 1);
                SendTo(receiver, [&](Behaviour& b) { b.OnCollisionEnter(c); });
                break;
            }
            }
        }
    }
}

}  // namespace redline

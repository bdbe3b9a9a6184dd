#pragma once
// What OnCollisionEnter hands to the behaviours of each side of a new contact. Pointers are valid
// for the duration of the call only.

#include <vector>

#include "platform/math/vector3.h"

namespace redline {

class Collider;
class GameObject;
class Rigidbody;

/// One point of a contact, seen from the side that receives it.
struct ContactPoint {
    Vector3 point;     ///< world position, midway between the two surfaces
    Vector3 normal;    ///< unit, pointing from the other collider towards this one
    float separation;  ///< metres; negative while the surfaces overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      ///< the other side's collider
    Rigidbody* rigidbody = nullptr;    ///< the other side's body; null for a static collider
    GameObject* gameObject = nullptr;  ///< the other side's body object, else its collider's object
    /// Velocity of this side relative to the other just before they met (m/s).
    Vector3 relativeVelocity;
    /// Every point of the contact.
    std::vector<ContactPoint> contacts;

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(index); }
};

}  // namespace redline

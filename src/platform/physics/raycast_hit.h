#pragma once
// The answer of a ray cast. Pointers are valid until the hit object is destroyed; keep a Ref for
// longer.

#include "platform/math/vector3.h"

namespace redline {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;         ///< world position of the hit
    Vector3 normal;        ///< unit surface normal at the hit, facing the ray's origin
    float distance = 0;    ///< metres from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< the body the collider belongs to, if any
    /// The body's transform when the collider belongs to one, else the collider's.
    Transform* transform = nullptr;
    /// Triangle index for mesh and terrain hits, -1 otherwise.
    int triangleIndex = -1;
};

}  // namespace redline

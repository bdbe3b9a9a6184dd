#include "platform/physics/ray_callbacks.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/game_object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace redline {
namespace {

/// Shapes ExactHit answers on its own.
bool ExactlySolved(int shapeType) {
    return shapeType == BOX_SHAPE_PROXYTYPE || shapeType == SPHERE_SHAPE_PROXYTYPE ||
           shapeType == CAPSULE_SHAPE_PROXYTYPE;
}

// Bullet casts rays at convex shapes with an iterative method that lands within millimetres and
// tilts the normal a little, which a stiff wheel spring turns into jitter and creep. Boxes and
// balls (the usual ground and barriers) and capsules are solved exactly here instead. `from` and
// `to` are the ray's ends in world space; false when the exact test misses or the ray starts
// inside (Bullet's answer is kept then).
bool ExactHit(const btCollisionObject& object, int part, const btVector3& from, const btVector3& to,
              btScalar& fraction, btVector3& normal) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform* childPose = nullptr;
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (part < 0 || part >= compound->getNumChildShapes()) return false;
        childPose = &compound->getChildTransform(part);
        shape = compound->getChildShape(part);
    }
    if (!ExactlySolved(shape->getShapeType())) return false;
    const btTransform pose =
        childPose ? object.getWorldTransform() * *childPose : object.getWorldTransform();
    const btTransform inverse = pose.inverse();
    const btVector3 a = inverse * from;
    const btVector3 d = inverse * to - a;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        btScalar enter = 0, leave = 1;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(d[i]) < 1e-12f) {
                if (a[i] < -half[i] || a[i] > half[i]) return false;
                continue;
            }
            btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                axis = i;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return false;
        }
        if (axis < 0) return false;  // starts inside
        btVector3 local(0, 0, 0);
        local[axis] = d[axis] > 0 ? -1 : 1;
        fraction = enter;
        normal = pose.getBasis() * local;
        return true;
    }
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
        const btScalar dd = d.dot(d), ad = a.dot(d), aa = a.dot(a) - r * r;
        const btScalar disc = ad * ad - dd * aa;
        if (dd <= 0 || disc < 0 || aa < 0) return false;
        const btScalar t = (-ad - std::sqrt(disc)) / dd;
        if (t < 0 || t > 1) return false;
        fraction = t;
        normal = pose.getBasis() * (a + d * t).normalized();
        return true;
    }
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        // The nearest of the side and the two end balls.
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        const int up = capsule->getUpAxis();
        const btScalar r = capsule->getRadius(), half = capsule->getHalfHeight();
        btScalar best = 2;
        btVector3 bestNormal(0, 1, 0);
        // Side: the cylinder about the up axis, between the ends.
        const int u = (up + 1) % 3, v = (up + 2) % 3;
        const btScalar qa = d[u] * d[u] + d[v] * d[v];
        const btScalar qb = a[u] * d[u] + a[v] * d[v];
        const btScalar qc = a[u] * a[u] + a[v] * a[v] - r * r;
        if (qa > 1e-12f && qb * qb - qa * qc >= 0) {
            const btScalar t = (-qb - std::sqrt(qb * qb - qa * qc)) / qa;
            const btScalar along = a[up] + d[up] * t;
            if (t >= 0 && t <= 1 && std::fabs(along) <= half) {
                best = t;
                bestNormal = a + d * t;
                bestNormal[up] = 0;
            }
        }
        bool inside = qc < 0 && std::fabs(a[up]) <= half;
        for (const btScalar end : {-half, half}) {
            btVector3 centre(0, 0, 0);
            centre[up] = end;
            const btVector3 rel = a - centre;
            const btScalar dd = d.dot(d), ad = rel.dot(d), aa = rel.dot(rel) - r * r;
            const btScalar disc = ad * ad - dd * aa;
            inside = inside || aa < 0;
            if (dd <= 0 || disc < 0) continue;
            const btScalar t = (-ad - std::sqrt(disc)) / dd;
            if (t >= 0 && t < best) {
                best = t;
                bestNormal = rel + d * t;
            }
        }
        if (best > 1 || inside) return false;
        fraction = best;
        normal = pose.getBasis() * bestNormal.normalized();
        return true;
    }
    return false;
}

}  // namespace

bool IsGround(const btCollisionObject& object) {
    const PhysicsActor* actor = ActorOf(&object);
    if (!actor || actor->kind != PhysicsActor::Kind::Static || !actor->collider) return false;
    const ColliderRuntime* rt = actor->collider->Runtime();
    if (!rt || !rt->build.floor) return false;
    // Level: the collider's up axis within about 10 degrees of the world's.
    return object.getWorldTransform().getBasis().getColumn(1).y() > 0.985f;
}

void LayerRayCallback::TestObject(const btCollisionObject& object, const SegmentTest& segment,
                                  bool crossesBounds) {
    if (m_closestHitFraction == 0) return;
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy || (!crossesBounds &&
                   !segment.Crosses(proxy->m_aabbMin, proxy->m_aabbMax, m_closestHitFraction)))
        return;
    if (!needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return;
    auto* target = const_cast<btCollisionObject*>(&object);
    const btScalar reach = m_closestHitFraction;
    if (reach >= 1) {
        CastAt(segment.start, segment.end, *target);
        return;
    }
    // Only the ray up to the closest hit so far can hold a closer one: a terrain under a road
    // that a wheel's ray already hit need not be walked to the ray's end.
    scale_ = reach;
    m_closestHitFraction = 1;
    CastAt(segment.start, segment.start + segment.delta * reach, *target);
    m_closestHitFraction *= scale_;
    scale_ = 1;
}

namespace {

/// Reads Bullet's end of a quantized tree's node list.
struct TreeAccess : btQuantizedBvh {
    static int End(const btQuantizedBvh& tree) { return tree.*(&TreeAccess::m_curNodeIndex); }
};

/// Bullet's testQuantizedAabbAgainstQuantizedAabb of a box (`min`, `max`) against bounds laid out
/// as a tree node's: three minima, then three maxima, then four bytes of anything.
class QuantizedBox {
public:
    QuantizedBox(const unsigned short (&min)[3], const unsigned short (&max)[3])
#if defined(__SSE2__)
        // A bound is met when the node's minimum is not above our maximum (the first three
        // places) and our minimum is not above the node's maximum (the next three): an unsigned
        // difference that saturates at zero is zero exactly then.
        : reach_(_mm_setr_epi16(short(max[0]), short(max[1]), short(max[2]), short(min[0]),
                                short(min[1]), short(min[2]), 0, 0)),
          low_(_mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0)),
          high_(_mm_setr_epi16(0, 0, 0, -1, -1, -1, 0, 0))
#endif
    {
        for (int i = 0; i < 3; ++i) min_[i] = min[i], max_[i] = max[i];
    }
    bool Meets(const unsigned short* bounds) const {
#if defined(__SSE2__)
        const __m128i node = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bounds));
        const __m128i over = _mm_or_si128(_mm_and_si128(_mm_subs_epu16(node, reach_), low_),
                                          _mm_and_si128(_mm_subs_epu16(reach_, node), high_));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) == 0xFFFF;
#else
        return testQuantizedAabbAgainstQuantizedAabb(min_, max_, bounds, bounds + 3);
#endif
    }

private:
#if defined(__SSE2__)
    __m128i reach_, low_, high_;
#endif
    unsigned short min_[3], max_[3];
};

}  // namespace

/// Bullet's triangle ray test (btTriangleRaycastCallback::processTriangle, with the flags this
/// callback casts with: none) on a kept
/// leaf's triangle, for the ray from `a` to `b` in the mesh's axes cut at `reach`: the same sums in
/// the same order, from the plane and edge tolerance kept with the leaf (worked out as Bullet
/// works them out). On a hit, gives the fraction along the ray and the unit normal Bullet reports
/// (turned towards the ray's start).
[[gnu::always_inline]] inline bool LayerRayCallback::TriangleHit(
    const RayNeighbourhood::MeshLeaf& leaf, const btVector3& a, const btVector3& b,
    btScalar reach, btScalar& fraction, btVector3& normal) {
    const btVector3 plane(leaf.normal[0], leaf.normal[1], leaf.normal[2]);
    btScalar distA = plane.dot(a);
    distA -= leaf.plane;
    btScalar distB = plane.dot(b);
    distB -= leaf.plane;
    if (distA * distB >= btScalar(0)) return false;
    const btScalar crossing = distA / (distA - distB);
    if (!(crossing < reach)) return false;
    btVector3 point;
    point.setInterpolate3(a, b, crossing);
    const btScalar tolerance = leaf.tolerance;
    const auto corner = [&](int j) {
        return btVector3(leaf.corners[j][0], leaf.corners[j][1], leaf.corners[j][2]);
    };
    const btVector3 v0p = corner(0) - point, v1p = corner(1) - point;
    if (!(v0p.cross(v1p).dot(plane) >= tolerance)) return false;
    const btVector3 v2p = corner(2) - point;
    if (!(v1p.cross(v2p).dot(plane) >= tolerance)) return false;
    if (!(v2p.cross(v0p).dot(plane) >= tolerance)) return false;
    normal = plane;
    normal.normalize();
    if (distA <= btScalar(0)) normal = -normal;
    fraction = crossing;
    return true;
}

RayNeighbourhood::MeshLeaves& LayerRayCallback::KeptLeaves(const btCollisionObject& object) {
    RayNeighbourhood::MeshLeaves* kept = nullptr;
    for (RayNeighbourhood::MeshLeaves& m : nearby->meshes_)
        if (m.object == &object) kept = &m;
    if (!kept) kept = &nearby->meshes_.emplace_back();
    if (kept->object != &object || kept->version != staticVersion) {
        kept->object = &object;
        kept->version = staticVersion;
        kept->gathered = false;
        const btTransform inverse = object.getWorldTransform().inverse();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) kept->toMesh[3 * r + c] = inverse.getBasis()[r][c];
        for (int c = 0; c < 3; ++c) kept->toMesh[9 + c] = inverse.getOrigin()[c];
    }
    return *kept;
}

template <class Visit>
void LayerRayCallback::EachLeaf(const btCollisionObject& object, const btOptimizedBvh& tree,
                                const unsigned short (&qmin)[3], const unsigned short (&qmax)[3],
                                Visit&& visit) {
    const auto& mesh = *static_cast<const btBvhTriangleMeshShape*>(object.getCollisionShape());
    const QuantizedBox box(qmin, qmax);
    const auto& nodes = const_cast<btOptimizedBvh&>(tree).getQuantizedNodeArray();
    const btStridingMeshInterface& triangles = *mesh.getMeshInterface();
    const btVector3& scaling = triangles.getScaling();
    const int end = TreeAccess::End(tree);
    // The leaves worked out already in this version of the static world.
    MeshLeafStore::Mesh* known = nullptr;
    if (leafStore) {
        auto& meshes = leafStore->meshes_;
        for (MeshLeafStore::Mesh& m : meshes)
            if (m.object == &object && m.version == staticVersion &&
                m.places.size() == static_cast<size_t>(end))
                known = &m;
        if (!known) {
            // Leaves of an earlier version are of no more use.
            std::erase_if(meshes, [&](const MeshLeafStore::Mesh& m) {
                return m.version != staticVersion || m.object == &object;
            });
            known = &meshes.emplace_back();
            known->object = &object;
            known->version = staticVersion;
            known->places.assign(static_cast<size_t>(end), -1);
        }
    }
    for (int index = 0; index < end;) {
        const btQuantizedBvhNode& node = nodes[index];
        const bool overlap = box.Meets(node.m_quantizedAabbMin);
        const bool leaf = node.isLeafNode();
        if (leaf && overlap && known && known->places[index] >= 0) {
            visit(known->leaves[known->places[index]]);
        } else if (leaf && overlap) {
            RayNeighbourhood::MeshLeaf out{};
            for (int k = 0; k < 3; ++k) {
                out.qmin[k] = node.m_quantizedAabbMin[k];
                out.qmax[k] = node.m_quantizedAabbMax[k];
            }
            const btVector3 bounds[2] = {tree.unQuantize(out.qmin), tree.unQuantize(out.qmax)};
            for (int k = 0; k < 3; ++k) {
                out.lo[k] = bounds[0][k];
                out.hi[k] = bounds[1][k];
            }
            out.part = node.getPartId();
            out.triangle = node.getTriangleIndex();
            const unsigned char* vertexbase;
            int numverts, stride, indexstride, numfaces;
            PHY_ScalarType type, indicestype;
            const unsigned char* indexbase;
            triangles.getLockedReadOnlyVertexIndexBase(&vertexbase, numverts, type, stride,
                                                       &indexbase, indexstride, numfaces,
                                                       indicestype, out.part);
            const auto* gfxbase =
                reinterpret_cast<const unsigned int*>(indexbase + out.triangle * indexstride);
            for (int j = 2; j >= 0; --j) {
                const int vertex =
                    indicestype == PHY_SHORT
                        ? reinterpret_cast<const unsigned short*>(gfxbase)[j]
                        : (indicestype == PHY_INTEGER
                               ? static_cast<int>(gfxbase[j])
                               : reinterpret_cast<const unsigned char*>(gfxbase)[j]);
                btVector3 corner;
                if (type == PHY_FLOAT) {
                    const auto* v = reinterpret_cast<const float*>(vertexbase + vertex * stride);
                    corner = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(),
                                       v[2] * scaling.getZ());
                } else {
                    const auto* v = reinterpret_cast<const double*>(vertexbase + vertex * stride);
                    corner = btVector3(btScalar(v[0]) * scaling.getX(),
                                       btScalar(v[1]) * scaling.getY(),
                                       btScalar(v[2]) * scaling.getZ());
                }
                for (int k = 0; k < 3; ++k) out.corners[j][k] = corner[k];
            }
            triangles.unLockReadOnlyVertexBase(out.part);
            const btVector3 c0(out.corners[0][0], out.corners[0][1], out.corners[0][2]);
            const btVector3 c1(out.corners[1][0], out.corners[1][1], out.corners[1][2]);
            const btVector3 c2(out.corners[2][0], out.corners[2][1], out.corners[2][2]);
            const btVector3 normal = (c1 - c0).cross(c2 - c0);
            for (int k = 0; k < 3; ++k) out.normal[k] = normal[k];
            out.plane = c0.dot(normal);
            out.tolerance = normal.length2() * btScalar(-0.0001);
            if (known) {
                known->places[index] = static_cast<int>(known->leaves.size());
                known->leaves.push_back(out);
            }
            visit(out);
        }
        index += (overlap || leaf) ? 1 : node.getEscapeIndex();
    }
}

void LayerRayCallback::LeavesAround(RayNeighbourhood::MeshLeaves& kept,
                                    const btCollisionObject& object, const btOptimizedBvh& tree,
                                    const btVector3& a, const btVector3& b) {
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    const bool inside = kept.gathered && lo.x() >= kept.min[0] && lo.y() >= kept.min[1] &&
                        lo.z() >= kept.min[2] && hi.x() <= kept.max[0] &&
                        hi.y() <= kept.max[1] && hi.z() <= kept.max[2];
    if (inside) return;

    // Every leaf whose quantized bounds meet the box's, in the tree's order (the order Bullet's
    // walk meets them in). A ray inside the box can only meet leaves among these.
    kept.gathered = true;
    kept.leaves.clear();
    const btScalar margin = nearby->meshMargin;
    const btVector3 boxMin = lo - btVector3(margin, margin, margin);
    const btVector3 boxMax = hi + btVector3(margin, margin, margin);
    for (int i = 0; i < 3; ++i) {
        kept.min[i] = boxMin[i];
        kept.max[i] = boxMax[i];
    }
    unsigned short qmin[3], qmax[3];
    tree.quantizeWithClamp(qmin, boxMin, 0);
    tree.quantizeWithClamp(qmax, boxMax, 1);
    EachLeaf(object, tree, qmin, qmax,
             [&](const RayNeighbourhood::MeshLeaf& leaf) { kept.leaves.push_back(leaf); });
}

void LayerRayCallback::CastAt(const btVector3& from, const btVector3& to,
                              const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    const auto bulletsTest = [&] {
        btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                        btTransform(btMatrix3x3::getIdentity(), to),
                                        const_cast<btCollisionObject*>(&object), shape,
                                        object.getWorldTransform(), *this);
    };
    if (shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
        // The ray in the height field's axes, as Bullet's single-object test makes it.
        const btTransform worldToObject = object.getWorldTransform().inverse();
        if (HeightFieldRayMisses(*shape, worldToObject * from, worldToObject * to)) return;
    }
    if (!nearby || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        bulletsTest();
        return;
    }
    // As Bullet's single-object test does it for a mesh: the ray in the mesh's axes, then each
    // leaf of the tree that the ray's quantized bounds and the ray itself meet, in the tree's
    // order. A short ray (a wheel's) runs down the leaves kept around it, which hold every leaf
    // it can meet; any other takes the tree's leaves that its own quantized bounds meet, as
    // Bullet's walk does. The hits are Bullet's own.
    const auto& mesh = *static_cast<const btBvhTriangleMeshShape*>(shape);
    const btOptimizedBvh* tree = const_cast<btBvhTriangleMeshShape&>(mesh).getOptimizedBvh();
    const bool keep = nearby->meshMargin > 0;
    if (!tree || !const_cast<btOptimizedBvh*>(tree)->isQuantized() || (!keep && !leafStore)) {
        bulletsTest();
        return;
    }
    RayNeighbourhood::MeshLeaves& kept = KeptLeaves(object);
    const float* m = kept.toMesh;
    const btTransform worldToObject(
        btMatrix3x3(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]),
        btVector3(m[9], m[10], m[11]));
    const btVector3 a = worldToObject * from;
    const btVector3 b = worldToObject * to;
    if (keep) {
        LeavesAround(kept, object, *tree, a, b);
        if (kept.leaves.empty()) return;
    }

    btVector3 rayMin = a, rayMax = a;
    rayMin.setMin(b);
    rayMax.setMax(b);
    unsigned short qmin[3], qmax[3];
    tree->quantizeWithClamp(qmin, rayMin, 0);
    tree->quantizeWithClamp(qmax, rayMax, 1);
    // Made at the first leaf the ray's bounds meet.
    bool ready = false;
    btVector3 direction;
    btScalar lambdaMax = 0;
    unsigned int sign[3] = {0, 0, 0};
    // What Bullet's triangle callback keeps: the fraction it has cut the ray to.
    btScalar reach = m_closestHitFraction;
    // A leaf whose quantized bounds the ray's meet: Bullet's btRayAabb2, then its triangle test.
    const auto test = [&](const RayNeighbourhood::MeshLeaf& leaf) {
        if (!ready) {
            ready = true;
            direction = b - a;
            direction.safeNormalize();
            lambdaMax = direction.dot(b - a);
            for (int i = 0; i < 3; ++i)
                direction[i] = direction[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT)
                                                             : btScalar(1.0) / direction[i];
            for (int i = 0; i < 3; ++i) sign[i] = direction[i] < 0.0;
        }
        const btVector3 bounds[2] = {btVector3(leaf.lo[0], leaf.lo[1], leaf.lo[2]),
                                     btVector3(leaf.hi[0], leaf.hi[1], leaf.hi[2])};
        btScalar param = 1.0;
        if (!btRayAabb2(a, direction, sign, bounds, param, 0.0f, lambdaMax)) return;
        btScalar fraction;
        btVector3 normal;
        if (!TriangleHit(leaf, a, b, reach, fraction, normal)) return;
        // Reported as Bullet's single-object test reports a mesh's hit: the normal in world axes.
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = leaf.part;
        shapeInfo.m_triangleIndex = leaf.triangle;
        const btVector3 worldNormal = object.getWorldTransform().getBasis() * normal;
        btCollisionWorld::LocalRayResult result(&object, &shapeInfo, worldNormal, fraction);
        reach = addSingleResult(result, true);
    };
    if (!keep) {
        EachLeaf(object, *tree, qmin, qmax, test);
        return;
    }
    const QuantizedBox rayBox(qmin, qmax);
    for (const RayNeighbourhood::MeshLeaf& leaf : kept.leaves)
        if (rayBox.Meets(leaf.qmin)) test(leaf);
}

bool LayerRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == ignore) return false;
    if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) == 0) return false;
    if (skipGround && IsGround(*object)) return false;
    // A plain box, ball or capsule is answered here, exactly, and Bullet's own test is skipped (it misses
    // or lands off the surface on large ones). Bullet asks through a const hook; the hit list is
    // this callback's own result all the same.
    const btCollisionShape* shape = object->getCollisionShape();
    const bool exact = ExactlySolved(shape->getShapeType());
    if (!exact && !shape->isCompound()) return true;  // a mesh or a terrain, say
    auto* self = const_cast<LayerRayCallback*>(this);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction * length);
    if (exact) {
        btScalar fraction = 1;
        btVector3 normal;
        if (ExactHit(*object, -1, from, to, fraction, normal) && fraction > 0)
            self->Record(*object, -1, fraction, normal);
        return false;
    }
    // A body made of such shapes (a racer) is answered child by child the same way: Bullet's
    // iterative cast costs microseconds a child, and sensor rays start beside bodies all the time.
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (!ExactlySolved(compound->getChildShape(i)->getShapeType())) return true;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        btScalar fraction = 1;
        btVector3 normal;
        if (ExactHit(*object, i, from, to, fraction, normal) && fraction > 0)
            self->Record(*object, i, fraction, normal);
    }
    return false;
}

btScalar LayerRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                           bool normalInWorldSpace) {
    const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    // A ray that starts inside a convex shape reports it at the origin; such a shape is not hit.
    if (result.m_hitFraction <= 0) return m_closestHitFraction;
    btVector3 normal = result.m_hitNormalLocal;
    if (!normalInWorldSpace)
        normal = result.m_collisionObject->getWorldTransform().getBasis() * normal;
    btScalar fraction = result.m_hitFraction * scale_;
    const btCollisionShape* shape = result.m_collisionObject->getCollisionShape();
    if (shape->isCompound() || ExactlySolved(shape->getShapeType()))  // not a mesh's triangle
        ExactHit(*result.m_collisionObject, part, ToBt(origin),
                 ToBt(origin + direction * length), fraction, normal);
    return Record(*result.m_collisionObject, part, fraction, normal);
}

btScalar LayerRayCallback::Record(const btCollisionObject& object, int part, btScalar fraction,
                                  const btVector3& normal) {
    if (!collectAll && fraction >= m_closestHitFraction * scale_) return m_closestHitFraction;
    const PhysicsActor* actor = ActorOf(&object);
    if (!actor) return m_closestHitFraction;
    Collider* collider = actor->ColliderAt(part);
    if (!collider || !((layerMask >> collider->GetGameObject().Layer()) & 1u))
        return m_closestHitFraction;
    RaycastHit hit;
    hit.distance = static_cast<float>(fraction) * length;
    hit.point = origin + direction * hit.distance;
    hit.normal = FromBt(normal).Normalized();
    if (Vector3::Dot(hit.normal, direction) > 0) hit.normal = -hit.normal;
    hit.collider = collider;
    hit.rigidbody = actor->body;
    hit.transform = actor->body && actor->kind == PhysicsActor::Kind::Body
                        ? &actor->body->GetTransform()
                        : &collider->GetTransform();
    hit.triangleIndex = actor->kind == PhysicsActor::Kind::Static ? part : -1;

    m_collisionObject = &object;
    if (collectAll) {
        hits.push_back(hit);
        return m_closestHitFraction;
    }
    m_closestHitFraction = fraction / scale_;
    closest = hit;
    found = true;
    return m_closestHitFraction;
}

}  // namespace redline

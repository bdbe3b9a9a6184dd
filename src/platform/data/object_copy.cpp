/*
 * Copies object trees in two passes and hands instances to the engine. The first pass creates the
 * objects and components and records which copy stands for which original; the second copies field
 * values, using that record to redirect references. Field values must wait until the whole tree
 * exists, because a component may refer to an object that is created after it.
 */
#include "platform/data/object_copy.h"

#include <unordered_map>

#include "platform/base/assert.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/core/field.h"

namespace redline {
namespace {

using Remap = std::unordered_map<const Object*, Object*>;

void CopyField(FieldRef dst, FieldRef src, const Remap& remap);

void CopyFieldLists(FieldList& dst, FieldList& src, const Remap& remap) {
    REDLINE_ASSERT(dst.entries.size() == src.entries.size(), "field lists of one type differ");
    for (size_t i = 0; i < src.entries.size(); ++i)
        CopyField(dst.entries[i].field, src.entries[i].field, remap);
}

void CopyField(FieldRef dst, FieldRef src, const Remap& remap) {
    const FieldType& type = *src.type;
    switch (type.kind) {
        // The target is resized first so that each of its elements exists before it is copied
        // into; elements may themselves be lists, records or references.
        case FieldKind::List: {
            const size_t n = type.size(src.ptr);
            type.resize(dst.ptr, n);
            for (size_t i = 0; i < n; ++i)
                CopyField({type.element, type.at(dst.ptr, i)}, {type.element, type.at(src.ptr, i)},
                          remap);
            return;
        }
        case FieldKind::Record: {
            FieldList d, s;
            type.visitRecord(dst.ptr, d);
            type.visitRecord(src.ptr, s);
            CopyFieldLists(d, s, remap);
            return;
        }
        // A target outside the tree, or null, isn't in the map and is set unchanged. If A refers
        // to its child B, the copy of A refers to the copy of B.
        case FieldKind::Ref: {
            Object* target = type.getRef(src.ptr);
            auto it = remap.find(target);
            type.setRef(dst.ptr, it != remap.end() ? it->second : target);
            return;
        }
        default:
            type.assign(dst.ptr, src.ptr);
    }
}

struct Pair {
    Component* dst;
    Component* src;
};

std::unique_ptr<GameObject> CopyNodes(const GameObject& src, Remap& remap,
                                      std::vector<Pair>& pairs) {
    auto dst = std::make_unique<GameObject>(src.Name());
    dst->SetTag(src.Tag());
    dst->SetLayer(src.Layer());
    dst->SetActive(src.ActiveSelf());
    remap[&src] = dst.get();
    for (const auto& c : src.Components()) {
        // The new object already has a transform, so the original's is paired with it instead of
        // adding a second one.
        Component* made = &dst->GetTransform();
        if (!dynamic_cast<const Transform*>(c.get())) {
            made = dst->AddComponent(c->TypeName());
            REDLINE_ASSERT(made != nullptr, "component type is not registered");
        }
        remap[c.get()] = made;
        pairs.push_back({made, c.get()});
    }
    for (const auto& child : src.Children())
        dst->AddChild(CopyNodes(*child, remap, pairs));
    return dst;
}

}  // namespace

std::unique_ptr<GameObject> CopyTree(const GameObject& original) {
    Remap remap;
    std::vector<Pair> pairs;
    auto copy = CopyNodes(original, remap, pairs);
    for (const Pair& p : pairs) {
        FieldList d, s;
        p.dst->Fields(d);
        p.src->Fields(s);
        CopyFieldLists(d, s, remap);
    }
    return copy;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    auto copy = CopyTree(original);
    copy->SetName(original.Name() + "(Clone)");
    return Engine::Current().AdoptObject(std::move(copy), parent);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    auto copy = CopyTree(original);
    copy->SetName(original.Name() + "(Clone)");
    Transform& t = copy->GetTransform();
    // The given position and rotation are in world space, so under a parent they are converted to
    // local values. With a parent turned 90 degrees about an axis and 120 wanted about the same
    // axis, the local rotation is 30.
    if (parent) {
        t.SetLocalPosition(parent->InverseTransformPoint(position));
        t.SetLocalRotation(Quaternion::Inverse(parent->Rotation()) * rotation);
    } else {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
    }
    return Engine::Current().AdoptObject(std::move(copy), parent);
}

}  // namespace redline

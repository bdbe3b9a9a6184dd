/*
 * Keeps each object's pose as local values and derives the world pose from them on demand, caching
 * it behind a dirty flag. Setters write the local values, clear the flag and call MarkDirty, which
 * tells the watches and walks down to descendants that may hold a clean pose. Reads go the other
 * way: UpdateWorld climbs to the nearest clean ancestor and recomputes on the way back.
 * World-space setters convert through the parent and then use the local ones. The tree functions
 * move the owning pointers between child lists and the scene's roots.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cstring>

#include "platform/base/assert.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/field.h"

namespace redline {
namespace {

// An axis with zero scale has no inverse, so it answers 0 rather than infinity or NaN: (4, 6, 5)
// by (2, 0, 5) gives (2, 0, 1).
Vector3 DivideSafe(const Vector3& v, const Vector3& s) {
    auto d = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}

}  // namespace

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    if (Transform* p = Parent()) {
        p->UpdateWorld();
        // Normalizing keeps rounding errors from building up along a deep chain of parents.
        worldRotation_ = (p->worldRotation_ * localRotation_).Normalized();
        // The parent's scale applies first, then its rotation, then its position. With an
        // unrotated parent at x = 10 and scale 2, a local x of 3 lands at 10 + 2 * 3 = 16.
        worldPosition_ =
            p->worldPosition_ + p->worldRotation_ * Vector3::Scale(p->worldScale_, localPosition_);
        worldScale_ = Vector3::Scale(p->worldScale_, localScale_);
        // A clean child now depends on this parent, so the parent's next MarkDirty has to walk
        // down. Without this the child would keep a stale pose.
        p->childRead_ = true;
    } else {
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

void Transform::MarkDirty() {
    // A dirty transform's descendants are dirty too, so the walk stops at the first dirty one.
    if (worldDirty_) return;
    worldDirty_ = true;
    ++changes_;
    // Watches are told before the children are marked, so a descendant's pose read from a callback
    // could still be the old one.
    if (watches_) TellWatches();
    // Only a child whose pose was read since this one's children were last marked can be clean:
    // with none read, every child would stop the walk at once.
    if (!childRead_) return;
    // After the walk every child is dirty, so further edits can skip it until UpdateWorld cleans
    // one of them again.
    childRead_ = false;
    for (const auto& child : GetGameObject().Children()) child->GetTransform().MarkDirty();
}

// Unlinks itself, so the transform's list never keeps a pointer to a destroyed watch.
TransformWatch::~TransformWatch() {
    if (watched_) watched_->RemoveWatch(*this);
}

// Watches may outlive the transform. Clearing their links here keeps their destructors from
// calling RemoveWatch on a transform that is gone.
Transform::~Transform() {
    for (TransformWatch* w = watches_; w;) {
        TransformWatch* next = w->next_;
        w->watched_ = nullptr;
        w->next_ = nullptr;
        w = next;
    }
}

// Adding the same watch twice changes nothing. The newest watch goes to the front and is told
// first.
void Transform::AddWatch(TransformWatch& watch) {
    if (watch.watched_ == this) return;
    if (watch.watched_) watch.watched_->RemoveWatch(watch);
    watch.watched_ = this;
    watch.next_ = watches_;
    watches_ = &watch;
}

void Transform::RemoveWatch(TransformWatch& watch) {
    if (watch.watched_ != this) return;
    // Walking the links rather than the nodes makes removing the head the same case as removing
    // from the middle.
    for (TransformWatch** link = &watches_; *link; link = &(*link)->next_) {
        if (*link != &watch) continue;
        *link = watch.next_;
        break;
    }
    watch.watched_ = nullptr;
    watch.next_ = nullptr;
}

float Transform::Yaw() const {
    UpdateWorld();
    // Comparing the rotation itself, not ChangeCount, keeps the yaw through moves that leave the
    // world rotation as it was.
    if (!yawKept_ || std::memcmp(&worldRotation_, &yawRotation_, sizeof worldRotation_) != 0) {
        yawKept_ = true;
        yawRotation_ = worldRotation_;
        yaw_ = worldRotation_.Yaw();
    }
    return yaw_;
}

// Converts to the parent's space first: under an unrotated parent at x = 10 with scale 2, world x
// = 16 is stored as local 3.
void Transform::SetPosition(const Vector3& position) {
    Transform* p = Parent();
    SetLocalPosition(p ? p->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
    Transform* p = Parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(p ? Quaternion::Inverse(p->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    // SetPosition then SetRotation, with one walk down the tree instead of two: the parent is
    // not touched by either, so both local values come out as they would one after the other.
    Transform* p = Parent();
    if (p) {
        const Vector3 local = p->InverseTransformPoint(position);
        localRotation_ = (Quaternion::Inverse(p->Rotation()) * rotation).Normalized();
        localPosition_ = local;
    } else {
        const Vector3 local = position;
        localRotation_ = rotation.Normalized();
        localPosition_ = local;
    }
    worldDirty_ = false;
    // One call counts one change and tells each watch once, where the two setters would do both
    // twice.
    MarkDirty();
}

Vector3 Transform::LossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    worldDirty_ = false;  // so MarkDirty walks the children
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation_ = rotation.Normalized();
    worldDirty_ = false;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    worldDirty_ = false;
    MarkDirty();
}

void Transform::SetForward(const Vector3& direction) {
    SetRotation(Quaternion::LookRotation(direction, Vector3::Up()));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}

// Undoes TransformPoint in reverse order: position, then rotation, then scale.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    UpdateWorld();
    return DivideSafe(Quaternion::Inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return Quaternion::Inverse(Rotation()) * world;
}

Vector3 Transform::TransformVector(const Vector3& local) const {
    UpdateWorld();
    return worldRotation_ * Vector3::Scale(worldScale_, local);
}

Vector3 Transform::InverseTransformVector(const Vector3& world) const {
    UpdateWorld();
    return DivideSafe(Quaternion::Inverse(worldRotation_) * world, worldScale_);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return Matrix4x4::TRS(worldPosition_, worldRotation_, worldScale_);
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 direction = target - Position();
    // Less than a millionth of a unit away there is no usable direction, so the rotation stays as
    // it is.
    if (direction.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion q = Quaternion::Euler(eulerDegrees);
    // A turn multiplied on the right is about the object's own axes, one on the left about the
    // world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * Rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    else
        SetRotation(Quaternion::AngleAxis(degrees, axis) * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Moving does not change the rotation, so the next line still reads the old one. Half a turn
    // about the up axis through the origin takes (1, 0, 0) to (-1, 0, 0).
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::Translate(const Vector3& offset, Space relativeTo) {
    // A Self offset is rotated but not scaled: (0, 0, 3) moves an object of scale 2 by 3 units,
    // not 6.
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

// ---- the object tree --------------------------------------------------------------------------

Transform* Transform::Parent() const {
    GameObject* p = GetGameObject().Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& self = GetGameObject();
    if (parent == Parent()) return;
    // IsChildOf counts the object itself, so making it its own parent is refused here too.
    if (parent && parent->IsChildOf(*this)) {
        REDLINE_ASSERT(false, "an object cannot become a child of its own descendant");
        return;
    }
    // The world pose has to be read before the links change, since it is derived through the old
    // parent.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();

    // Holds the object while it is in neither list; erasing its slot without moving the pointer
    // out would destroy it.
    std::unique_ptr<GameObject> owned;
    Scene* scene = self.scene_;
    if (GameObject* old = self.parent_) {
        auto& siblings = old->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](const auto& c) { return c.get() == &self; });
        owned = std::move(*it);
        siblings.erase(it);
    } else if (scene) {
        owned = scene->RemoveRoot(&self);
    }
    REDLINE_ASSERT(owned != nullptr, "a detached object is reparented by its owner");

    if (parent) {
        GameObject& p = parent->GetGameObject();
        self.parent_ = &p;
        self.SetSceneRecursive(p.scene_);
        p.children_.push_back(std::move(owned));
    } else {
        scene->AddRoot(std::move(owned));
    }
    worldDirty_ = false;
    MarkDirty();
    if (worldPositionStays) {
        // These setters convert through the new parent. For scale, a world 6 under a parent of 2
        // becomes a local 3.
        SetPosition(position);
        SetRotation(rotation);
        if (Transform* p = Parent()) SetLocalScale(DivideSafe(scale, p->LossyScale()));
        else SetLocalScale(scale);
    }
    // Comes last, once the object has its new place and pose.
    self.RefreshActivation();
}

int Transform::ChildCount() const { return static_cast<int>(GetGameObject().Children().size()); }

Transform* Transform::GetChild(int index) const {
    const auto& children = GetGameObject().Children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return &children[index]->GetTransform();
}

// Each name is matched against direct children only. If the rest of the path fails under one
// match, the next child of the same name is tried, so "Body/Wheel" finds a Wheel in a second Body.
Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& child : GetGameObject().Children()) {
        if (child->Name() != first) continue;
        if (slash == std::string_view::npos) return &child->GetTransform();
        if (Transform* t = child->GetTransform().Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    const GameObject& self = GetGameObject();
    if (const GameObject* p = self.Parent()) {
        for (size_t i = 0; i < p->Children().size(); ++i)
            if (p->Children()[i].get() == &self) return static_cast<int>(i);
        return -1;
    }
    return self.GetScene() ? self.GetScene()->RootIndex(&self) : 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& self = GetGameObject();
    auto move = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& c) { return c.get() == &self; });
        if (it == list.end()) return;
        auto owned = std::move(*it);
        list.erase(it);
        // The list is already one shorter here, so its size means the end: of four siblings, a
        // large index is clamped to 3 and the object becomes the last.
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, std::move(owned));
    };
    if (self.parent_) move(self.parent_->children_);
    else if (self.scene_) move(self.scene_->roots_);
}

// The index only has to exceed any real list, as SetSiblingIndex clamps it.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform& Transform::Root() {
    Transform* t = this;
    while (Transform* p = t->Parent()) t = p;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor) return true;
    return false;
}

void Transform::Fields(FieldVisitor& v) {
    v("localPosition", localPosition_);
    v("localRotation", localRotation_);
    v("localScale", localScale_);
    // The visitor gets references and may have written the local values directly, past the
    // setters, so the world pose is treated as stale after every visit.
    worldDirty_ = false;
    MarkDirty();
}

}  // namespace redline

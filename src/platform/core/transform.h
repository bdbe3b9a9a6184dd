#pragma once
// Transform: an object's position, rotation and scale, local to its parent, and its place in the
// object tree. Every game object has exactly one, as its first component.

#include <string_view>

#include "platform/core/component.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace redline {

enum class Space { World, Self };

class Transform;

/// Hears of a transform's changes: its world pose or scale going stale (an edit of the
/// transform, of a parent, a new parent: at least each time ChangeCount counts one, so a watch
/// that read the pose is told of the next change) and its object's layer changing. A watch is
/// told while the change is being made, so it only notes that it has to look again; it reads
/// nothing there. A transform keeps its watches in an intrusive list.
class TransformWatch {
public:
    virtual void TransformChanged() = 0;
    /// The transform watched, or null.
    Transform* Watched() const { return watched_; }

protected:
    TransformWatch() = default;
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;
    ~TransformWatch();

private:
    friend class Transform;
    Transform* watched_ = nullptr;
    TransformWatch* next_ = nullptr;
};

class Transform final : public Component {
    REDLINE_COMPONENT(Transform)

    // World pose. Angles are degrees; Euler angles read back in [0, 360).
    Vector3 Position() const {
        if (worldDirty_) UpdateWorld();
        return worldPosition_;
    }
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const {
        if (worldDirty_) UpdateWorld();
        return worldRotation_;
    }
    void SetRotation(const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    /// Rotation().Yaw(), remembered with the rotation it was read from (to the bit): racers
    /// read their heading several times between two moves.
    float Yaw() const;
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    /// The world scale, ignoring skew from rotated non-uniform parents.
    Vector3 LossyScale() const;

    // Local pose, relative to the parent.
    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);

    // World axes of this object: +Z, +X and +Y rotated by its world rotation.
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    /// Turns the object so its forward axis points along `direction` (world up kept up).
    void SetForward(const Vector3& direction);

    // Between local and world space. Points get position, rotation and scale; directions only
    // rotation; vectors rotation and scale.
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const;
    Vector3 TransformVector(const Vector3& local) const;
    Vector3 InverseTransformVector(const Vector3& world) const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

    /// Turns the forward axis towards `target`, keeping the up axis as close to `worldUp` as it can.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::Up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::Up()) {
        LookAt(target.Position(), worldUp);
    }
    /// Rotates by Euler angles (degrees), about the object's own axes or the world's.
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void Translate(const Vector3& offset, Space relativeTo = Space::Self);

    // The object tree, in sibling order.
    Transform* Parent() const;
    /// Moves this object under `parent` (null: to the scene's roots). With `worldPositionStays`
    /// the world pose is kept; otherwise the local pose is.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const;
    /// A descendant by name, or by a path of names ("Body/Wheel"); null when none matches.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;

    void Fields(FieldVisitor& v) override;

    /// Counts the times the world pose or scale went stale (an edit of this transform or of a
    /// parent, a new parent): a watcher that read the pose when the count was n knows it is
    /// unchanged while the count stays n.
    uint64_t ChangeCount() const { return changes_; }

    /// Starts telling `watch` of this transform's changes (it stops watching any other).
    void AddWatch(TransformWatch& watch);
    void RemoveWatch(TransformWatch& watch);
    /// Tells every watch of a change (the object's layer, say) that moves no pose.
    void TellWatches() {
        for (TransformWatch* w = watches_; w; w = w->next_) w->TransformChanged();
    }

    ~Transform() override;

    /// Called when the object moved under a new parent without going through SetParent.
    void MarkDirtyFromParent() {
        worldDirty_ = false;
        MarkDirty();
    }

private:
    void MarkDirty();
    void UpdateWorld() const;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();

    mutable bool worldDirty_ = true;
    /// A child's world pose may have been brought up to date since the children were last
    /// marked dirty (children start dirty; only UpdateWorld makes one clean, and it sets this).
    mutable bool childRead_ = false;
    uint64_t changes_ = 0;
    TransformWatch* watches_ = nullptr;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::One();
    mutable bool yawKept_ = false;
    mutable Quaternion yawRotation_;
    mutable float yaw_ = 0;
};

}  // namespace redline

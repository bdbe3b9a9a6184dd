#pragma once
// Behaviour: a component with an enabled flag, per-frame hooks and routines.
//
// The hooks, all empty by default, and what may happen in each:
//   OnCreate()          once, when the component first comes to life in an active object (for a
//                       scene: object by object in file order, after the whole scene is built, so
//                       every object and reference of the scene already exists)
//   OnEnable()/OnDisable()  each time it becomes active-and-enabled / stops being so
//   OnStart()           once, before its first OnFrame or OnPhysicsStep
//   OnPhysicsStep()     every fixed step (Time::FixedDelta), before the physics world integrates;
//                       forces and velocities set here take effect in this step
//   OnFrame()           every frame
//   OnLateFrame()       every frame, after all OnFrame calls and routine resumptions (cameras)
//   OnTriggerEnter/Stay/Exit(other), OnCollisionEnter(collision)
//                       after the physics step that saw the contact; the world is not stepping,
//                       so bodies may be moved, made or destroyed here
//   OnBeforeRender(camera)  a visible renderer of this object is about to be drawn by that camera
//   OnIKPass()          the inverse-kinematics pass of an Animator on the same object: after
//                       the frame updates and routines, before OnLateFrame
//   OnDestroy()         the component or its object is being destroyed
// Only active-and-enabled behaviours get the per-frame, per-step and contact hooks. Behaviours run
// in a stable order: scene file order, then creation order for objects made at run time.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/field.h"

namespace redline {

class Camera;
class Collider;
struct Collision;

class Behaviour : public Component {
public:
    Behaviour() { behaviour_ = true; }

    bool IsEnabled() const override { return enabled_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    /// Starts a routine owned by this behaviour; it runs at once until its first wait. Refused
    /// (with a log line) when the behaviour's object is inactive.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    virtual void OnStart() {}
    // The empty defaults of the per-step and per-frame hooks tell the engine so: it calls them no
    // more (most behaviours act in one of the three, many in none).
    virtual void OnPhysicsStep() { idleHooks_ |= kIdlePhysicsStep; }
    virtual void OnFrame() { idleHooks_ |= kIdleFrame; }
    virtual void OnLateFrame() { idleHooks_ |= kIdleLateFrame; }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnBeforeRender(Camera&) {}
    virtual void OnIKPass() {}

    /// Fields every behaviour has; derived classes call this first from their own Fields.
    void Fields(FieldVisitor& v) override;

private:
    friend class Engine;
    friend class Component;
    static constexpr uint8_t kIdlePhysicsStep = 1, kIdleFrame = 2, kIdleLateFrame = 4;
    bool enabled_ = true;
    bool started_ = false;
    bool startQueued_ = false;
    bool registered_ = false;
    uint8_t idleHooks_ = 0;
};

inline Behaviour* Component::AsBehaviour() {
    return behaviour_ ? static_cast<Behaviour*>(this) : nullptr;
}

}  // namespace redline

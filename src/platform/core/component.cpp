/*
 * Keeps a component's life-cycle hooks in step with its object's activation and its own enabled
 * flag. RefreshState compares the wanted state with the recorded one and runs only the hooks for
 * the difference, so repeated calls are harmless.
 */
#include "platform/core/component.h"

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/field.h"

namespace redline {

const std::string& Component::Name() const { return owner_->Name(); }
const std::string& Component::Tag() const { return owner_->Tag(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

void Component::RefreshState() {
    if (destroyed_) return;
    const bool alive = owner_->ActiveInHierarchy();
    // Routines end with their object's activation, not with the behaviour's enabled flag.
    if (!alive && created_)
        if (auto* b = AsBehaviour()) Engine::Current().StopRoutines(b, 0);
    if (alive && !created_) {
        // Set before the hook, so a RefreshState triggered from inside OnCreate does not create
        // the component twice.
        created_ = true;
        Engine::Current().Register(this);
        OnCreate();
        if (destroyed_) return;
    }
    // Activation is read afresh, since OnCreate may have switched the object or component off.
    const bool want = owner_->ActiveInHierarchy() && IsEnabled();
    if (want == enabledActive_) return;
    enabledActive_ = want;
    if (want) {
        if (auto* b = AsBehaviour(); b && !b->started_ && !b->startQueued_)
            Engine::Current().QueueStart(b);
        OnEnable();
    } else {
        OnDisable();
    }
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner only the flag is stored.
    if (owner_) RefreshState();
}

void Behaviour::Fields(FieldVisitor& v) { v("enabled", enabled_); }

}  // namespace redline

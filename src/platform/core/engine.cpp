/*
 * Runs the frame and owns the scenes, services and pending work behind it. Tick takes input, does
 * the due physics steps, runs starts and frame hooks, lets the services render and then carries
 * out destroys. Behaviours join hookLists_ through Register; during a pass they are blanked to
 * null instead of erased, and CompactBehaviours removes the gaps later. Starts and destroys are
 * queued by id, so an object that vanishes meanwhile is skipped.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/base/assert.h"
#include "platform/base/log.h"

namespace redline {
namespace {
Engine* current = nullptr;
}

Engine::Engine()
    : activeScene_(std::make_unique<Scene>("Untitled")),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    REDLINE_ASSERT(current == nullptr, "only one engine may run at a time");
    current = this;
    activeScene_->loaded_ = true;
    persistentScene_->loaded_ = true;
}

Engine::~Engine() {
    UnloadScene(*activeScene_);
    UnloadScene(*persistentScene_);
    for (auto& r : routines_)
        if (r->root) r->root.destroy();
    routines_.clear();
    // Services go last: components talk to them while they are destroyed.
    while (!services_.empty()) {
        // Cached lookups go before the service itself, so a later service destructor cannot be
        // handed a freed one.
        std::erase_if(serviceLookups_, [gone = services_.back().get()](const ServiceLookup& l) {
            return l.service == gone;
        });
        services_.pop_back();
    }
    // Cleared last, because hooks and service destructors above may still call Current().
    current = nullptr;
}

Engine& Engine::Current() {
    REDLINE_ASSERT(current != nullptr, "no engine is running");
    return *current;
}

Engine* Engine::CurrentOrNull() { return current; }

void Engine::Tick(float frameSeconds) {
    TimeState& t = time_;
    t.frameCount++;
    t.unscaledDelta = frameSeconds;
    t.realtime += frameSeconds;
    // Scaled first, then capped. With scale 1 and maxDelta 0.1, a 0.5 s frame advances game time
    // by 0.1 s, which also limits how many physics steps follow; realtime still gains the full 0.5
    // s.
    t.delta = std::min(frameSeconds * t.scale, t.maxDelta);
    t.now += t.delta;

    if (inputHook_) inputHook_();
    // The service loops use an index because a call may add a service and move the vector's
    // storage.
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->PollInput();

    PhysicsSteps();

    // Needed even though each physics step runs starts too: a short frame may have no step at all.
    RunStarts();
    ForEachBehaviour(kFrameHooks, Behaviour::kIdleFrame, [](Behaviour& b) { b.OnFrame(); });
    ResumeRoutines(RoutinePass::Frame);
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->Animate();
    ForEachBehaviour(kLateFrameHooks, Behaviour::kIdleLateFrame,
                     [](Behaviour& b) { b.OnLateFrame(); });
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->LateFrame();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->Render();
    ResumeRoutines(RoutinePass::EndOfFrame);

    RunDeferredDestroys();
    // Follows the destroys, which leave null entries in the lists.
    CompactBehaviours();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->EndFrame();
}

void Engine::PhysicsSteps() {
    TimeState& t = time_;
    const float frameDelta = t.delta;
    // A small slack keeps float round-off from dropping a step at exact multiples.
    while (t.fixedNow + t.fixedDelta <= t.now + 1e-7) {
        // With fixedDelta 0.02, fixedNow 1.00 and now 1.05, this steps to 1.02 and 1.04 and stops
        // before 1.06. The remaining 0.01 carries over to the next frame.
        t.fixedNow += t.fixedDelta;
        t.inPhysicsStep = true;
        // Hooks that read the delta during a step get the step's length; the frame's own value is
        // put back after the loop.
        t.delta = t.fixedDelta;
        RunStarts();
        ForEachBehaviour(kPhysicsStepHooks, Behaviour::kIdlePhysicsStep,
                         [](Behaviour& b) { b.OnPhysicsStep(); });
        for (size_t i = 0; i < services_.size(); ++i) services_[i]->PhysicsStep(t.fixedDelta);
        t.inPhysicsStep = false;
    }
    t.delta = frameDelta;
}

template <class Hook>
void Engine::ForEachBehaviour(HookList list, uint8_t idleBit, Hook hook) {
    std::vector<Behaviour*>& behaviours = hookLists_[list];
    // Behaviours made during the pass are not started yet and wait for the next one.
    const size_t n = behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        // Fetched by index on every turn, because a hook that creates behaviours can grow the list
        // and move its storage.
        Behaviour* b = behaviours[i];
        if (!b || !b->started_ || !b->IsActiveAndEnabled()) continue;
        hook(*b);
        // Still there (not destroyed by its own hook) and found to do nothing here: gone.
        if (behaviours[i] == b && (b->idleHooks_ & idleBit)) behaviours[i] = nullptr;
    }
}

void Engine::Register(Component* component) {
    if (auto* b = component->AsBehaviour()) {
        for (std::vector<Behaviour*>& list : hookLists_) list.push_back(b);
        b->registered_ = true;
        // Counted apart from the lists, whose entries also disappear when a hook turns out to be
        // idle.
        ++liveBehaviours_;
    }
}

size_t Engine::BehaviourCount() const { return liveBehaviours_; }

void Engine::QueueStart(Behaviour* behaviour) {
    behaviour->startQueued_ = true;
    pendingStarts_.push_back(behaviour->Id());
}

void Engine::RunStarts() {
    // Starts may create objects whose starts join the queue; they run in this same pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        auto* b = static_cast<Behaviour*>(HandleTable::Resolve(pendingStarts_[i]));
        if (!b || b->started_) continue;
        // Cleared before the activity check, since RefreshState queues a behaviour again only
        // while this flag is false.
        b->startQueued_ = false;
        if (!b->IsActiveAndEnabled()) continue;  // queued again when next enabled
        b->started_ = true;
        b->OnStart();
    }
    pendingStarts_.clear();
}

void Engine::CompactBehaviours() {
    // Erasing shifts the entries, so this must not run inside a ForEachBehaviour pass.
    for (std::vector<Behaviour*>& list : hookLists_) std::erase(list, nullptr);
}

// ---- objects ----------------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    return AdoptObject(std::move(object), parent);
}

GameObject* Engine::AdoptObject(std::unique_ptr<GameObject> object, Transform* parent) {
    if (parent) return parent->GetGameObject().AddChild(std::move(object));
    GameObject* raw = object.get();
    activeScene_->AddRoot(std::move(object));
    // Activation waits until the object is in the scene, so its OnCreate hooks can already find it
    // there.
    raw->RefreshActivation();
    return raw;
}

void Engine::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    // The due time is in game time, so a delay stretches when time is slowed and stands still at
    // scale 0. Negative delays count as 0, which makes the object due at the end of the current
    // frame.
    pendingDestroys_.push_back({object->Id(), time_.now + std::max(0.0f, delaySeconds)});
    // Hides the object from VisitObjects at once; one with a delay stays findable until it is
    // destroyed.
    if (delaySeconds <= 0) object->destroyRequested_ = true;
}

void Engine::RunDeferredDestroys() {
    // Destroy hooks may ask for more destroys; those due now run in this same pass.
    for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
        // A copy, because hooks run by DestroyNow may queue more destroys and reallocate the
        // vector.
        PendingDestroy d = pendingDestroys_[i];
        if (d.due > time_.now) continue;
        if (Object* o = HandleTable::Resolve(d.id)) DestroyNow(o);
    }
    // Also drops delayed requests whose object has gone in the meantime.
    std::erase_if(pendingDestroys_, [this](const PendingDestroy& d) {
        return d.due <= time_.now || !HandleTable::Resolve(d.id);
    });
}

void Engine::DestroyNow(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyTree(*go);
        // Takes over ownership, so the object is freed on leaving this block, when its parent or
        // scene no longer lists it.
        std::unique_ptr<GameObject> owned;
        if (go->parent_) {
            auto& siblings = go->parent_->children_;
            auto it = std::find_if(siblings.begin(), siblings.end(),
                                   [go](const auto& c) { return c.get() == go; });
            if (it != siblings.end()) {
                owned = std::move(*it);
                siblings.erase(it);
            }
        } else if (go->scene_) {
            owned = go->scene_->RemoveRoot(go);
        }
        // A detached object (a template) is owned elsewhere; its owner frees it.
        return;
    }
    auto* component = dynamic_cast<Component*>(object);
    REDLINE_ASSERT(component != nullptr, "unknown object kind");
    REDLINE_ASSERT(dynamic_cast<Transform*>(component) == nullptr,
                   "a transform is destroyed with its object");
    DestroyComponent(*component);
    // Saved now because the erase below frees the component, while the owner is still needed after
    // it.
    GameObject* owner = component->owner_;
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(),
                           [component](const auto& c) { return c.get() == component; });
    if (it != list.end()) list.erase(it);  // frees the component
    owner->ForgetLookups();
}

// Runs the destroy hooks of a whole tree, an object's own components before its children, and
// frees nothing. The caller releases the memory afterwards, so hooks can still reach the rest of
// the tree.
void Engine::DestroyTree(GameObject& object) {
    object.destroyRequested_ = true;
    for (size_t i = 0; i < object.components_.size(); ++i) DestroyComponent(*object.components_[i]);
    for (size_t i = 0; i < object.children_.size(); ++i) DestroyTree(*object.children_[i]);
}

void Engine::DestroyComponent(Component& c) {
    if (c.destroyed_) return;
    // Set before any hook, so a nested destroy or RefreshState on this component returns
    // immediately.
    c.destroyed_ = true;
    if (c.owner_) c.owner_->ForgetLookups();
    c.destroyRequested_ = true;
    if (c.enabledActive_) {
        c.enabledActive_ = false;
        c.OnDisable();
    }
    // A component whose object was never active was never created, so it gets no OnDestroy.
    if (c.created_) c.OnDestroy();
    if (auto* b = c.AsBehaviour()) {
        StopRoutines(b, 0);
        // Blanked, not erased, because this may happen in the middle of a pass that walks the list
        // by index.
        for (std::vector<Behaviour*>& list : hookLists_)
            if (auto it = std::find(list.begin(), list.end(), b); it != list.end()) *it = nullptr;
        // Behaviours that never came to life were not counted, so only registered ones lower the
        // count.
        if (b->registered_) {
            b->registered_ = false;
            --liveBehaviours_;
        }
    }
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->parent_) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + object->Path());
        return;
    }
    // Nothing to do for a root that is already persistent, or for a detached object that belongs
    // to no scene.
    if (object->scene_ == persistentScene_.get() || !object->scene_) return;
    auto owned = object->scene_->RemoveRoot(object);
    persistentScene_->AddRoot(std::move(owned));
}

void Engine::UnloadScene(Scene& scene) {
    // Destroy hooks run while every object of the scene still exists.
    for (size_t i = 0; i < scene.roots_.size(); ++i) DestroyTree(*scene.roots_[i]);
    scene.loaded_ = false;
    scene.roots_.clear();
}

void Engine::ReplaceActiveScene(std::unique_ptr<Scene> scene) {
    // The old scene is taken down while it is still the active one, so its destroy hooks do not
    // see the new scene.
    UnloadScene(*activeScene_);
    CompactBehaviours();
    activeScene_ = std::move(scene);
    activeScene_->loaded_ = true;
    // A root may leave the scene while it comes to life (one that survives scene loads moves
    // to the persistent scene from its OnCreate), so walk a list taken beforehand.
    std::vector<HandleId> roots;
    for (const auto& root : activeScene_->roots_) roots.push_back(root->Id());
    // Ids are resolved one at a time, since waking one root may destroy another further down the
    // list.
    for (HandleId id : roots)
        if (auto* root = static_cast<GameObject*>(HandleTable::Resolve(id))) root->RefreshActivation();
    // Services hear of the change last, after the new scene's roots have been activated.
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->SceneChanged(*activeScene_);
}

// ---- finding ----------------------------------------------------------------------------------

void Engine::VisitObjects(bool includeInactive,
                          const std::function<bool(GameObject&)>& visit) const {
    // Visits parents before children and returns true to end the whole search. A skipped object
    // takes its subtree with it, so an active child under a parent marked for destruction is not
    // visited either.
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (!includeInactive && !o.ActiveInHierarchy()) return false;
        if (o.destroyRequested_) return false;
        if (visit(o)) return true;
        for (size_t i = 0; i < o.children_.size(); ++i)
            if (walk(*o.children_[i])) return true;
        return false;
    };
    // The active scene comes first, so its match wins over one in the persistent scene.
    for (Scene* s : {activeScene_.get(), persistentScene_.get()})
        for (size_t i = 0; i < s->roots_.size(); ++i)
            if (walk(*s->roots_[i])) return;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitObjects(false, [&](GameObject& o) {
        if (o.CompareTag(tag)) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    VisitObjects(false, [&](GameObject& o) {
        if (o.CompareTag(tag)) out.push_back(&o);
        // Returning false keeps the walk going, so every match is collected.
        return false;
    });
    return out;
}

GameObject* Engine::FindByName(std::string_view nameOrPath) const {
    // A slash selects lookup by path. A match that is inactive in the active scene does not end
    // it: the persistent scene is tried next.
    if (nameOrPath.find('/') != std::string_view::npos) {
        for (Scene* s : {activeScene_.get(), persistentScene_.get()})
            if (GameObject* o = s->FindPath(nameOrPath); o && o->ActiveInHierarchy()) return o;
        return nullptr;
    }
    GameObject* found = nullptr;
    VisitObjects(false, [&](GameObject& o) {
        if (o.Name() == nameOrPath) found = &o;
        return found != nullptr;
    });
    return found;
}

// ---- free functions ---------------------------------------------------------------------------

GameObject* CreateGameObject(std::string name, Transform* parent) {
    // The free functions forward to the running engine, so one must exist; Current() asserts
    // otherwise.
    return Engine::Current().CreateObject(std::move(name), parent);
}
void Destroy(Object* object, float delaySeconds) { Engine::Current().Destroy(object, delaySeconds); }
void DestroyNow(Object* object) { Engine::Current().DestroyNow(object); }
void DontDestroyOnLoad(GameObject* object) { Engine::Current().DontDestroyOnLoad(object); }

}  // namespace redline

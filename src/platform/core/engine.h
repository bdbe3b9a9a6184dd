#pragma once
// Engine: the frame loop and the owner of the scenes, the behaviours' order, routines, deferred
// destroys and the engine services (physics, rendering, audio, input, resources...).
//
// One frame, Engine::Tick(frameSeconds):
//   1. poll input (or the scripted input of a headless run)
//   2. while the scaled time holds a fixed step: pending OnStart, every OnPhysicsStep, then the
//      services' physics step (wheel colliders, the world step, trigger and collision hooks)
//   3. pending OnStart, then every OnFrame
//   4. resume routines waiting for the next frame or for elapsed seconds, then the services'
//      animation (poses and the inverse-kinematics pass, OnIKPass)
//   5. every OnLateFrame, then the services' late frame
//   6. render
//   7. resume routines waiting for the end of the frame
//   8. deferred destroys, then the services' end of frame (a requested scene change)

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace redline {

class Engine;

/// An engine service with hooks at fixed points of the frame. Services are made on first use
/// through Engine::Service<T>() and run their hooks in the order they were made.
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void PollInput() {}
    /// After every behaviour's OnPhysicsStep of one fixed step.
    virtual void PhysicsStep(float /*fixedDelta*/) {}
    /// After the frame updates and routines, before every OnLateFrame.
    virtual void Animate() {}
    virtual void LateFrame() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    /// After the active scene has been replaced.
    virtual void SceneChanged(Scene& /*scene*/) {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this thread's game; asserts that one exists.
    static Engine& Current();
    static Engine* CurrentOrNull();

    /// Runs one frame of `frameSeconds` real seconds (see the order above).
    void Tick(float frameSeconds);
    TimeState& TimeValues() { return time_; }

    Scene& ActiveScene() { return *activeScene_; }
    /// Holds the objects marked to survive scene loads.
    Scene& PersistentScene() { return *persistentScene_; }
    /// Destroys the active scene's objects (not the surviving ones) and makes `scene` active,
    /// bringing its objects to life object by object in file order.
    void ReplaceActiveScene(std::unique_ptr<Scene> scene);

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// Puts an object that was built detached (by a copy or a scene loader) into the active
    /// scene, or under `parent`, and brings it to life.
    GameObject* AdoptObject(std::unique_ptr<GameObject> object, Transform* parent);
    void Destroy(Object* object, float delaySeconds = 0);
    void DestroyNow(Object* object);
    void DontDestroyOnLoad(GameObject* object);

    template <class T>
    T* Find(bool includeInactive = false) const {
        T* found = nullptr;
        VisitObjects(includeInactive, [&](GameObject& o) {
            found = o.GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitObjects(includeInactive, [&](GameObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return false;
        });
        return out;
    }
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    /// An active object by name, or by a path of names from a root ("Track/Route").
    GameObject* FindByName(std::string_view nameOrPath) const;

    template <class T>
    T& Service() {
        if (T* s = FindService<T>()) return *s;
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        services_.push_back(std::move(made));
        return ref;
    }
    template <class T>
    T* FindService() const {
        for (const ServiceLookup& l : serviceLookups_)
            if (l.type == &kServiceType<T>) return static_cast<T*>(l.found);
        for (const auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                serviceLookups_.push_back({&kServiceType<T>, s.get(), t});
                return t;
            }
        return nullptr;
    }

    /// Called at the start of every frame, before the services poll their devices (scripted
    /// input of headless runs).
    void SetInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }

    /// Number of live behaviours registered for hooks (benchmarks, tests).
    size_t BehaviourCount() const;

private:
    friend class Component;
    friend class Behaviour;

    enum class RoutinePass { Frame, EndOfFrame };

    void VisitObjects(bool includeInactive,
                      const std::function<bool(GameObject&)>& visit) const;
    void Register(Component* component);
    void QueueStart(Behaviour* behaviour);
    void RunStarts();
    void PhysicsSteps();
    /// The behaviours each per-step or per-frame hook goes to, in the order they came to life.
    enum HookList : uint8_t { kPhysicsStepHooks, kFrameHooks, kLateFrameHooks, kHookLists };
    template <class Hook>
    void ForEachBehaviour(HookList list, uint8_t idleBit, Hook hook);
    RoutineId StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutines(const Behaviour* owner, uint64_t id);
    void ResumeRoutines(RoutinePass pass);
    void RunDeferredDestroys();
    void DestroyTree(GameObject& object);
    void DestroyComponent(Component& component);
    void UnloadScene(Scene& scene);
    void CompactBehaviours();

    TimeState time_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    // A behaviour leaves a list once its hook turns out to be the empty default; destroyed ones
    // leave as null, swept out at the end of the frame.
    std::array<std::vector<Behaviour*>, kHookLists> hookLists_;
    size_t liveBehaviours_ = 0;
    std::vector<HandleId> pendingStarts_;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    uint64_t nextRoutineId_ = 1;
    struct PendingDestroy {
        HandleId id;
        double due;
    };
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<std::unique_ptr<EngineService>> services_;
    // Services asked for by type, remembered: components ask every frame, and a search by
    // dynamic_cast walks each service's class tree. Only answers found are kept (a service made
    // later is found then); a service's entries go with it.
    template <class T>
    static constexpr char kServiceType = 0;
    struct ServiceLookup {
        const char* type;
        const EngineService* service;
        void* found;
    };
    mutable std::vector<ServiceLookup> serviceLookups_;
    std::function<void()> inputHook_;
};

// The scene-object services, on the current engine.
GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
/// Copies an object tree with all components and their field values. References inside the copied
/// tree point into the copy; references outside it are kept. The copy's root is named
/// "<name>(Clone)" and lives in the active scene, or under `parent`.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
/// Destroys at the end of this frame, or at the end of the first frame `delaySeconds` of game
/// time later. A destroyed object's handles read as empty from then on.
void Destroy(Object* object, float delaySeconds = 0);
void DestroyNow(Object* object);
void DontDestroyOnLoad(GameObject* object);
template <class T>
T* Find(bool includeInactive = false) {
    return Engine::Current().Find<T>(includeInactive);
}
template <class T>
std::vector<T*> FindAll(bool includeInactive = false) {
    return Engine::Current().FindAll<T>(includeInactive);
}
inline GameObject* FindWithTag(std::string_view tag) { return Engine::Current().FindWithTag(tag); }
inline std::vector<GameObject*> FindAllWithTag(std::string_view tag) {
    return Engine::Current().FindAllWithTag(tag);
}
inline GameObject* FindByName(std::string_view name) { return Engine::Current().FindByName(name); }

}  // namespace redline

#include "vehicle/race_scene_hooks.h"

#include <optional>

#include "camera_audio/sound_manager.h"
#include "race/race_manager.h"
#include "replay/ghost_vehicle.h"
#include "replay/replay_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/field.h"

namespace redline {

namespace {

/// Finds one field by name through the component's reflection.
class FieldFinder final : public FieldVisitor {
public:
    explicit FieldFinder(std::string_view name) : name_(name) {}
    void Visit(std::string_view name, FieldRef field) override {
        if (!found && name == name_) found = field;
    }
    std::optional<FieldRef> found;

private:
    std::string_view name_;
};

template <class T>
T* ReflectedField(Component& component, std::string_view field) {
    FieldFinder finder(field);
    component.Fields(finder);
    if (!finder.found || finder.found->type != &FieldTypeOf<T>()) return nullptr;
    return static_cast<T*>(finder.found->ptr);
}

}  // namespace

Component* FindComponentByName(const GameObject& object, std::string_view typeName) {
    for (const auto& c : object.Components())
        if (c->TypeName() == typeName && c->IsActiveAndEnabled()) return c.get();
    return nullptr;
}

bool RaceManagerExists() {
    const RaceManager* race = RaceManager::instance.Get();
    return race && race->IsActiveAndEnabled();
}

ReplayManager* FindReplayManager() {
    ReplayManager* replay = ReplayManager::instance.Get();
    return replay && replay->IsActiveAndEnabled() ? replay : nullptr;
}

bool ReplayIsPlaying(const ReplayManager* replay) {
    return replay && replay->replayState == ReplayState::Playing;
}

bool GhostIsPlaying(const GameObject& vehicle) {
    const GhostVehicle* ghost = vehicle.GetComponent<GhostVehicle>();
    return ghost && ghost->IsActiveAndEnabled() && ghost->play;
}

void SetDrifting(const GameObject& vehicle, bool drifting) {
    Component* drift = FindComponentByName(vehicle, "DriftPointController");
    if (bool* flag = drift ? ReflectedField<bool>(*drift, "drifting") : nullptr) *flag = drifting;
}

bool SoundManagerExists() {
    return SoundManager::instance.Get() != nullptr;
}

void PlaySceneClip(const std::shared_ptr<AudioClip>& clip, const Vector3& position, float volume,
                   float minDistance) {
    if (SoundManager* sound = SoundManager::instance.Get())
        sound->PlayClip(clip, position, volume, minDistance);
}

}  // namespace redline

#include "vehicle/race_scene_hooks.h"

#include <optional>

#include "camera_audio/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/data/field.h"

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

FieldRef* Lookup(Component& component, std::string_view field, FieldRef& out) {
    FieldFinder finder(field);
    component.Fields(finder);
    if (!finder.found) return nullptr;
    out = *finder.found;
    return &out;
}

template <class T>
T* ReflectedField(Component& component, std::string_view field) {
    FieldRef ref{};
    if (!Lookup(component, field, ref) || ref.type != &FieldTypeOf<T>()) return nullptr;
    return static_cast<T*>(ref.ptr);
}

}  // namespace

Component* FindComponentByName(const GameObject& object, std::string_view typeName) {
    for (const auto& c : object.Components())
        if (c->TypeName() == typeName && c->IsActiveAndEnabled()) return c.get();
    return nullptr;
}

Component* FindSceneSingleton(std::string_view typeName) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    for (Component* c : engine->FindAll<Component>())
        if (c->TypeName() == typeName && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

bool RaceManagerExists() {
    return FindSceneSingleton("RaceManager") != nullptr;
}

Component* FindReplayManager() {
    return FindSceneSingleton("ReplayManager");
}

bool ReplayIsPlaying(Component* replay) {
    if (!replay) return false;
    FieldRef state{};
    if (!Lookup(*replay, "replayState", state) || state.type->kind != FieldKind::Enum) return false;
    const int64_t value = state.type->getEnum(state.ptr);
    for (const EnumEntry& e : state.type->enumEntries())
        if (e.value == value) return e.name == "Playing";
    return false;
}

bool GhostIsPlaying(const GameObject& vehicle) {
    Component* ghost = FindComponentByName(vehicle, "GhostVehicle");
    bool* play = ghost ? ReflectedField<bool>(*ghost, "play") : nullptr;
    return play && *play;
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

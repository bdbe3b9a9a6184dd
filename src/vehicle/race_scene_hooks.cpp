/*
 * Answers a vehicle's questions about the race scene by reading singleton instances or the
 * vehicle's own components, and keeps no state. Each call looks things up afresh, so a manager
 * that is absent just gives null, false or no sound. ReplayIsPlaying accepts a null from
 * FindReplayManager, so the two calls chain without a check between them.
 */
#include "vehicle/race_scene_hooks.h"

#include "camera_audio/sound_manager.h"
#include "race/race_manager.h"
#include "replay/ghost_vehicle.h"
#include "replay/replay_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace redline {

Component* FindComponentByName(const GameObject& object, std::string_view typeName) {
    // A disabled match is passed over and the search goes on, so a later enabled component of the
    // same type can still be returned.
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

bool SoundManagerExists() {
    // Presence alone counts here, while the race and replay lookups also need the component active
    // and enabled.
    return SoundManager::instance.Get() != nullptr;
}

void PlaySceneClip(const std::shared_ptr<AudioClip>& clip, const Vector3& position, float volume,
                   float minDistance) {
    if (SoundManager* sound = SoundManager::instance.Get())
        sound->PlayClip(clip, position, volume, minDistance);
}

}  // namespace redline

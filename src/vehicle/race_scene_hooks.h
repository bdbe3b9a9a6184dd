#pragma once
// What a vehicle asks of the race scene's singletons that other subsystems own: whether a race
// manager runs the scene, whether a replay or a ghost is moving the vehicle, and the sound
// manager's one-shots. A scene without that part (a showroom, a test track) simply answers "no".

#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/core/ref.h"
#include "platform/math/vector3.h"

namespace redline {

class Component;
class GameObject;
class ReplayManager;

/// The component of the given type name on `object`, or null.
Component* FindComponentByName(const GameObject& object, std::string_view typeName);

/// True when the scene has a race manager: it then decides when vehicles may drive.
bool RaceManagerExists();
/// The scene's replay manager, or null.
ReplayManager* FindReplayManager();
/// True while `replayManager` (see FindReplayManager) plays a recorded race back.
bool ReplayIsPlaying(const ReplayManager* replayManager);
/// True while the ghost component on `vehicle` is playing a recorded lap on it.
bool GhostIsPlaying(const GameObject& vehicle);
/// True when the scene has a sound manager.
bool SoundManagerExists();
/// Plays `clip` once at a point through the scene's sound manager (nothing without one).
void PlaySceneClip(const std::shared_ptr<AudioClip>& clip, const Vector3& position, float volume,
                   float minDistance);

}  // namespace redline

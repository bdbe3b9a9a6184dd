#pragma once
// CameraManager: the race scene's camera switch, reached through `instance`. After each switch
// exactly one of the starting-grid, player and cinematic cameras is enabled, and the scene's one
// audio listener rides on it. The minimap camera draws only while the race is on.

#include <vector>

#include "platform/core/behaviour.h"

namespace redline {

class AudioListener;
class Camera;

class CameraManager : public Behaviour {
    REDLINE_COMPONENT(CameraManager)

    /// The camera manager of the loaded race scene; empty when the scene has none.
    static inline Ref<CameraManager> instance;

    std::vector<Ref<Camera>> cameraList;
    /// The scene's listener, made when the manager comes to life.
    Ref<AudioListener> audioListener;
    Ref<Camera> startingGridCamera;
    Ref<Camera> playerCamera;
    Ref<Camera> cinematicCamera;
    Ref<Camera> minimapCamera;

    // Virtual so that a test scene can stand in a recording manager.
    virtual void ActivatePlayerCamera();
    virtual void ActivateCinematicCamera();
    virtual void ActivateStartingGridCamera();
    /// The replay panel's camera button: cinematic, then the player camera and its viewpoints.
    void SwicthBetweenReplayCameras();
    /// Puts the listener at `parent`'s origin, facing its way.
    void SetAudioListerParent(Transform& parent);

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void Activate(Camera* camera);
};

}  // namespace redline

#pragma once
// CameraManager: switches the race scene's cameras, reached through `instance`. The cameras it
// switches come with the camera work; the operations are virtual so that a test scene can stand
// in a recording manager.

#include "platform/core/behaviour.h"

namespace redline {

class CameraManager : public Behaviour {
    REDLINE_COMPONENT(CameraManager)

    /// The camera manager of the loaded race scene; empty when the scene has none.
    static inline Ref<CameraManager> instance;

    virtual void ActivatePlayerCamera() {}
    virtual void ActivateCinematicCamera() {}
    virtual void ActivateStartingGridCamera() {}

protected:
    void OnCreate() override { instance = this; }
};

}  // namespace redline

#pragma once
// MobileControlManager: the race scene's touch controls, reached through `instance`. Before its
// first frame it binds the touch buttons below it to the input manager's mobile bindings and
// wires the one-shot buttons (respawn, camera, pause); it shows the touch-steering or the
// tilt-steering panel as the saved "MobileControlType" setting says.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace redline {

class GameObject;
class PlayerControl;

class MobileControlManager : public Behaviour {
    REDLINE_COMPONENT(MobileControlManager)

    static inline Ref<MobileControlManager> instance;

    /// The player's control, found before the first frame.
    Ref<PlayerControl> playerControl;
    /// The panel with the steer buttons and the one without (tilt steering); both required.
    Ref<GameObject> touchPanel;
    Ref<GameObject> tiltPanel;

    /// Shows the panel of the saved steering mode and gives `control` that mode.
    void UpdateControls(PlayerControl& control);
    /// Binds the touch buttons on active objects below the manager.
    void SetMobileUiButtons();

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace redline

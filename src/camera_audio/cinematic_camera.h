#pragma once
// CinematicCamera: the replay's camera. It stands at whichever trackside spot is nearest to the
// player's vehicle, looks at the vehicle and zooms in the farther away it is. The spots are the
// objects below `CameraPositionsParent`.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"

namespace redline {

class CinematicCamera : public Behaviour {
    REDLINE_COMPONENT(CinematicCamera)

    /// The vehicle watched; the object tagged "Player" when empty.
    Ref<Transform> target;
    /// Its descendants mark the camera spots.
    Ref<Transform> CameraPositionsParent;
    /// The spots, in hierarchy order.
    std::vector<Ref<Transform>> cameraPositions;
    /// The spot chosen last.
    Ref<Transform> closestPosition;

    /// Field of view (degrees) wanted at `distance` metres from the target: 30 up to 30 m,
    /// widening toward 60 far away.
    static float WantedFieldOfView(float distance);

    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;
};

}  // namespace redline

/*
 * Steers a shared arrow object toward the racer's current route node. OnStart() finds the
 * statistics on its own object and the arrow by name; without either, OnFrame() does nothing.
 */
#include "race_ui/waypoint_arrow.h"

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "race/race_manager.h"
#include "track/statistics.h"

namespace redline {

void WaypointArrow::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_stats", _stats);
    v("waypointArrow", waypointArrow);
    v("rotateSpeed", rotateSpeed);
    v("show", show);
}

void WaypointArrow::OnStart() {
    _stats = GetComponent<Statistics>();
    if (GameObject* arrow = Engine::Current().FindByName("WaypointArrow"))
        waypointArrow = &arrow->GetTransform();
}

void WaypointArrow::OnFrame() {
    Transform* arrow = waypointArrow.Get();
    const Statistics* stats = _stats.Get();
    if (!arrow || !stats || stats->path.empty()) return;
    const RaceManager* race = RaceManager::instance.Get();
    if (!show || !race || !race->raceStarted || race->raceCompleted) {
        arrow->GetGameObject().SetActive(false);
        return;
    }
    arrow->GetGameObject().SetActive(true);
    const size_t index = static_cast<size_t>(stats->currentNodeNumber);
    const Transform* node = index < stats->path.size() ? stats->path[index].Get() : nullptr;
    if (!node) return;
    const Vector3 to = node->Position() - arrow->Position();
    // Less than a millimetre away there is no usable direction to look along.
    if (to.SqrMagnitude() < 1e-6f) return;
    const Quaternion look = Quaternion::LookRotation(to);
    // Covers part of the remaining turn each frame: at speed 2 and 60 frames per second about 3
    // percent. The clamp stops a long frame from overshooting.
    const Quaternion turned =
        Quaternion::Lerp(arrow->Rotation(), look, Clamp01(Time::Delta() * rotateSpeed));
    // Drops pitch and roll, so the arrow stays level when the node lies higher or lower.
    arrow->SetEulerAngles({0, turned.EulerAngles().y, 0});
}

}  // namespace redline

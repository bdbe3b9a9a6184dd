/*
 * Attaches a name tag to a racer and decides each frame whether the player sees it. Initialize()
 * needs `target` set beforehand; it also looks up the statistics and the player, without which
 * OnFrame() returns early. After that OnFrame() works out distance, direction and rank, refreshes
 * the texts if the tag qualifies, and shows it only during the racing state.
 */
#include "race_ui/racer_name.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/text_mesh.h"
#include "race/race_manager.h"
#include "track/statistics.h"

namespace redline {

void RacerName::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("displayMode", displayMode);
    v("target", target);
    v("target_stats", target_stats);
    v("racerPosition", racerPosition);
    v("racerName", racerName);
    v("racerDistance", racerDistance);
    v("positionOffset", positionOffset);
    v("visibleDistance", visibleDistance);
    v("player", player);
}

void RacerName::Initialize() {
    if (!target) return;
    Transform& self = GetTransform();
    self.SetPosition(target->LocalPosition() + positionOffset);
    const Vector3 own = self.EulerAngles();
    // Only the heading comes from the racer; the tag keeps its own x and z angles.
    self.SetEulerAngles({own.x, target->EulerAngles().y, own.z});
    self.SetParent(target.Get());
    target_stats = target->GetGameObject().GetComponent<Statistics>();
    player = Engine::Current().FindWithTag("Player");
}

void RacerName::OnFrame() {
    // A name tag is only ever seen.
    if (!player || !target || !RenderSystem::FramesDrawn()) return;
    if (displayMode != DisplayMode::OnlyRankAhead && displayMode != DisplayMode::AlwaysDisplay)
        return;
    const Transform& you = player->GetTransform();
    const float distance = (GetTransform().Position() - you.Position()).Magnitude();
    const bool inRange = distance <= visibleDistance;
    // In the player's own space a negative z lies behind the player.
    const bool inFront = you.InverseTransformPoint(target->Position()).z >= 0;
    bool show = inRange && inFront;
    const Statistics* stats = target_stats.Get();
    if (displayMode == DisplayMode::OnlyRankAhead) {
        const Statistics* yours = player->GetComponent<Statistics>();
        // A player in rank 4 sees the tag of rank 3 alone; the leader sees none.
        show = show && stats && yours && stats->rank == yours->rank - 1;
    }
    if (show) {
        if (TextMesh* t = racerPosition.Get()) t->text = stats ? std::to_string(stats->rank) : "";
        if (TextMesh* t = racerName.Get()) t->text = stats ? stats->racerDetails.racerName : "";
        // The fraction is cut off: 12.9 shows as "12M".
        if (TextMesh* t = racerDistance.Get())
            t->text = std::to_string(static_cast<int>(std::trunc(distance))) + "M";
    }
    const RaceManager* race = RaceManager::instance.Get();
    const bool visible = show && race && race->_raceState == RaceState::Racing;
    const Transform& self = GetTransform();
    // The children are switched rather than the tag's own object, which carries this behaviour and
    // has to go on deciding.
    for (int i = 0; i < self.ChildCount(); ++i) self.GetChild(i)->GetGameObject().SetActive(visible);
}

}  // namespace redline

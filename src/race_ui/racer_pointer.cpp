/*
 * Holds a marker over a racer at a height fixed once in OnStart(), so hills don't move it up or
 * down.
 */
#include "race_ui/racer_pointer.h"

#include "platform/render/render_system.h"

namespace redline {

void RacerPointer::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("target", target);
    v("height", height);
    v("wantedHeight", wantedHeight);
}

void RacerPointer::OnStart() {
    if (target) wantedHeight = target->Position().y + height;
}

void RacerPointer::OnFrame() {
    if (!target || !RenderSystem::FramesDrawn()) return;
    const Vector3 p = target->Position();
    const Quaternion r = target->Rotation();
    // Keeping just y and w and normalising leaves the turn about the vertical, without pitch or
    // roll.
    GetTransform().SetPositionAndRotation({p.x, wantedHeight, p.z},
                                          Quaternion(0, r.y, 0, r.w).Normalized());
}

}  // namespace redline

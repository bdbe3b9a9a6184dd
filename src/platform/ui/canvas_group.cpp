/*
 * Folds the groups on an object and its ancestors into one Effect. EffectOn() gathers the chain
 * from the object upwards, then feeds it to Combine() from the root down, because a group that
 * ignores its parents may discard only what was gathered above it.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"

namespace redline {

void CanvasGroup::Fields(FieldVisitor& v) {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
}

CanvasGroup::Effect CanvasGroup::Combine(Effect above, const GameObject& object) {
    Effect e = above;
    for (const CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
        if (g->ignoreParentGroups) e = Effect{};
        // Alphas multiply, so 0.5 below 0.5 gives 0.25, while one false switch locks everything
        // under it.
        e.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        e.interactable = e.interactable && g->interactable;
        e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
    }
    return e;
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->Parent()) chain.push_back(o);
    Effect e;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) e = Combine(e, **it);
    return e;
}

}  // namespace redline

#pragma once
// CanvasGroup: fades and locks a whole subtree of the interface at once. The panel animator fades
// panels through one.

#include "platform/core/component.h"
#include "platform/core/field.h"

namespace redline {

class GameObject;

class CanvasGroup final : public Component {
    REDLINE_COMPONENT(CanvasGroup)

    /// Multiplies the alpha of everything below (0..1).
    float alpha = 1.0f;
    /// False: the controls below ignore the pointer (they still block hits).
    bool interactable = true;
    /// False: the graphics below take no pointer hits; hits pass to what lies underneath.
    bool blocksRaycasts = true;
    /// True: the groups above this one have no effect below it.
    bool ignoreParentGroups = false;

    void Fields(FieldVisitor& v) override;

    /// What the groups on `object` and its ancestors add up to.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);
    /// The effect below `object`, given the effect above it.
    static Effect Combine(Effect above, const GameObject& object);
};

}  // namespace redline

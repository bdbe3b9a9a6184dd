/*
 * Keeps a route's node list in step with the hierarchy and offers edits on it. The list is
 * gathered again each frame, and also before aligning or deleting, so those edits act on the
 * present children. Entry 0 is the parent itself, which is why the loops start at 1.
 */
#include "track/path_creator.h"

#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace redline {
namespace {

// How far below a node the ground is looked for, metres.
constexpr float kGroundSearchDistance = 500.0f;

}  // namespace

void PathCreator::OnFrame() {
    CollectNodes();
    RenameNodes();
}

void PathCreator::CollectNodes() {
    nodes.clear();
    for (Transform* t : GetGameObject().GetComponentsInChildren<Transform>(true)) nodes.push_back(t);
}

void PathCreator::RenameNodes() {
    int number = 0;
    for (size_t k = 1; k < nodes.size(); ++k) {
        // An empty entry uses up no number, so the names stay consecutive.
        if (!nodes[k]) continue;
        char name[16];
        std::snprintf(name, sizeof name, "%03d", number++);
        nodes[k]->GetGameObject().SetName(name);
    }
}

void PathCreator::AlignToGround() {
    CollectNodes();
    const int ground = LayerTable::NameToLayer("Ground");
    const int water = LayerTable::NameToLayer("Water");
    const Vector3 down = -GetTransform().Up();
    for (size_t k = 1; k < nodes.size(); ++k) {
        Transform* node = nodes[k].Get();
        RaycastHit hit;
        if (!node || !Physics::Raycast(node->Position(), down, hit, kGroundSearchDistance)) continue;
        const GameObject& surface = hit.collider->GetGameObject();
        // The ray is not filtered by layer, so a node whose hit is neither ground nor water stays
        // where it is.
        if (surface.Layer() != ground && surface.Layer() != water) continue;
        Vector3 position = node->Position();
        position.y = surface.GetTransform().Position().y;
        node->SetPosition(position);
    }
}

void PathCreator::DeleteLastNode() {
    CollectNodes();
    // With fewer than two entries only the parent is left, and it must not be destroyed.
    if (nodes.size() < 2 || !nodes.back()) return;
    Destroy(&nodes.back()->GetGameObject());
    nodes.pop_back();
}

void PathCreator::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("nodes", nodes);
    v("pathColor", pathColor);
    v("nodeColor", nodeColor);
    v("layoutMode", layoutMode);
}

}  // namespace redline

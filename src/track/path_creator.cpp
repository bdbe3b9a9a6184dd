#include "track/path_creator.h"

#include <cstdio>

#include "platform/core/engine.h"

namespace redline {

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
        if (!nodes[k]) continue;
        char name[16];
        std::snprintf(name, sizeof name, "%03d", number++);
        nodes[k]->GetGameObject().SetName(name);
    }
}

// The ray casts come with the physics service; until then there is no ground to find.
void PathCreator::AlignToGround() {}

void PathCreator::DeleteLastNode() {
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

#pragma once
// PathCreator: helps the track author lay out route nodes on the route's parent object. While
// active it keeps `nodes` up to date and renames the nodes by their place in the hierarchy
// ("000", "001", ...), so that sorting them by name keeps their order.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"
#include "platform/math/color.h"

namespace redline {

class PathCreator : public Behaviour {
    REDLINE_COMPONENT(PathCreator)

    /// This object's transform, then every transform below it, in hierarchy order.
    std::vector<Ref<Transform>> nodes;
    Color pathColor = Color(1, 1, 1, 0.2f);
    Color nodeColor = Color::Yellow();
    bool layoutMode = false;

    /// Drops every node (not the parent) onto the ground or water below it, keeping its
    /// horizontal position.
    void AlignToGround();
    /// Destroys the last node when at least two nodes exist.
    void DeleteLastNode();

    void Fields(FieldVisitor& v) override;

protected:
    void OnFrame() override;

private:
    void CollectNodes();
    void RenameNodes();
};

}  // namespace redline

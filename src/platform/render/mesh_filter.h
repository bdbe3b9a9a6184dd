#pragma once
// MeshFilter: the mesh of an object, drawn by the MeshRenderer on the same object.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/field.h"
#include "platform/render/mesh.h"

namespace redline {

class MeshFilter : public Component {
    REDLINE_COMPONENT(MeshFilter)

    /// The mesh drawn; shared with every filter given the same one.
    std::shared_ptr<Mesh> mesh;

    void Fields(FieldVisitor& v) override { v("mesh", mesh); }
};

}  // namespace redline

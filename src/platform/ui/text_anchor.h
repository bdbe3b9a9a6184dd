#pragma once
// Where text sits in its rectangle.

#include "platform/core/enum_names.h"
#include "platform/render/text_mesh.h"

namespace redline {

// TextAnchor is shared with the 3D text meshes.

/// Text that is too wide either wraps at spaces onto the next line or runs past the edge.
REDLINE_ENUM(HorizontalWrapMode, Wrap, Overflow)
/// Lines that do not fit the rectangle's height are either dropped or drawn past its edge.
REDLINE_ENUM(VerticalWrapMode, Truncate, Overflow)

}  // namespace redline

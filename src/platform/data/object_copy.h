#pragma once
// Deep copies of object trees, the heart of Instantiate and of template instancing.

#include <memory>

#include "platform/core/game_object.h"

namespace redline {

/// A detached copy of `original` and everything below it, with every component and its field
/// values. References that pointed inside the tree point into the copy; others are kept. The copy
/// is not in a scene and not alive until the engine adopts it.
std::unique_ptr<GameObject> CopyTree(const GameObject& original);

}  // namespace redline

#pragma once
// Deep copies of object trees, for Instantiate and for template instances in set-up data.
#include <memory>

#include "engine/core/GameObject.h"

namespace engine {

// A detached copy of `original` and everything below it: every described field is copied;
// references into the tree point into the copy, the others keep their target.
std::unique_ptr<GameObject> CloneTree(const GameObject& original);

}  // namespace engine

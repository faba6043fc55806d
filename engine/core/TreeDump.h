#pragma once
// The described state of an object tree as a set-up node (engine/core/SceneLoader.h has the
// form): what the loader reads is what is written, so a dump loads back as the same tree.
// Callers that read the result include <nlohmann/json.hpp>.
#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;

nlohmann::json DumpTree(const GameObject& root);

}  // namespace engine

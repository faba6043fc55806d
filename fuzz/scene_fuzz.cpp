// Scene and template files: any text as a scene document, and as one object node (the form
// of a template file) inside a scene. Every component type of the game is registered.
#include <string>

#include "engine/core/SceneLoader.h"
#include "fuzz/FuzzTarget.h"

namespace {

void Run(std::string_view input) {
    const std::string text(input);
    (void)engine::SceneLoader::ParseSceneDocument(text, "fuzz.json");
    (void)engine::SceneLoader::ParseSceneDocument("{\"name\": \"Fuzz\", \"objects\": [" + text + "]}", "fuzz-node.json");
}

}  // namespace

IDLEPARK_FUZZ_TARGET(scene, Run)

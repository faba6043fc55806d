#pragma once
// Set-up documents: scenes (assets/scenes/*.json) and templates (assets/templates/*.json).
//
// Scene:    {"name": "Main", "objects": [ <node>, ... ]}
// Template: <node>
// Node:     {"name": "Gold", "active": true, "layer": 5, "tag": "Untagged",
//            "transform": {"position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z]},
//            "rect": {"anchorMin": [0,1], ..., "sizeDelta": [w,h]},    (makes a RectTransform)
//            "components": [{"type": "Text", "enabled": true, <field>: <value>, ...}],
//            "children": [ <node>, ... ]}
//           "template": "#templates/Park"   (optional: the node is a copy of that template; its
//                                            other keys apply on top, children are added)
// Objects under a RectTransform get a RectTransform too.
//
// A bad document fails as a whole with one error line: "<file>: <object path>: <Type>.<field>:
// <what is wrong>". Nothing of a failed document is kept.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

struct LoadedScene {
    std::string name;
    std::vector<std::unique_ptr<GameObject>> roots;
};

class SceneLoader {
public:
    static std::optional<LoadedScene> LoadSceneDocument(std::string_view assetPath);
    static std::optional<LoadedScene> ParseSceneDocument(const std::string& text, const std::string& fileName);
    static std::unique_ptr<GameObject> LoadTemplateDocument(std::string_view assetPath);
    // The error of the last failed load (also logged), for tests and tools.
    static const std::string& LastError();
    // A detached deep copy; references into the tree point into the copy.
    static std::unique_ptr<GameObject> CloneTree(const GameObject& original);
    // The described state of a tree, in the node form above.
    static Json DumpTree(const GameObject& root);
};

}  // namespace engine

#pragma once
// Set-up documents: scenes (assets/scenes/*.json) and templates (assets/templates/*.json).
//
// Scene:    {"name": "Main", "objects": [ <node>, ... ]}
// Template: <node>
// Node:     {"name": "Gold", "active": true, "layer": 5, "tag": "Untagged", "hideFlags": 0,
//            "transform": {"position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z]},
//            "rect": {"anchorMin": [0,1], ..., "sizeDelta": [w,h]},    (makes a RectTransform)
//            "components": [{"type": "Text", "enabled": true, <field>: <value>, ...}],
//            "children": [ <node>, ... ]}
//           "template": "#templates/Park"   (optional: the node is a copy of that template; its
//                                            other keys apply on top, children are added)
// Objects under a RectTransform get a RectTransform too.
//
// A bad document fails as a whole with one error line: "<file>: <object path>: <Type>.<field>:
// <what is wrong>", logged and returned. Nothing of a failed document is kept. Copying a tree
// is engine/core/TreeCopy.h, writing one out engine/core/TreeDump.h.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

struct LoadedScene {
    std::string name;
    std::vector<std::unique_ptr<GameObject>> roots;
};

// A scene document read: the scene, or the error line.
struct SceneLoad {
    std::optional<LoadedScene> scene;
    std::string error;
    explicit operator bool() const { return scene.has_value(); }
    LoadedScene* operator->() { return &*scene; }
    LoadedScene& operator*() { return *scene; }
};

// A template document read: its root, or the error line.
struct TemplateLoad {
    std::unique_ptr<GameObject> root;
    std::string error;
    explicit operator bool() const { return root != nullptr; }
};

class SceneLoader {
public:
    static SceneLoad LoadSceneDocument(std::string_view assetPath);
    static SceneLoad ParseSceneDocument(const std::string& text, const std::string& fileName);
    static TemplateLoad LoadTemplateDocument(std::string_view assetPath);
};

}  // namespace engine

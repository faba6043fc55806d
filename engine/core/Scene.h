#pragma once
// A set of root objects. The engine has the active scene (replaced by LoadScene) and the
// persistent scene, which holds the objects marked to survive a scene change.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // "Root/child": the object at that path from this scene's roots; inactive ones too.
    GameObject* Find(std::string_view path) const;

private:
    friend class Engine;
    friend class Transform;
    friend class GameObject;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine

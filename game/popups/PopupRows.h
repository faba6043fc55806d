#pragma once
// The rows, cells and tabs that popups fill their lists with, each a copy of a template.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

// A copy of `model` under `parent`, at the parent's origin and unscaled, named `name`, and its
// component T. A copy without one is destroyed at once and `missing` is logged as an error; the
// answer is then nullptr.
template <class T>
T* PlaceRow(const engine::GameObject& model, engine::Transform* parent, std::string name, std::string_view missing) {
    engine::GameObject* row = engine::Instantiate(model, parent);
    row->name = std::move(name);
    row->transform()->localPosition = glm::vec3(0.0f);
    row->transform()->localScale = glm::vec3(1.0f);
    T* component = row->GetComponent<T>();
    if (!component) {
        engine::Debug::LogError(missing);
        engine::DestroyImmediate(row);
    }
    return component;
}

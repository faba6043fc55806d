#pragma once
// Assets by path, relative to the assets root and without extension:
//   Resources::LoadText("LocalSpec/CharacterData")  -> assets/LocalSpec/CharacterData.csv
//   Resources::LoadTemplate("templates/Icon")        -> assets/templates/Icon.json, as a template
// Templates are loaded once and kept; they are never alive (no hooks, not found by queries).
// A path missing under the root is looked up in the build's generated assets too
// (IDLEPARK_GENERATED_ASSETS, <build>/assets: the synthesised sounds).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/GameObject.h"

namespace engine {

struct Resources {
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    // The file for `path`: the exact name if it exists, else the first of .csv .json .txt .svg .wav.
    static std::optional<std::filesystem::path> Locate(std::string_view path);
    // The whole text of the resource; nothing when it does not exist.
    static std::optional<std::string> LoadText(std::string_view path);
    // A template (nullptr with an error logged when it cannot be loaded).
    static GameObject* LoadTemplate(std::string_view path);
    // The path a template was loaded from ("templates/Icon"), or empty for other objects.
    static std::string TemplatePath(const GameObject* root);
    // An asset of a registered asset type (see AssetTypes).
    template <class T>
    static T* Load(std::string_view path);
    // Drops every loaded template (tests switch asset roots).
    static void UnloadAll();
};

}  // namespace engine

#include "engine/core/TypeRegistry.h"

template <class T>
T* engine::Resources::Load(std::string_view path) {
    return static_cast<T*>(AssetTypes::Load(typeid(T), path));
}

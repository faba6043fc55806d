#pragma once
// The art sheets (`make art-sheet`): a developer's page that lays out the game's pictures as the
// game's renderer draws them, so the whole set can be judged at a glance, in a scene of its own
// (scenes/ArtSheet, scenes/ArtModels) that a script screenshots in the window.
//
// What it shows comes from the main scene's resource registry (the ZuRes of `_registryScene`,
// read from its set-up document), so the sheet holds exactly the pictures the game registers:
//   "pictures": each habitat's kinds with their portraits and its egg, then the special animals
//               and the pictures named in `_extraPictures` (the chest's frames);
//   "models":   each kind's portrait beside its 3D model (and each egg beside the egg model, the
//               special animals beside theirs), a row per habitat, to see that they are the same
//               animal.
// A kind of the design table that the registry gives no picture is shown as a red "missing" cell.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Pictures.h"

namespace app {

class ArtSheet : public engine::Behaviour {
public:
    std::string _page = "pictures";           // "pictures" or "models"
    std::string _registryScene = "scenes/Main";
    engine::Ref<engine::GameObject> _cell;    // template: Picture (Image), Name (Text), Model (an empty rect)
    engine::Ref<engine::GameObject> _header;  // template: a Text
    engine::Ref<engine::GameObject> _content; // where the cells go (a rect from the top left)
    engine::Ref<engine::GameObject> _models;  // where the 3D models go (a world node)
    std::vector<engine::Sprite> _extraPictures;
    glm::vec2 _cellSize{130.0f, 136.0f};
    int _columns = 5;                         // cells per habitat row
    int _blocks = 2;                          // habitat blocks side by side
    float _modelDepth = 60.0f;                // world units from the camera to the models

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ArtSheet>& t);

private:
    struct Entry {
        std::string name;
        engine::Sprite picture;
        engine::Ref<engine::GameObject> model;  // a template whose "Model" child is drawn
    };
    struct Group {
        std::string title;
        std::vector<Entry> entries;
    };
    std::vector<Group> ReadRegistry() const;
    void Lay(const std::vector<Group>& groups);
    engine::GameObject* AddCell(const Entry& entry, glm::vec2 topLeft);
    void AddHeader(const std::string& text, glm::vec2 topLeft, float width);
    void PlaceModel(const engine::GameObject& model, engine::GameObject* area);

    std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject>>> pending_;  // model, area
    int frames_ = 0;
};

}  // namespace app

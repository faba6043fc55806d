/*
 * Builds a contact sheet of the game's animals from the ZuRes found in another scene's document.
 * Start reads that registry into titled groups and lays them out as copies of the header and cell
 * templates under `_content`. On the "models" page the layout also queues model and area pairs in
 * `pending_`, which a later Update turns into 3D copies under `_models`. The delay matters because
 * a model is sized from its cell's screen rectangle.
 */
#include "app/ArtSheet.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "data/SpecManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/MeshRenderer.h"
#include "world/ZuRes.h"

namespace app {

IDLEPARK_REGISTER_COMPONENT(ArtSheet, engine::Behaviour) { ArtSheet::Describe(t); }

// Gives the type registry the public fields by name; a new setting needs a line here too. The run
// state, `pending_` and `frames_`, is left out.
void ArtSheet::Describe(engine::TypeBuilder<ArtSheet>& t) {
    t.Field("_page", &ArtSheet::_page);
    t.Field("_registryScene", &ArtSheet::_registryScene);
    t.Field("_cell", &ArtSheet::_cell);
    t.Field("_header", &ArtSheet::_header);
    t.Field("_content", &ArtSheet::_content);
    t.Field("_models", &ArtSheet::_models);
    t.Field("_extraPictures", &ArtSheet::_extraPictures);
    t.Field("_cellSize", &ArtSheet::_cellSize);
    t.Field("_columns", &ArtSheet::_columns);
    t.Field("_blocks", &ArtSheet::_blocks);
    t.Field("_modelDepth", &ArtSheet::_modelDepth);
}

namespace {

constexpr float kHeaderHeight = 26;
constexpr float kGap = 8;
// How the models are turned to the camera: their face (+z) towards it, a little to the right,
// seen a little from above.
constexpr float kModelYaw = 205;
constexpr float kModelPitch = 14;

// Null both for a missing object and for one with a plain Transform, so callers test the result.
engine::RectTransform* Rect(engine::GameObject* go) {
    return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

// Places a rect anchored and pivoted at its top left (as the templates are) by that corner, in
// units from its parent's top left; a width above 0 replaces the template's.
void PlaceTopLeft(engine::GameObject* go, glm::vec2 topLeft, float width = 0) {
    engine::RectTransform* r = Rect(go);
    if (!r) return;
    if (width > 0) r->sizeDelta.x = width;
    r->Reconcile();  // a copy carries its template's place until it is reconciled once
    // Offsets here grow downwards while anchored positions grow upwards, hence the sign: a corner
    // at (8, 34) is set as (8, -34).
    r->SetAnchoredPosition({topLeft.x, -topLeft.y});
}

// The local bounds of a primitive (engine::PrimitiveMesh sizes).
glm::vec3 HalfExtent(engine::PrimitiveMesh mesh) {
    // Half sizes from the centre: a cylinder or capsule spans 1 x 2 x 1, a plane 10 x 0 x 10, and
    // any other mesh is taken as a unit cube.
    switch (mesh) {
        case engine::PrimitiveMesh::Cylinder:
        case engine::PrimitiveMesh::Capsule: return {0.5f, 1.0f, 0.5f};
        case engine::PrimitiveMesh::Plane: return {5.0f, 0.0f, 5.0f};
        default: return glm::vec3(0.5f);
    }
}

}  // namespace

// Returns no groups when the document or its ZuRes cannot be had. Otherwise the last group is the
// one that is not a habitat, which Lay relies on when it places that group.
std::vector<ArtSheet::Group> ArtSheet::ReadRegistry() const {
    std::vector<Group> groups;
    engine::SceneLoad document = engine::SceneLoader::LoadSceneDocument(_registryScene);
    if (!document) {
        engine::Debug::LogError("ArtSheet: " + document.error);
        return groups;
    }
    const ZuRes* res = nullptr;
    for (auto& root : document->roots)
        if (!res)
            if (auto* found = root->GetComponentInChildren<ZuRes>(true)) res = found;
    if (!res) {
        engine::Debug::LogError("ArtSheet: " + _registryScene + " has no ZuRes");
        return groups;
    }
    for (const AnimalInfo& habitat : res->_animal) {
        Group group;
        group.title = habitat._name;
        for (const StageInfo& stage : res->_stage)
            if (stage._idx == habitat._idx) group.title = stage._name;
        // Every kind of the design table in this habitat, with the registry's picture and model.
        for (const auto& spec : SpecManager::GetCharacterList()) {
            if (spec->Rno != habitat._idx) continue;
            Entry entry{spec->Name, {}, {}};
            // ChaIdx indexes both lists, and a negative one falls back to slot 0. The lists are
            // checked separately because their lengths may differ: index 7 in a list of 5 pictures
            // leaves the picture empty, and AddCell then shows the cell as missing.
            const size_t k = size_t(std::max(0, spec->ChaIdx));
            if (k < habitat._allAnimal.size()) entry.picture = habitat._allAnimal[k];
            if (k < habitat._animalModels.size()) entry.model = habitat._animalModels[k];
            group.entries.push_back(entry);
        }
        group.entries.push_back({habitat._name, habitat._sprEgg, habitat._eggModels});
        groups.push_back(std::move(group));
    }
    Group others{_page == "pictures" ? "The special animal, the roulette's penguin and the chest's frames" : "The special animal", {}};
    for (const SpecialAnimalInfo& special : res->_special)
        others.entries.push_back({special._name, special._animalIcon, special._animalModels});
    if (_page == "pictures")
        for (const engine::Sprite& picture : _extraPictures) others.entries.push_back({picture, picture, {}});
    groups.push_back(std::move(others));
    return groups;
}

// `_models` is not required here, since only the models page uses it; PlaceModel checks it itself.
void ArtSheet::Start() {
    if (!_cell || !_header || !_content) {
        engine::Debug::LogError("ArtSheet: the cell, the header or the content is not set");
        return;
    }
    Lay(ReadRegistry());
}

void ArtSheet::Lay(const std::vector<Group>& groups) {
    // With the default sizes a block is 5 x 130 = 650 wide and a row 26 + 136 + 8 = 170 high, so
    // the second block starts at x = 666. Entries are not wrapped, so `_columns` must cover a
    // habitat's kinds plus its egg.
    const float blockWidth = float(_columns) * _cellSize.x;
    const float rowHeight = kHeaderHeight + _cellSize.y + kGap;
    for (size_t g = 0; g < groups.size(); ++g) {
        // Habitats fill the blocks row by row; the last group (special animals and extras) gets a
        // row of its own across all blocks.
        const bool last = g + 1 == groups.size();
        const size_t block = last ? 0 : g % size_t(_blocks);
        // The last group's row is the habitat count divided by the blocks, rounded up. With 5
        // habitats in 2 blocks they fill rows 0 to 2, and the last group gets (5 + 1) / 2 = 3.
        // `_blocks` must be at least 1.
        const size_t row = last ? (g + size_t(_blocks) - 1) / size_t(_blocks) : g / size_t(_blocks);
        const glm::vec2 origin{kGap + float(block) * (blockWidth + kGap), kGap + float(row) * rowHeight};
        AddHeader(groups[g].title, origin, last ? blockWidth * float(_blocks) : blockWidth);
        for (size_t e = 0; e < groups[g].entries.size(); ++e) {
            const Entry& entry = groups[g].entries[e];
            engine::GameObject* cell = AddCell(entry, origin + glm::vec2(float(e) * _cellSize.x, kHeaderHeight));
            engine::Transform* area = cell ? cell->transform()->Find("Model") : nullptr;
            if (_page == "models" && area && entry.model)
                if (engine::Transform* model = entry.model->transform()->Find("Model"))
                    pending_.push_back({model->gameObject(), area->gameObject()});
        }
    }
}

// The models go in once the layout has placed the cells on the screen.
void ArtSheet::Update() {
    // `frames_` counts only while something is pending, so the first Update after Start just waits
    // and the second places the models. Clearing the queue afterwards makes this happen once.
    if (pending_.empty() || ++frames_ < 2) return;
    for (auto& [model, area] : pending_)
        if (model && area) PlaceModel(*model, area.Get());
    pending_.clear();
}

void ArtSheet::AddHeader(const std::string& text, glm::vec2 topLeft, float width) {
    engine::GameObject* header = engine::Instantiate(*_header, _content->transform());
    header->SetActive(true);
    PlaceTopLeft(header, topLeft, width);
    if (auto* label = header->GetComponent<engine::Text>()) label->text = text;
}

// The template's children are looked up by name and each may be absent. An empty or unregistered
// picture gives a cleared sprite, a red tint and "(missing)" after the name.
engine::GameObject* ArtSheet::AddCell(const Entry& entry, glm::vec2 topLeft) {
    engine::GameObject* cell = engine::Instantiate(*_cell, _content->transform());
    cell->name = entry.name;
    cell->SetActive(true);
    PlaceTopLeft(cell, topLeft);
    const bool known = !entry.picture.empty() && engine::Pictures::Has(entry.picture);
    if (engine::Transform* p = cell->transform()->Find("Picture"))
        if (auto* image = p->gameObject()->GetComponent<engine::Image>()) {
            image->sprite = known ? entry.picture : engine::Sprite{};
            if (!known) image->color = engine::Color{0.9f, 0.2f, 0.25f, 1.0f};
        }
    if (engine::Transform* n = cell->transform()->Find("Name"))
        if (auto* label = n->gameObject()->GetComponent<engine::Text>())
            label->text = known ? entry.name : entry.name + " (missing)";
    if (engine::Transform* m = cell->transform()->Find("Model")) m->gameObject()->SetActive(_page == "models");
    return cell;
}

// Puts a copy of `model` in front of the camera, over `area`'s screen rectangle, scaled to fit.
void ArtSheet::PlaceModel(const engine::GameObject& model, engine::GameObject* area) {
    // Checked before the copy is made, so giving up here leaves no stray object behind.
    engine::Camera* camera = engine::Camera::main();
    engine::RectTransform* rect = Rect(area);
    if (!camera || !rect || !_models) return;
    engine::GameObject* copy = engine::Instantiate(model, _models->transform());
    engine::Transform* t = copy->transform();
    t->localPosition = glm::vec3(0.0f);
    t->localScale = glm::vec3(1.0f);
    // The right-hand turn applies first: the model yaws about its own upright axis, then the whole
    // is tipped by the pitch.
    t->localRotation = glm::angleAxis(glm::radians(kModelPitch), glm::vec3(1, 0, 0)) *
                       glm::angleAxis(glm::radians(kModelYaw), glm::vec3(0, 1, 0));
    // Stopped animators hold the pose, so the bounds measured below go on fitting.
    for (auto* animator : copy->GetComponentsInChildren<engine::Animator>(true)) animator->speed = 0;

    // The copy's bounds at scale 1 (every corner of every primitive), relative to its root.
    glm::vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    const glm::mat4 toRoot = t->worldToLocalMatrix();
    const glm::mat4 rootTurn = glm::mat4_cast(t->localRotation);
    for (auto* mesh : copy->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const glm::vec3 h = HalfExtent(mesh->mesh);
        // `toRoot` removes the root's placement and everything above it, then `rootTurn` puts back
        // the root's own turn alone. The box is thus that of the turned model, wherever `_models`
        // stands.
        const glm::mat4 m = rootTurn * toRoot * mesh->transform()->localToWorldMatrix();
        for (int c = 0; c < 8; ++c) {
            // The three bits of `c` choose the signs: c = 5 gives +x, -y, +z.
            const glm::vec3 corner{c & 1 ? h.x : -h.x, c & 2 ? h.y : -h.y, c & 4 ? h.z : -h.z};
            const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    }
    // Still inverted from the starting values, so no mesh was found and there is nothing to fit.
    if (low.x > high.x) return;

    // The area's screen rectangle at the models' depth, in world units.
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    const glm::vec3 a = camera->ScreenToWorldPoint({corners[0].x, corners[0].y, _modelDepth});
    const glm::vec3 b = camera->ScreenToWorldPoint({corners[2].x, corners[2].y, _modelDepth});
    // Only x and y differences count, which suits a camera looking along the world's z axis and a
    // `_models` node without turn or scale of its own.
    const glm::vec2 room{std::abs(b.x - a.x), std::abs(b.y - a.y)};
    const glm::vec3 size = high - low;
    // The smaller ratio keeps the model inside both ways: room 6 x 4 and size 2 x 2 give min(3, 2)
    // = 2. The 1e-3 floor avoids dividing by zero for a flat model.
    const float scale = std::min(room.x / std::max(size.x, 1e-3f), room.y / std::max(size.y, 1e-3f));
    const glm::vec3 centre = (low + high) * 0.5f;
    t->localScale = glm::vec3(scale);
    // Scaling works from the root, which need not be the model's middle, so the scaled centre is
    // subtracted. With centre (0, 1, 0) and scale 2 the root goes 2 units below the area's middle.
    t->SetPosition((a + b) * 0.5f - centre * scale);
}

}  // namespace app

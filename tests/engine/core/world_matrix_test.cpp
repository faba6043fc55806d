// World matrices follow every move: of the node itself, of any node above it, and of its place
// in the hierarchy, however often they were read before the change.
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// The matrix made afresh from the local values up the chain.
glm::mat4 Composed(const Transform* t) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t->localPosition) * glm::mat4_cast(t->localRotation) *
                  glm::scale(glm::mat4(1.0f), t->localScale);
    return t->parent() ? Composed(t->parent()) * m : m;
}

// Root > Arm > Hand > Finger, and Other, a second root.
struct Tree {
    GameObject* root;
    GameObject* arm;
    GameObject* hand;
    GameObject* finger;
    GameObject* other;
};

Tree Make() {
    Tree t{};
    t.root = GameObject::Create("Root");
    t.arm = GameObject::Create("Arm", t.root->transform());
    t.hand = GameObject::Create("Hand", t.arm->transform());
    t.finger = GameObject::Create("Finger", t.hand->transform());
    t.other = GameObject::Create("Other");
    t.root->transform()->localPosition = {1, 2, 3};
    t.arm->transform()->localPosition = {0, 1, 0};
    t.arm->transform()->SetLocalEulerAngles({0, 90, 0});
    t.hand->transform()->localScale = {2, 2, 2};
    t.hand->transform()->localPosition = {0, 0, 1};
    t.finger->transform()->localPosition = {0.5f, 0, 0};
    t.other->transform()->localPosition = {-4, 0, 0};
    t.other->transform()->SetLocalEulerAngles({0, 0, 45});
    return t;
}

// Bit for bit: a matrix kept from before a change must not pass for the new one (-0 and 0).
bool SameBits(const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Case {
    const char* change;
    std::function<void(Tree&)> apply;
};

}  // namespace

TEST(WorldMatrix, FollowsEveryMoveOfTheNodeAndOfTheNodesAboveIt) {
    const Case cases[] = {
        {"the root moves", [](Tree& t) { t.root->transform()->localPosition.x += 5; }},
        {"a middle node turns", [](Tree& t) { t.arm->transform()->Rotate({10, 0, 0}); }},
        {"a middle node is scaled", [](Tree& t) { t.hand->transform()->localScale.y = 0.5f; }},
        {"only the leaf moves", [](Tree& t) { t.finger->transform()->localPosition = {0, 0, -1}; }},
        {"the leaf is placed by world position", [](Tree& t) { t.finger->transform()->SetPosition({7, 8, 9}); }},
        {"a middle node is turned by world rotation", [](Tree& t) { t.hand->transform()->SetEulerAngles({0, 0, 90}); }},
        {"the leaf moves to another parent, keeping its world pose",
         [](Tree& t) { t.finger->transform()->SetParent(t.other->transform()); }},
        {"the leaf moves to another parent, keeping its local values",
         [](Tree& t) { t.finger->transform()->SetParent(t.other->transform(), false); }},
        {"a middle node moves to the scene root", [](Tree& t) { t.hand->transform()->SetParent(nullptr, false); }},
        {"the middle node between goes away and the hand is put under the root",
         [](Tree& t) {
             t.hand->transform()->SetParent(t.root->transform(), false);
             DestroyImmediate(t.arm);
         }},
        {"the root moves back to where it was after a read in between",
         [](Tree& t) {
             t.root->transform()->localPosition = {9, 9, 9};
             (void)t.finger->transform()->localToWorldMatrix();
             t.root->transform()->localPosition = {1, 2, 3};
         }},
        {"a value turns from 0 to -0", [](Tree& t) { t.finger->transform()->localPosition.y = -0.0f; }},
    };
    // Read before the change, and after it, each time outside a world pass and inside one (as the
    // frame's draw list reads them): what a pass checked once must not outlive it.
    for (const bool inPass : {false, true}) {
    for (const Case& c : cases) {
        Engine engine;
        Tree t = Make();
        {
            std::optional<Transform::WorldPass> pass;
            if (inPass) pass.emplace();
            engine.ForEachObject([](GameObject& go) { (void)go.transform()->localToWorldMatrix(); }, true);
        }
        c.apply(t);
        std::optional<Transform::WorldPass> pass;
        if (inPass) pass.emplace();
        engine.ForEachObject([&](GameObject& go) {
            const Transform* tr = go.transform();
            glm::mat4 expected = Composed(tr);
            EXPECT_TRUE(SameBits(tr->localToWorldMatrix(), expected)) << go.name << " after: " << c.change << (inPass ? " (in a pass)" : "");
            EXPECT_TRUE(SameBits(tr->worldToLocalMatrix(), glm::inverse(expected))) << go.name << " after: " << c.change;
            glm::vec3 position = tr->parent() ? glm::vec3(Composed(tr->parent()) * glm::vec4(tr->localPosition, 1.0f)) : tr->localPosition;
            EXPECT_EQ(tr->position(), position) << go.name << " after: " << c.change;
        }, true);
    }
    }
}

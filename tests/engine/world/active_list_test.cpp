// The world's active lists: members in the order they became active, through many removals
// (the gaps they leave are closed on the way) and a member that comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/world/MeshRenderer.h"
#include "engine/world/WorldService.h"

using namespace engine;

TEST(ActiveList, KeepsActivationOrderThroughRemovalsAndReturns) {
    Engine engine;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 10; ++i) {
        objects.push_back(GameObject::Create("R" + std::to_string(i)));
        objects.back()->AddComponent<MeshRenderer>();
    }
    auto names = [&] {
        std::string out;
        for (MeshRenderer* r : engine.Get<WorldService>().renderers.Items()) out += r->gameObject()->name + " ";
        return out;
    };
    EXPECT_EQ(names(), "R0 R1 R2 R3 R4 R5 R6 R7 R8 R9 ");
    for (int i : {1, 3, 5, 7, 8, 9}) objects[size_t(i)]->SetActive(false);  // past half: the gaps close
    EXPECT_EQ(names(), "R0 R2 R4 R6 ");
    objects[3]->SetActive(true);  // back at the end, once
    objects[3]->SetActive(true);
    EXPECT_EQ(names(), "R0 R2 R4 R6 R3 ");
    DestroyImmediate(objects[2]);
    EXPECT_EQ(names(), "R0 R4 R6 R3 ");
    EXPECT_EQ(engine.Get<WorldService>().renderers.count(), 4);
}

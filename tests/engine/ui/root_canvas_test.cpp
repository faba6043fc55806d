// The UI finds its root canvases again whenever a change can make or unmake one (a canvas added,
// a tree holding a canvas moved, however deep the canvas sits in it), and only then: a root
// canvas is placed over the whole screen each pass, a nested one is laid out by its parent.
#include "UiTestWorld.h"

using namespace engine;

namespace {

const glm::vec2 kScreen{540, 960};

class RootCanvas : public UiTestWorld {};

}  // namespace

TEST_F(RootCanvas, FollowsEveryChangeThatMakesOrUnmakesARoot) {
    GameObject* a = MakeCanvas("A");
    GameObject* b = MakeCanvas("B");
    Refresh();
    EXPECT_EQ(RT(b)->sizeDelta, kScreen) << "a root canvas is placed over the screen";

    // Under another canvas, B is laid out by its parent: the pass must not place it any more.
    b->transform()->SetParent(a->transform(), false);
    RT(b)->sizeDelta = {10, 10};
    Refresh();
    EXPECT_EQ(RT(b)->sizeDelta, glm::vec2(10, 10)) << "a nested canvas is not placed";

    // Switching flags changes no root.
    b->SetActive(false);
    b->SetActive(true);
    Refresh();
    EXPECT_EQ(RT(b)->sizeDelta, glm::vec2(10, 10));

    // A canvas added to an object that had none, below a plain object.
    GameObject* plain = GameObject::Create("Plain");
    GameObject* late = GameObject::Create("Late", plain->transform(), true);
    Refresh();
    late->AddComponent<Canvas>();
    Refresh();
    EXPECT_EQ(RT(late)->sizeDelta, kScreen) << "a canvas added later is a root";

    // A tree that holds a canvas two levels down moves out from under A: B is a root again.
    GameObject* holder = MakeRect(a, "Holder");
    b->transform()->SetParent(holder->transform(), false);
    Refresh();
    EXPECT_EQ(RT(b)->sizeDelta, glm::vec2(10, 10));
    holder->transform()->SetParent(nullptr, false);
    Refresh();
    EXPECT_EQ(RT(b)->sizeDelta, kScreen) << "moving the tree that holds it makes it a root";

    // And back under A, by way of the sibling order of its new parent's children.
    holder->transform()->SetParent(a->transform(), false);
    RT(b)->sizeDelta = {20, 20};
    MakeRect(a, "Sibling")->transform()->SetAsFirstSibling();
    holder->transform()->SetAsFirstSibling();
    Refresh();
    EXPECT_EQ(RT(b)->sizeDelta, glm::vec2(20, 20));
}

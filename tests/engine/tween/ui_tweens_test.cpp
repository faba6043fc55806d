// Opacity fades of canvas groups and widgets, in the way popups open and close.
#include "engine/tween/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/tween/TweenFixture.h"

using namespace engine;

TEST_F(TweenTest, PopupOpeningFadeAndPunchTogether) {
    auto* group = object->AddComponent<CanvasGroup>();
    group->alpha = 0;
    node->localScale = glm::vec3(1);
    DOPunchScale(node, glm::vec3(0.1f), 0.4f, 1, 1.0f);
    // The start callback sets the opacity it already starts from, as the opening does.
    DOFade(group, 1.0f, 0.7f).OnStart([group] { group->alpha = 0; });
    Run(0.375f);
    EXPECT_NEAR(group->alpha, EvaluateEase(Ease::OutQuad, 0.375f / 0.7f), 1e-5f);
    EXPECT_GT(node->localScale.x, 1.0f);
    Run(0.375f);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(node->localScale, glm::vec3(1));
}

TEST_F(TweenTest, AFadeWhosePopupIsDestroyedTouchesNothing) {
    auto* group = object->AddComponent<CanvasGroup>();
    bool deactivated = false;
    DOFade(group, 0.0f, 0.2f).OnStart([group] { group->alpha = 1; }).OnComplete([&] { deactivated = true; });
    DestroyImmediate(object);  // the manager closes the popup in the same step
    Run(0.5f);
    EXPECT_FALSE(deactivated);
    EXPECT_EQ(Live(), 0);
}

TEST_F(TweenTest, ImageColourAlphaFade) {
    GameObject* picture = GameObject::Create("Picture", nullptr, /*rect=*/true);
    auto* image = picture->AddComponent<Image>();
    image->color = Color{0.2f, 0.4f, 0.6f, 1.0f};
    DOFade(image, 0.0f, 0.5f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    EXPECT_EQ(image->color.WithAlpha(1), (Color{0.2f, 0.4f, 0.6f, 1.0f}));  // only the alpha moves
    Run(0.25f);
    EXPECT_EQ(image->color.a, 0.0f);
}

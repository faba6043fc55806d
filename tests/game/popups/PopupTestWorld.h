#pragma once
// The popup fixture scene (tests/fixtures/popups): a popup canvas with the manager, its group
// and the blocker (a click calls OnPressBlocker), the back key bound to OnPressEscape, and a
// registry of four kinds:
//   PopupShop  "Animated"  PopupShop with a CanvasGroup and a close button at its top right
//   PopupBuild "Sticky"    PopupBuild, inactive template, UseClosingByBlocker false, and the
//                          template's own EnableOverlapPopup and DisableBackKey set
//   PopupAd    "Kept"      PopupAd with DontDestroy, no CanvasGroup
//   PopupEgg   "NotAPopup" a template without a Popup
// The screen is 540 x 960; the scene has ticked once (the manager's Start hid the blocker).
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/render/RenderService.h"
#include "engine/world/RenderSettings.h"
#include "popups/PopupManager.h"
#include "tests/support/InputDriver.h"

class PopupTestWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        engine::Resources::SetRoot(IDLEPARK_TEST_FIXTURES "/popups");
        engine::Screen::SetSize(540, 960);
        ASSERT_TRUE(engine.LoadScene("scenes/PopupTest"));
        engine::RenderSettings::Current().fog = true;
        engine.Tick(kDt);
        manager = Qo::PopupManager::Instance();
        ASSERT_TRUE(manager);
    }
    void TearDown() override {
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(IDLEPARK_DEFAULT_ASSETS);
    }

    engine::GameObject* Find(std::string_view path) { return engine.activeScene().Find(path); }
    engine::GameObject* blocker() { return Find("Popups/Group/Blocker"); }
    engine::Transform* group() { return Find("Popups/Group")->transform(); }
    bool fog() const { return engine::RenderSettings::Current().fog; }
    // Where a widget sits on the screen now.
    glm::vec2 CentreOf(engine::GameObject* go) {
        return dynamic_cast<engine::RectTransform*>(go->transform())->ScreenRect().center();
    }
    // The child order of the popup group by object name.
    std::vector<std::string> GroupOrder() {
        std::vector<std::string> names;
        for (int i = 0; i < group()->childCount(); ++i) names.push_back(group()->GetChild(i)->gameObject()->name);
        return names;
    }

    engine::Engine engine;
    InputDriver input{engine, kDt};
    Qo::PopupManager* manager = nullptr;
};

// The popup base and the registry: the opening animation, the close fade of a kept popup, the
// registry's parallel lists with their set-up errors, and the shipped popup layer with every
// kind the game opens.
#include <memory>
#include <string>

#include "PopupTestWorld.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "popups/PopupAd.h"
#include "popups/PopupAnimal.h"
#include "popups/PopupAnimalSend.h"
#include "popups/PopupBoxGacha.h"
#include "popups/PopupBuild.h"
#include "popups/PopupDailySpinReward.h"
#include "popups/PopupEgg.h"
#include "popups/PopupItemReward.h"
#include "popups/PopupSetting.h"
#include "popups/PopupShop.h"

using engine::LogCapture;
using engine::LogLevel;
using Qo::Popup;
using Qo::PopupType;

using PopupAnimation = PopupTestWorld;

// The frame counts add up at 60 frames a second: 6, 30 and 42 frames are 0.1, 0.5 and 0.7 s after
// opening. Each check sits at a point where the fade and the punch are in known states, so
// changing either duration means moving these counts.
TEST_F(PopupAnimation, OpeningFadesInAndPunchesTheScaleBackToRest) {
    Popup* popup = manager->Open(PopupType::PopupShop);
    auto* group = popup->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // No frame has run yet, so Open itself must put the alpha at 0; otherwise the popup could show
    // opaque before its fade begins.
    EXPECT_EQ(group->alpha, 0.0f);

    input.Frame(6);  // 0.1 s
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 1.0f);
    EXPECT_NE(popup->transform()->localScale, glm::vec3(1.0f)) << "the punch is under way";

    input.Frame(24);  // 0.5 s: the punch (0.4 s) is over, the fade (0.7 s) is not
    // Compared exactly: the punch has to put the resting scale back, not merely come close to it.
    EXPECT_EQ(popup->transform()->localScale, glm::vec3(1.0f));
    EXPECT_LT(group->alpha, 1.0f);

    input.Frame(12);  // 0.7 s
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

TEST_F(PopupAnimation, APopupWithoutACanvasGroupOpensStill) {
    Popup* popup = manager->Open(PopupType::PopupAd);
    input.Frame(6);
    // At 6 frames the shop's punch above is still under way, so a scale of exactly 1 here means
    // that without a group the popup opens with no punch, rather than failing.
    EXPECT_EQ(popup->transform()->localScale, glm::vec3(1.0f));
}

TEST_F(PopupAnimation, AKeptPopupFadesOutAfterItsCloseAndAnimatesAgainWhenSwitchedOn) {
    Popup* popup = manager->Open(PopupType::PopupShop);
    // Set before the close, which would otherwise destroy the popup and leave the reference below
    // empty.
    popup->DontDestroy = true;
    engine::Ref<engine::CanvasGroup> group = popup->GetComponent<engine::CanvasGroup>();
    // 60 frames are 1 s, past the 0.7 s opening fade, so the close starts from full alpha.
    input.Frame(60);
    popup->OnEventClose();
    ASSERT_TRUE(group) << "kept, switched off";
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // The object is already inactive here, so the fade must not depend on its own object being
    // updated.
    input.Frame(15);  // 0.25 s: the 0.2 s fade has run on the switched-off popup
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);

    popup->gameObject()->SetActive(true);
    EXPECT_EQ(group->alpha, 0.0f);
    // 45 frames are 0.75 s, just longer than the 0.7 s fade.
    input.Frame(45);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "each activation runs the opening animation";
}

TEST_F(PopupAnimation, ThePopupKnowsTheLocalTimeItWasMadeAt) {
    // 23:30 UTC plus 9 hours is 08:30 on the next day, so a popup stamped with UTC would differ in
    // both date and hour.
    const engine::DateTime utc = *engine::DateTime::FromParts(2024, 5, 1, 23, 30);
    engine::Clock::SetSource(std::make_shared<engine::FakeClock>(utc, 9 * 3600));
    Popup* popup = manager->Open(PopupType::PopupShop);
    // The clock source is shared by the whole process, so it is reset as soon as the popup has
    // taken its time, before a check can fail.
    engine::Clock::SetSource(nullptr);
    EXPECT_EQ(popup->PopupOpenDateTime, *engine::DateTime::FromParts(2024, 5, 2, 8, 30));
}

// The registry ------------------------------------------------------------------------------

namespace {

// `list` is a reference to a component that its game object owns; template slots beyond the
// requested count stay null.
struct Registry {
    engine::Ref<Qo::PopupList> list;
    engine::GameObject* templates[3] = {};
};

// A live registry with `types`, over up to `templateCount` templates (plain objects).
Registry MakeRegistry(engine::Engine& engine, std::vector<PopupType> types, int templateCount) {
    Registry r;
    auto go = engine::MakeDetachedObject("Registry", false);
    // The lists are filled before the component is attached and its object joins the engine,
    // because registration has already read them by the time this function returns.
    auto list = std::make_unique<Qo::PopupList>();
    for (int i = 0; i < templateCount; ++i) {
        r.templates[i] = engine::GameObject::Create("Template" + std::to_string(i));
        list->listPopupObject.emplace_back(r.templates[i]);
    }
    list->listPopupType = std::move(types);
    // Taken before the move below, which leaves the unique_ptr null.
    r.list = list.get();
    go->AddComponentInstance(std::move(list));
    engine.AddRoot(std::move(go));
    return r;
}

}  // namespace

TEST(PopupListTest, RegistersTheParallelListsAndStopsAtTheFirstBadEntry) {
    engine::Engine engine;
    {
        Registry r = MakeRegistry(engine, {PopupType::PopupShop, PopupType::PopupAd, PopupType::PopupEgg}, 3);
        EXPECT_EQ(r.list->GetPopup(PopupType::PopupShop), r.templates[0]);
        EXPECT_EQ(r.list->GetPopup(PopupType::PopupAd), r.templates[1]);
        EXPECT_EQ(r.list->GetPopup(PopupType::PopupEgg), r.templates[2]);
        // A type that was never registered gives null.
        EXPECT_EQ(r.list->GetPopup(PopupType::PopupBuild), nullptr);
        EXPECT_NE(Qo::PopupList::Instance(), nullptr);
    }
    {
        // The capture must exist before MakeRegistry, since the errors are logged while the
        // registry is being set up.
        LogCapture log;
        Registry r = MakeRegistry(engine, {PopupType::PopupShop, PopupType::PopupAd, PopupType::PopupShop}, 3);
        EXPECT_EQ(log.CountContaining(LogLevel::Error, "registers PopupShop a second time"), 1);
        EXPECT_EQ(r.list->dicPopupList.size(), 2u) << "the entries before the duplicate stay";
        // The duplicate has a template of its own, templates[2], yet the lookup still gives
        // templates[0]: the first registration wins.
        EXPECT_EQ(r.list->GetPopup(PopupType::PopupShop), r.templates[0]);
    }
    {
        LogCapture log;
        // Three types over one template: index 0 pairs up, index 1 is past the end of the
        // templates and is reported, and only the first entry remains registered.
        Registry r = MakeRegistry(engine, {PopupType::PopupShop, PopupType::PopupAd, PopupType::PopupEgg}, 1);
        EXPECT_EQ(log.CountContaining(LogLevel::Error, "listPopupType[1] (PopupAd) has no template"), 1);
        EXPECT_EQ(r.list->dicPopupList.size(), 1u);
    }
}

TEST(PopupTypeTest, NamesAreTheEnumeratorNames) {
    EXPECT_EQ(Qo::PopupTypeName(PopupType::PopupNone), "PopupNone");
    EXPECT_EQ(Qo::PopupTypeName(PopupType::PopupSpin), "PopupSpin");
    EXPECT_EQ(Qo::PopupTypeName(PopupType::PopupAnimalSend), "PopupAnimalSend");
    EXPECT_EQ(Qo::PopupTypeName(PopupType::Max), "Max");
    // A value with no enumerator comes out as its number.
    EXPECT_EQ(Qo::PopupTypeName(static_cast<PopupType>(42)), "42");
}

// The shipped popup layer ----------------------------------------------------------------

namespace {

// Turns a class check into a plain function pointer that a table row can hold. A null popup gives
// false.
template <class T>
bool Is(Popup* p) {
    return dynamic_cast<T*>(p) != nullptr;
}

}  // namespace

TEST(ShippedPopups, EveryKindOpensAsItsClassWithItsTitleAndCloseButton) {
    // The resource root is shared by the whole process, so it is put back at the end of the test.
    engine::Resources::SetRoot(IDLEPARK_TEST_ASSETS);
    engine::Engine engine;
    // Stands from before the layer is parsed until the last popup has closed, so the final count
    // of zero errors covers loading as well as each opening.
    LogCapture log;
    {
        auto doc = engine::SceneLoader::ParseSceneDocument(
            R"({"name": "Layer", "objects": [{"name": "Popups", "template": "#templates/popups/Popups"}]})", "Layer.json");
        ASSERT_TRUE(doc) << doc.error;
        for (auto& root : doc->roots) engine.AddRoot(std::move(root));
    }
    engine.Tick(1.0f / 60.0f);
    Qo::PopupManager* manager = Qo::PopupManager::Instance();
    ASSERT_TRUE(manager->m_PopupList);
    ASSERT_TRUE(manager->ObjBackBlocking);
    EXPECT_FALSE(manager->ObjBackBlocking->activeSelf());

    struct Case {
        PopupType type;
        bool (*is)(Popup*);
        const char* title;
    };
    const Case cases[] = {
        {PopupType::PopupShop, Is<PopupShop>, "Shop"},
        {PopupType::PopupBuild, Is<PopupBuild>, "Build"},
        {PopupType::PopupSpin, Is<PopupDailySpinReward>, "Daily Spin"},
        {PopupType::PopupAnimal, Is<PopupAnimal>, "Animal Book"},
        {PopupType::PopupEgg, Is<PopupEgg>, "Buy an Egg"},
        {PopupType::PopupBoxGacha, Is<PopupBoxGacha>, "Box Gacha"},
        {PopupType::PopupItemReward, Is<PopupItemReward>, "Reward"},
        {PopupType::PopupSetting, Is<PopupSetting>, "Settings"},
        {PopupType::PopupAd, Is<PopupAd>, "Watch an Ad?"},
        {PopupType::PopupAnimalSend, Is<PopupAnimalSend>, "Send Animal"},
    };
    // Each pass has to end with no popup active, so that the next kind opens on an empty layer.
    for (const Case& c : cases) {
        const std::string name = Qo::PopupTypeName(c.type);
        // Held as a Ref, not a raw pointer, so that it reads as empty once closing has destroyed
        // the popup.
        engine::Ref<Popup> popup = manager->Open(c.type);
        ASSERT_TRUE(popup) << name;
        EXPECT_TRUE(c.is(popup.Get())) << name;
        EXPECT_NE(popup->GetComponent<engine::CanvasGroup>(), nullptr) << name;
        engine::Transform* title = popup->transform()->Find("Title");
        ASSERT_NE(title, nullptr) << name;
        EXPECT_EQ(title->GetComponent<engine::Text>()->text, c.title);
        engine::Transform* close = popup->transform()->Find("Close");
        if (c.type == PopupType::PopupItemReward) {
            // Left only by collecting it (or the back key), so that a penguin is never lost unplaced.
            EXPECT_EQ(close, nullptr);
            manager->OnPressEscape();
            EXPECT_FALSE(popup) << name << ": the back key closes it";
            EXPECT_FALSE(manager->IsActive) << name;
            continue;
        }
        ASSERT_NE(close, nullptr) << name;
        engine::Button* button = close->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << name;
        // Invoked directly, with no pointer or screen position involved: this tests what the
        // template wired to the button. No frame runs before the checks, so the close must take
        // effect at once.
        button->onClick.Invoke();
        EXPECT_FALSE(popup) << name << ": the close button closes it";
        EXPECT_FALSE(manager->IsActive) << name;
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    // Unloaded before the root changes back, so that assets loaded from the test root are not
    // carried over to later tests.
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot(IDLEPARK_DEFAULT_ASSETS);
}

// The main scene as set up: it loads and runs without a complaint, and the resource registry
// holds what the main screen and the later habitat code look up.
#include <gtest/gtest.h>

#include <string>

#include "data/SpecManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Pictures.h"
#include "tests/support/MainSceneWorld.h"
#include "world/ZuRes.h"

TEST(MainScene, LoadsAndRunsItsFirstSecondsWithoutAnErrorOrWarning) {
    MainSceneWorld world;
    ASSERT_TRUE(world.Load()) << world.LastError();
    world.Advance(1.0f);
    world.DismissTitle();
    world.input.Click({270, 520});
    world.Advance(1.0f);
    // The entries are read after the click and the last second have run, so a warning from the
    // load, from leaving the title or from the click fails the test with its text.
    for (const engine::LogEntry& e : world.log.Entries())
        EXPECT_EQ(e.level, engine::LogLevel::Info) << e.text;
}

TEST(MainScene, RegistryHasEveryStageKindEggAndPicture) {
    MainSceneWorld world;
    ASSERT_TRUE(world.Load()) << world.LastError();
    const ZuRes& res = *ZuRes::Instance();
    ASSERT_EQ(res._animal.size(), 8u);
    for (int s = 0; s < 8; ++s) {
        const AnimalInfo* animal = res.GetAnimalResourceInfo(s);
        ASSERT_NE(animal, nullptr) << s;
        int kinds = 0;
        // The expected number comes from the character specs, not from a constant, so a kind added
        // there without a model in its habitat fails here.
        for (const auto& spec : SpecManager::GetCharacterList())
            if (spec->Rno == s) ++kinds;
        EXPECT_EQ(int(animal->_animalModels.size()), kinds) << s;
        EXPECT_EQ(animal->_allAnimal.size(), animal->_animalModels.size()) << s;
        for (const auto& model : animal->_animalModels) EXPECT_TRUE(model) << s;
        ASSERT_TRUE(animal->_eggModels) << s;
        EXPECT_EQ(animal->_eggModels->name, "Egg_" + std::to_string(s));
        const StageInfo* stage = res.GetStageResourceInfo(s);
        ASSERT_NE(stage, nullptr) << s;
        // Stages count from 0 and ground specs from 1: stage 0 takes its name from spec 1, stage 7
        // from spec 8.
        EXPECT_EQ(stage->_name, SpecManager::GetGroundSpec(s + 1)->GName);
        for (const std::string& picture : {animal->_animalIcon, animal->_sprEgg, stage->_ground, stage->_animalIcon})
            EXPECT_TRUE(engine::Pictures::Has(picture)) << picture;
        const BulidInfo* build = res.GetSymbolResourceInfo(s);
        ASSERT_NE(build, nullptr) << s;
        EXPECT_FALSE(build->_objBuild.empty()) << s;
    }
    ASSERT_NE(res.GetSpecialResourceInfo(100), nullptr);
    EXPECT_TRUE(res.GetSpecialResourceInfo(100)->_animalModels);
    // Valid habitat indices run from 0 to 7, so 8 is the first one past the end. The special list
    // is looked up by its own number: 100 exists, 0 does not.
    EXPECT_EQ(res.GetAnimalResourceInfo(8), nullptr);
    EXPECT_EQ(res.GetSpecialResourceInfo(0), nullptr);
    ASSERT_EQ(res._currency.size(), 5u);
    // The order matters, because CurrencyPicture looks a picture up by its position: 0 gives coin
    // and 4 gives incubator.
    const char* currencies[] = {"coin", "heart", "jewel", "egg", "incubator"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(res.CurrencyPicture(i), currencies[i]);
        EXPECT_TRUE(engine::Pictures::Has(res.CurrencyPicture(i)));
    }
    EXPECT_EQ(res.CurrencyPicture(5), "");
    ASSERT_EQ(res._roulette.size(), 4u);
    for (const std::string& picture : res._roulette) EXPECT_TRUE(engine::Pictures::Has(picture)) << picture;
}

TEST(Registry, ARepeatedIndexKeepsTheFirstEntry) {
    engine::Engine engine;
    engine::LogCapture log;
    engine::GameObject* go = engine::GameObject::Create("ZuRes");
    // Kept inactive until _stage is filled, so that the registry's start-up work sees the entries.
    // Added to an active object, it would start with an empty list.
    go->SetActive(false);
    ZuRes* res = go->AddComponent<ZuRes>();
    // The entry with index 5 stands after the repeated 2, which shows that a duplicate is passed
    // over without ending the registration of the rest.
    res->_stage = {StageInfo{._idx = 2, ._name = "first"}, StageInfo{._idx = 2, ._name = "second"}, StageInfo{._idx = 5}};
    go->SetActive(true);
    ASSERT_NE(res->GetStageResourceInfo(2), nullptr);
    EXPECT_EQ(res->GetStageResourceInfo(2)->_name, "first");
    EXPECT_NE(res->GetStageResourceInfo(5), nullptr);
    // Two entries share index 2, and the second one alone is reported, hence one error.
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, "_idx 2 twice"), 1);
    EXPECT_EQ(res->GetAnimalResourceInfo(0), nullptr);
}

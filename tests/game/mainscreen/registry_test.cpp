// The main scene as set up: it loads and runs without a complaint, and the resource registry
// holds what the main screen and the later habitat code look up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "data/SpecManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Pictures.h"
#include "tests/support/MainSceneWorld.h"
#include "world/ZuRes.h"

// Passes only if each captured log entry has level Info, over a run that includes the title's
// dismissal and one click in the park. A failure prints the text of the entry.
TEST(MainScene, LoadsAndRunsItsFirstSecondsWithoutAnErrorOrWarning) {
    MainSceneWorld world;
    ASSERT_TRUE(world.Load()) << world.LastError();
    world.Advance(1.0f);
    world.DismissTitle();
    world.input.Click({270, 520});
    world.Advance(1.0f);
    for (const engine::LogEntry& e : world.log.Entries())
        EXPECT_EQ(e.level, engine::LogLevel::Info) << e.text;
}

TEST(MainScene, RegistryHasEveryStageKindEggAndPicture) {
    MainSceneWorld world;
    ASSERT_TRUE(world.Load()) << world.LastError();
    const ZuRes& res = *ZuRes::Instance();
    ASSERT_EQ(res._animal.size(), 8u);
    // Stages are counted from 0 here, so s runs from 0 to 7 and matches Rno in the design table.
    for (int s = 0; s < 8; ++s) {
        const AnimalInfo* animal = res.GetAnimalResourceInfo(s);
        ASSERT_NE(animal, nullptr) << s;
        // The expected number comes from the design table, not from a constant: a kind added there
        // with no model and picture in the registry fails here.
        int kinds = 0;
        for (const auto& spec : SpecManager::GetCharacterList())
            if (spec->Rno == s) ++kinds;
        EXPECT_EQ(int(animal->_animalModels.size()), kinds) << s;
        EXPECT_EQ(animal->_allAnimal.size(), animal->_animalModels.size()) << s;
        // The size check above would also pass with unset slots, so each model is tested by
        // itself.
        for (const auto& model : animal->_animalModels) EXPECT_TRUE(model) << s;
        ASSERT_TRUE(animal->_eggModels) << s;
        EXPECT_EQ(animal->_eggModels->name, "Egg_" + std::to_string(s));
        const StageInfo* stage = res.GetStageResourceInfo(s);
        ASSERT_NE(stage, nullptr) << s;
        // The ground table is asked with s + 1: stage 0 must carry the name of ground 1, stage 7
        // that of ground 8.
        EXPECT_EQ(stage->_name, SpecManager::GetGroundSpec(s + 1)->GName);
        for (const std::string& picture : {animal->_animalIcon, animal->_sprEgg, stage->_ground, stage->_animalIcon})
            EXPECT_TRUE(engine::Pictures::Has(picture)) << picture;
        const BulidInfo* build = res.GetSymbolResourceInfo(s);
        ASSERT_NE(build, nullptr) << s;
        EXPECT_FALSE(build->_objBuild.empty()) << s;
    }
    ASSERT_NE(res.GetSpecialResourceInfo(100), nullptr);
    EXPECT_TRUE(res.GetSpecialResourceInfo(100)->_animalModels);
    // 8 is the first index past the last stage, and a lookup there must give null, not a
    // neighbour's entry.
    EXPECT_EQ(res.GetAnimalResourceInfo(8), nullptr);
    EXPECT_EQ(res.GetSpecialResourceInfo(0), nullptr);
    ASSERT_EQ(res._currency.size(), 5u);
    const char* currencies[] = {"coin", "heart", "jewel", "egg", "incubator"};
    // The position in the list is the currency's number, so a reordered registry fails even with
    // all five pictures present.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(res.CurrencyPicture(i), currencies[i]);
        EXPECT_TRUE(engine::Pictures::Has(res.CurrencyPicture(i)));
    }
    EXPECT_EQ(res.CurrencyPicture(5), "");
    ASSERT_EQ(res._roulette.size(), 4u);
    for (const std::string& picture : res._roulette) EXPECT_TRUE(engine::Pictures::Has(picture)) << picture;
}

namespace {

// The text of a registered picture's file; empty when it has none.
std::string PictureText(const std::string& name) {
    const auto file = engine::Pictures::File(name);
    if (!file) return {};
    // Binary mode keeps the bytes as they are in the file, with no newline conversion, so equal
    // text means equal files.
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds `picture` to `seen` (by its name and by its file's text) and says what it collides with.
std::string Collision(std::map<std::string, std::string>& seen, const std::string& picture, const std::string& owner) {
    const std::string text = PictureText(picture);
    // The prefixes keep a name from matching a file's text. emplace leaves an existing entry
    // alone, so the first owner stays and is the one returned. A copied file under a new name adds
    // its name key, then collides on the text key. Pictures without a file all share the bare
    // "text:" key and so collide too.
    for (const std::string& key : {"name:" + picture, "text:" + text}) {
        auto [at, added] = seen.emplace(key, owner);
        if (!added) return at->second;
    }
    return {};
}

}  // namespace

// Every kind of the design table shows a picture of its own wherever a kind's picture is shown
// (the book, the send popup, the chest's prize), and every habitat's egg looks like no other.
TEST(MainScene, EveryKindHasItsOwnPictureAndEveryHabitatItsOwnEgg) {
    MainSceneWorld world;
    ASSERT_TRUE(world.Load()) << world.LastError();
    const ZuRes& res = *ZuRes::Instance();
    std::map<std::string, std::string> portraits;
    for (const auto& spec : SpecManager::GetCharacterList()) {
        const std::string kind = spec->Name + " (" + std::to_string(spec->Rno) + ", " + std::to_string(spec->ChaIdx) + ")";
        const AnimalInfo* animal = res.GetAnimalResourceInfo(spec->Rno);
        ASSERT_NE(animal, nullptr) << kind;
        // The cast turns a negative ChaIdx into a huge number, so this one check covers both ends
        // before the indexing below.
        ASSERT_LT(size_t(spec->ChaIdx), animal->_allAnimal.size()) << kind << " has no picture";
        const std::string& picture = animal->_allAnimal[size_t(spec->ChaIdx)];
        ASSERT_TRUE(engine::Pictures::Has(picture)) << kind << ": " << picture;
        EXPECT_FALSE(PictureText(picture).empty()) << kind << ": " << picture;
        const std::string other = Collision(portraits, picture, kind);
        EXPECT_EQ(other, "") << kind << " shares its picture " << picture << " with " << other;
    }
    // Specials go into the same map as the kinds, so a special must differ from each kind as well
    // as from the other specials.
    for (const SpecialAnimalInfo& special : res._special) {
        ASSERT_TRUE(engine::Pictures::Has(special._animalIcon)) << special._name;
        const std::string other = Collision(portraits, special._animalIcon, special._name);
        EXPECT_EQ(other, "") << special._name << " shares its picture with " << other;
    }
    std::map<std::string, std::string> eggs;
    for (const AnimalInfo& animal : res._animal) {
        ASSERT_TRUE(engine::Pictures::Has(animal._sprEgg)) << animal._name;
        const std::string other = Collision(eggs, animal._sprEgg, animal._name);
        EXPECT_EQ(other, "") << animal._name << " looks like " << other;
        // This call also adds the egg to portraits, so it has to come after the kinds and specials
        // are in.
        EXPECT_EQ(Collision(portraits, animal._sprEgg, animal._name), "") << animal._sprEgg << " is also a portrait";
    }
}

TEST(Registry, ARepeatedIndexKeepsTheFirstEntry) {
    engine::Engine engine;
    engine::LogCapture log;
    engine::GameObject* go = engine::GameObject::Create("ZuRes");
    // The object is inactive while its list is filled, so the component wakes with the entries
    // already there. The log capture stands before that, to catch the error about the repeated
    // index.
    go->SetActive(false);
    ZuRes* res = go->AddComponent<ZuRes>();
    // Index 5 sits at position 2, so finding it below shows that lookup goes by _idx and not by
    // position.
    res->_stage = {StageInfo{._idx = 2, ._name = "first"}, StageInfo{._idx = 2, ._name = "second"}, StageInfo{._idx = 5}};
    go->SetActive(true);
    ASSERT_NE(res->GetStageResourceInfo(2), nullptr);
    EXPECT_EQ(res->GetStageResourceInfo(2)->_name, "first");
    EXPECT_NE(res->GetStageResourceInfo(5), nullptr);
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, "_idx 2 twice"), 1);
    EXPECT_EQ(res->GetAnimalResourceInfo(0), nullptr);
}

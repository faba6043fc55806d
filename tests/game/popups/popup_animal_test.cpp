// The animal book on the main scene: a cell per kind of the selected habitat (fewer than 30 and
// the 30 a habitat shows at most), copies as n/10 with the gauge and the spawn button from ten,
// a spawn taking ten copies, placing and saving the animal and closing the book, sending the only
// animal of a kind for 500 hearts once however often the confirmation is pressed, and the total.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "data/ZuData.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "popups/PopupAnimal.h"
#include "popups/PopupAnimalSend.h"
#include "popups/PopupManager.h"
#include "tests/support/MainSceneWorld.h"
#include "world/ZuRes.h"
#include "world/ZuSpawn.h"

namespace {

// Copy counts of kinds (habitat, kind, copies).
std::string UpgradesJson(const std::vector<std::tuple<int, int, int>>& counts) {
    std::string s = R"({"mainInfo":[)";
    for (size_t i = 0; i < counts.size(); ++i) {
        auto [rno, cha, cnt] = counts[i];
        if (i) s += ",";
        s += "{\"rno\":" + std::to_string(rno) + ",\"chaIdx\":" + std::to_string(cha) + ",\"cnt\":" + std::to_string(cnt) + "}";
    }
    return s + "]}";
}

class PopupAnimalTest : public ::testing::Test {
protected:
    // A new game (one rabbit, kind (0, 0), in the park) with these copy counts.
    void Start(const std::vector<std::tuple<int, int, int>>& counts = {}) {
        world.SetSaved("UpgradeData", UpgradesJson(counts));
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
    }
    void Open() {
        world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/Animals/Button"));
        world.Advance(0.8f);
        ASSERT_NE(book(), nullptr);
    }
    PopupAnimal* book() {
        engine::GameObject* go = world.Find(kBook);
        return go ? go->GetComponent<PopupAnimal>() : nullptr;
    }
    PopupAnimalSend* send() {
        engine::GameObject* go = world.Find("Canvas/Popups/PopupAnimalSend");
        return go ? go->GetComponent<PopupAnimalSend>() : nullptr;
    }
    CellAnimal& cell(int k) { return *book()->_infoList[size_t(k)]; }
    std::string CellPath(int k) { return kBook + "/List/Content/Cell" + std::to_string(k + 1); }
    int ShownCells() {
        int n = 0;
        for (auto& c : book()->_infoList) n += c->gameObject()->activeSelf();
        return n;
    }
    void Press(const std::string& path) { world.input.Click(world.ScreenCentre(path)); }
    ZuData& data() { return *ZuData::Instance(); }

    const std::string kBook = "Canvas/Popups/PopupAnimal";
    MainSceneWorld world;
};

}  // namespace

TEST_F(PopupAnimalTest, EachHabitatShowsItsKindsUpToThirty) {
    Start();
    // Habitat 2 offers 32 pictures: the book shows the first 30.
    AnimalInfo& garden = ZuRes::Instance()->_animalDic[1];
    garden._allAnimal.resize(32, "stage2");
    Open();
    ASSERT_EQ(book()->_infoList.size(), 30u);
    ASSERT_EQ(book()->_btnCellList.size(), ZuRes::Instance()->_animal.size());
    EXPECT_EQ(ShownCells(), 4);  // habitat 1 has four kinds
    EXPECT_EQ(cell(0)._name->text, "Rabbit");
    EXPECT_EQ(cell(0)._txtAnimalCnt->text, "x1");
    EXPECT_TRUE(world.Find(kBook + "/Tabs/Tab1/Select")->activeSelf());
    EXPECT_EQ(world.Find(kBook + "/Tabs/Tab1/Select/Name")->GetComponent<engine::Text>()->text,
              ZuRes::Instance()->_animal[0]._name);

    Press(kBook + "/Tabs/Tab2");
    world.Frame();
    EXPECT_EQ(ShownCells(), 30);
    EXPECT_FALSE(world.Find(kBook + "/Tabs/Tab1/Select")->activeSelf());
    EXPECT_TRUE(world.Find(kBook + "/Tabs/Tab2/Select")->activeSelf());
    EXPECT_EQ(cell(29)._idx, 1);
    EXPECT_EQ(cell(29)._chaIdx, 29);
    EXPECT_EQ(cell(0)._txtAnimalCnt->text, "x0");

    Press(kBook + "/Tabs/Tab3");  // three kinds
    world.Frame();
    EXPECT_EQ(ShownCells(), 3);
}

TEST_F(PopupAnimalTest, CopiesShowOutOfTenAndTenOfThemOfferASpawn) {
    Start({{0, 0, 9}, {0, 1, 10}, {0, 2, 12}, {1, 1, 3}});
    Open();
    struct Row {
        int k;
        std::string text;
        float gauge;
        bool spawn;
    };
    for (const Row& r : std::vector<Row>{{0, "9/10", 0.9f, false}, {1, "10/10", 1.0f, true}, {2, "12/10", 1.0f, true}, {3, "0/10", 0.0f, false}}) {
        SCOPED_TRACE(r.k);
        EXPECT_EQ(cell(r.k)._txtCnt->text, r.text);
        EXPECT_FLOAT_EQ(cell(r.k)._sldGague->value(), r.gauge);
        EXPECT_EQ(cell(r.k)._btnSpawn->activeSelf(), r.spawn);
    }
    // Another habitat whose kind in the same cell has fewer copies: that cell's spawn goes away.
    Press(kBook + "/Tabs/Tab2");
    world.Frame();
    EXPECT_EQ(cell(1)._txtCnt->text, "3/10");
    EXPECT_FALSE(cell(1)._btnSpawn->activeSelf());
}

TEST_F(PopupAnimalTest, SpawningTakesTenCopiesPlacesAndSavesTheAnimalAndClosesTheBook) {
    Start({{0, 2, 12}});
    Open();
    const size_t animals = ZuSpawn::Instance()->_chaList.size();
    Press(CellPath(2) + "/Spawn");
    world.Advance(0.5f);
    EXPECT_EQ(book(), nullptr);
    EXPECT_EQ(data().GetUpgradeData(0, 2)->cnt, 2);
    ASSERT_EQ(ZuSpawn::Instance()->_chaList.size(), animals + 1);
    EXPECT_EQ(ZuSpawn::Instance()->_chaList.back()->_chaidx, 2);
    EXPECT_EQ(data().chaList.back().idx, 0);
    EXPECT_EQ(data().chaList.back().chaIdx, 2);
}

// "Place" in a full park is refused as buying an egg is: nothing taken, nothing saved, the book
// stays open.
TEST_F(PopupAnimalTest, PlacingInAFullParkTakesNothing) {
    world.SetSaved("UserData", R"({"lastStage":7,"buildLevel":5,"gold":0,"heart":0,"jewel":0,"incubator":-1})");
    world.SaveBuiltPark(31);
    Start({{0, 2, 12}});
    ASSERT_TRUE(ZuSpawn::Instance()->CheckSpawn()) << "every habitat full";
    Open();
    ASSERT_TRUE(cell(2)._btnSpawn->activeSelf());
    const size_t animals = ZuSpawn::Instance()->_chaList.size();
    const size_t saved = data().chaList.size();
    Press(CellPath(2) + "/Spawn");
    world.Advance(0.5f);
    EXPECT_NE(book(), nullptr) << "the book stays open";
    EXPECT_EQ(data().GetUpgradeData(0, 2)->cnt, 12) << "no copies taken";
    EXPECT_EQ(ZuSpawn::Instance()->_chaList.size(), animals);
    EXPECT_EQ(data().chaList.size(), saved) << "nothing saved to appear after a restart";
}

TEST_F(PopupAnimalTest, SendingTheOnlyAnimalOfAKindPaysOnceAndEmptiesItsCell) {
    Start();
    Open();
    EXPECT_EQ(book()->_totalAnimal->text, ZuSpawn::Instance()->SetTotalAnimal());
    Press(CellPath(1) + "/Send");  // no lamb in the park: nothing opens
    world.Advance(0.3f);
    EXPECT_EQ(send(), nullptr);

    Press(CellPath(0) + "/Send");
    world.Advance(0.8f);
    ASSERT_NE(send(), nullptr);
    EXPECT_EQ(send()->_desc->text, "Would you like to send a Rabbit for adoption?");
    EXPECT_EQ(send()->_name->text, "Rabbit");
    Press("Canvas/Popups/PopupAnimalSend/Send");
    world.Frame(2);
    Press("Canvas/Popups/PopupAnimalSend/Send");
    send()->OnClickSend();
    EXPECT_EQ(data()._heart, 0);  // paid when the flight ends
    world.Advance(1.5f);
    EXPECT_EQ(send(), nullptr);
    EXPECT_EQ(data()._heart, 500);
    EXPECT_EQ(PopupAnimal::CheckCnt(0, 0), 0);
    EXPECT_TRUE(data().chaList.empty());
    ASSERT_NE(book(), nullptr);
    EXPECT_EQ(Qo::PopupManager::Instance()->CurrentPopup.Get(), book());
    EXPECT_EQ(cell(0)._txtAnimalCnt->text, "x0");
    Press(CellPath(0) + "/Send");
    world.Advance(0.3f);
    EXPECT_EQ(send(), nullptr);
    world.Advance(2.0f);
    EXPECT_EQ(data()._heart, 500);
}

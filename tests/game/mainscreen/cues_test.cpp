// The affordability cues of the main scene, driven through its real buttons: Build's badge comes
// exactly when a build row becomes payable (a ground tap that reaches the price, a heart icon
// that pays an animal level) and goes when it no longer is (the part bought, the level bought),
// worked out when the balances change and not every frame; the rows' cases (locked, next
// build, highest level); Shop's badge while the free draw is offered, back at midnight; a price
// the balance cannot pay shows red on a grey button and comes back the moment it can.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "data/StageInfoData.h"
#include "data/ZuData.h"
#include "engine/core/DateTime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "mainscreen/PriceCue.h"
#include "mainscreen/ZuBadges.h"
#include "mainscreen/ZuUi.h"
#include "tests/support/MainSceneWorld.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"
#include "world/CellHabitat.h"
#include "world/ZuSpawn.h"

namespace {

std::string User(int lastStage, int gold, int heart) {
    return "{\"lastStage\":" + std::to_string(lastStage) + ",\"buildLevel\":1,\"gold\":" + std::to_string(gold) +
           ",\"heart\":" + std::to_string(heart) + R"(,"jewel":0,"incubator":-1})";
}

std::string Stages(const std::vector<std::pair<int, int>>& levels) {
    std::string s = R"({"mainInfo":[)";
    for (size_t i = 0; i < 8; ++i) {
        auto [g, c] = i < levels.size() ? levels[i] : std::pair{0, 1};
        s += std::string(i ? "," : "") + "{\"idx\":" + std::to_string(i) + ",\"glevel\":" + std::to_string(g) +
             ",\"clevel\":" + std::to_string(c) + "}";
    }
    return s + "]}";
}

class CuesTest : public ::testing::Test {
protected:
    void Start(const std::string& user, const std::string& stages = "") {
        world.SetSaved("UserData", user);
        if (!stages.empty()) world.SetSaved("StageData", stages);
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
    }
    bool Badge(const char* button) { return world.Find(std::string("Canvas/Main/Bottom/") + button + "/Badge")->activeSelf(); }
    void Press(const std::string& path) { world.input.Click(world.ScreenCentre(path)); }
    // A tap on the path through the park, which pays ground coins.
    void TapGround() { world.input.Click({270, 560}); }
    engine::GameObject* HeartIconButton() {
        for (const engine::Ref<Actor>& a : ZuSpawn::Instance()->_chaList)
            if (a && a->_actorIcon && a->_actorIcon->eCurrencyType == eIconCurrency::Heart) return a->_actorIcon->_btnIcon.Get();
        return nullptr;
    }
    ZuBadges& badges() { return *world.Find("Canvas/Main/Bottom")->GetComponent<ZuBadges>(); }

    MainSceneWorld world;
};

}  // namespace

TEST_F(CuesTest, BuildsBadgeComesExactlyWhenARowBecomesPayableAndGoesWhenItIsNot) {
    // 1100 gold pays stage 1's next ground level, 110 hearts its next animal level.
    Start(User(0, 980, 0));
    ZuData& data = *ZuData::Instance();
    EXPECT_FALSE(Badge("Build")) << "980 gold, no hearts: nothing to pay";
    TapGround();  // 120 coins: exactly the price
    ASSERT_EQ(data._gold, 1100);
    EXPECT_TRUE(Badge("Build"));

    Press("Canvas/Main/Bottom/Build/Button");
    world.Advance(0.8f);
    Press("Canvas/Popups/PopupBuild/List/Content/Stage1/Habit/Ground/GroundUpgrade");
    ASSERT_EQ(data._gold, 0);
    EXPECT_FALSE(Badge("Build")) << "the part bought: gold 0";
    world.Advance(2.5f);  // the part rises; the popup has closed

    // The heart icon the timer gave the park's animal pays 110 hearts: the animal level.
    engine::GameObject* heart = HeartIconButton();
    ASSERT_NE(heart, nullptr);
    engine::Canvas::ForceUpdateCanvases();
    world.input.Click(static_cast<engine::RectTransform*>(heart->transform())->ScreenRect().center());
    ASSERT_GE(data._heart, 110);
    EXPECT_TRUE(Badge("Build"));
    Press("Canvas/Main/Upgrade/UpgradeButton");
    ASSERT_EQ(data.GetStageData(0)->clevel, 2);
    EXPECT_EQ(Badge("Build"), CellHabitat::HasPayableUpgrade(0)) << "the hearts left: " << data._heart;
    EXPECT_FALSE(Badge("Build"));
}

TEST_F(CuesTest, BuildsBadgeIsWorkedOutWhenTheStateChangesNotEveryFrame) {
    Start(User(0, 0, 0));
    const ZuData& data = *ZuData::Instance();
    const int checks = badges().buildChecks();
    const unsigned revision = data._revision;
    world.Advance(3.0f);  // 180 frames; the showcase's income may pay in them
    EXPECT_LE(badges().buildChecks() - checks, int(data._revision - revision));
    EXPECT_LT(badges().buildChecks() - checks, 10);
}

TEST_F(CuesTest, ARowIsPayableInTheLayoutThePopupGivesIt) {
    // (stage, gold, hearts) -> payable, with stage 1 built to 5 and stage 2 the next build.
    Start(User(1, 0, 0), Stages({{5, 1}, {0, 1}, {0, 1}}));
    ZuData& data = *ZuData::Instance();
    const std::vector<std::tuple<int, int, int, bool>> cases = {
        {1, 3499, 0, false}, {1, 3500, 0, true},    // the next build: GUpgrade, 3500
        {1, 0, 1000000, false},                     // the next build has no animal upgrade
        {0, 1499, 0, false}, {0, 1500, 0, true},    // ground level 5: 1000 x 5 x 0.1 + 1000
        {0, 0, 109, false},  {0, 0, 110, true},     // animal level 1: 110 hearts
        {2, 100000000, 100000000, false},           // locked
    };
    for (auto [stage, gold, hearts, payable] : cases) {
        data._gold = gold;
        data._heart = hearts;
        EXPECT_EQ(CellHabitat::HasPayableUpgrade(stage), payable) << stage << " " << gold << " " << hearts;
    }
    data.GetStageData(0)->glevel = StageInfoData::kMaxLevel;
    data.GetStageData(0)->clevel = StageInfoData::kMaxLevel;
    data._gold = data._heart = 2000000000;
    EXPECT_FALSE(CellHabitat::HasPayableUpgrade(0)) << "the highest levels offer nothing more";
}

TEST_F(CuesTest, ShopsBadgeShowsWhileTheFreeDrawIsOfferedAndComesBackAtMidnight) {
    world.clock->SetLocal(*engine::DateTime::FromParts(2026, 12, 25, 23, 59, 0));
    world.SetSaved("LastDailyBonus", engine::DateTime::FromParts(2026, 12, 25, 9, 0, 0)->ToString());
    Start(User(0, 0, 0));
    EXPECT_FALSE(Badge("Shop")) << "today's free draw is used up";
    world.clock->Advance(61);
    world.Advance(1.1f);
    EXPECT_TRUE(Badge("Shop")) << "a new day";
}

TEST_F(CuesTest, APriceTheBalanceCannotPayShowsSoAndComesBackTheMomentItCan) {
    Start(User(0, 0, 0));
    const std::string button = "Canvas/Main/Upgrade/UpgradeButton";
    auto* cue = world.Find(button)->GetComponent<PriceCue>();
    ASSERT_NE(cue, nullptr);
    const engine::Color face = world.Find(button)->GetComponent<engine::Image>()->color;
    const engine::Color price = world.Find(button + "/Price")->GetComponent<engine::Text>()->color;
    EXPECT_EQ(cue->_price, 110);
    EXPECT_FALSE(cue->showsPayable());
    EXPECT_EQ(price, PriceCue::kShortLabel);
    EXPECT_NEAR(face.r, face.g, 1e-4f) << "grey";
    EXPECT_NEAR(face.g, face.b, 1e-4f) << "grey";

    engine::GameObject* heart = HeartIconButton();
    ASSERT_NE(heart, nullptr);
    engine::Canvas::ForceUpdateCanvases();
    world.input.Click(static_cast<engine::RectTransform*>(heart->transform())->ScreenRect().center());
    ASSERT_GE(ZuData::Instance()->_heart, 110);
    EXPECT_TRUE(cue->showsPayable()) << "in the frames of the tap that paid";
    EXPECT_EQ(world.Find(button + "/Price")->GetComponent<engine::Text>()->color, engine::Color::White());
    const engine::Color back = world.Find(button)->GetComponent<engine::Image>()->color;
    EXPECT_GT(back.g, back.r + 0.1f) << "green again";
}

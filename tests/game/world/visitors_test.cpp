// The gift and orca visitors on the main scene, tapped for real: the gift pays its gold at the
// tap and leaves after its fliers, the next one comes a whole gift wait later; the orca pays
// its jewels only after a rewarded ad watched to its reward, and waits on otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/ZuData.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "mainscreen/ZuUi.h"
#include "popups/PopupAd.h"
#include "popups/PopupManager.h"
#include "sdk/ads/AdSimulator.h"
#include "tests/support/MainSceneWorld.h"
#include "world/ActorIcon.h"
#include "world/Gift.h"
#include "world/OrcaActor.h"

using sdk::ads::AdSimulator;

namespace {

class VisitorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
    }
    ZuUi& ui() { return *ZuUi::Instance(); }
    void Tap(engine::GameObject* widget) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->activeInHierarchy()) << widget->name;
        engine::Canvas::ForceUpdateCanvases();
        world.input.Click(static_cast<engine::RectTransform*>(widget->transform())->ScreenRect().center());
    }
    void TapIcon(Actor* visitor) {
        ASSERT_NE(visitor->_actorIcon.Get(), nullptr);
        Tap(visitor->_actorIcon->_btnIcon.Get());
    }
    // The timer runs out in the next frame.
    void Summon(float& timer, float max) {
        timer = max;
        world.Frame();
    }
    // Active copies of the pooled effect `name` on the flying-currency layer.
    int Fliers(const std::string& name) {
        int n = 0;
        engine::Transform* layer = ui()._trCurrencyParent.Get();
        for (int i = 0; i < layer->childCount(); ++i)
            if (layer->GetChild(i)->gameObject()->name == name && layer->GetChild(i)->gameObject()->activeSelf()) ++n;
        return n;
    }
    PopupAd* OfferPopup() { return dynamic_cast<PopupAd*>(Qo::PopupManager::Instance()->CurrentPopup.Get()); }
    engine::GameObject* InOffer(const std::string& child) {
        return OfferPopup() ? OfferPopup()->transform()->Find(child)->gameObject() : nullptr;
    }
    bool FrameUntil(const std::function<bool()>& done, float limit = 20) {
        for (int i = 0; i < int(limit / MainSceneWorld::kDt) && !done(); ++i) world.Frame();
        return done();
    }

    MainSceneWorld world;
};

TEST_F(VisitorsTest, AGiftPays100GoldAtTheTapLeavesAfterFiveFliersAndComesBack120sLater) {
    engine::GameObject* giftObject = world.Find("World/Gift");
    Gift* gift = giftObject->GetComponent<Gift>();
    Summon(ui()._giftTimer, ui()._maxGiftTimer);
    ASSERT_TRUE(giftObject->activeSelf());
    ASSERT_EQ(gift->_actorIcon->eCurrencyType, eIconCurrency::Coin);
    const int gold = ZuData::Instance()->_gold;

    TapIcon(gift);
    EXPECT_EQ(ZuData::Instance()->_gold, gold + 100);  // at once; the fliers only show it
    EXPECT_FALSE(gift->_actorIcon);
    world.Advance(0.42f);
    EXPECT_EQ(Fliers("Coin"), 5);
    EXPECT_TRUE(giftObject->activeSelf());
    world.Advance(0.1f);
    EXPECT_FALSE(giftObject->activeSelf());
    EXPECT_LT(ui()._giftTimer, 0.1f);  // counting again from 0
    EXPECT_EQ(ZuData::Instance()->_gold, gold + 100);

    world.Advance(119.5f, 0.25f);
    EXPECT_FALSE(giftObject->activeSelf());
    world.Advance(1.0f, 0.25f);
    ASSERT_TRUE(giftObject->activeSelf());
    EXPECT_EQ(gift->_actorIcon->eIconType, eIconEvenyType::Click);  // a fresh icon for the new visit
}

TEST_F(VisitorsTest, TheOrcaPaysOnlyForAnAdWatchedToItsReward) {
    engine::GameObject* orcaObject = world.Find("World/Orca");
    OrcaActor* orca = orcaObject->GetComponent<OrcaActor>();
    Summon(ui()._orcaTimer, ui()._maxOrcaTimer);
    ASSERT_TRUE(orcaObject->activeSelf());
    ASSERT_EQ(orca->_actorIcon->eCurrencyType, eIconCurrency::Jewel);
    ZuData* data = ZuData::Instance();
    const int jewels = data->_jewel;

    // The offer closed without watching: the orca waits on with its icon.
    TapIcon(orca);
    ASSERT_NE(OfferPopup(), nullptr);
    Tap(InOffer("Close"));
    world.Advance(0.5f);
    EXPECT_FALSE(Qo::PopupManager::Instance()->IsOpenPopupNow());
    EXPECT_TRUE(orcaObject->activeSelf());
    EXPECT_TRUE(orca->_actorIcon);
    EXPECT_EQ(data->_jewel, jewels);

    // An ad closed before its reward: nothing is paid and the offer stays open.
    TapIcon(orca);
    Tap(InOffer("Watch"));
    ASSERT_TRUE(FrameUntil([] { return AdSimulator::IsOpen(); }));
    world.Advance(1.0f);
    ASSERT_TRUE(AdSimulator::PressClose());
    world.Advance(0.5f);
    EXPECT_EQ(data->_jewel, jewels);
    ASSERT_NE(OfferPopup(), nullptr);
    EXPECT_TRUE(orca->_actorIcon);

    // Watched to its reward: the offer closes, the jewels are paid, the show plays.
    Tap(InOffer("Watch"));
    ASSERT_TRUE(FrameUntil([] { return AdSimulator::IsOpen(); }));
    ASSERT_TRUE(FrameUntil([] { return AdSimulator::SecondsLeft() == 0; }));
    ASSERT_TRUE(AdSimulator::PressClose());
    ASSERT_TRUE(FrameUntil([&] { return data->_jewel != jewels; }, 1));
    EXPECT_EQ(data->_jewel, jewels + 100);
    EXPECT_EQ(OfferPopup(), nullptr);
    EXPECT_FALSE(orca->_actorIcon);
    EXPECT_EQ(world.Find("World/OrcaShow")->transform()->childCount(), 1);
    world.Advance(0.6f);
    EXPECT_FALSE(orcaObject->activeSelf());
    EXPECT_LT(ui()._orcaTimer, 0.2f);  // counting again from 0
    EXPECT_EQ(data->_jewel, jewels + 100);
}

}  // namespace

// The arrival show's orca goes back to the actor pool when its show ends: after each paid visit
// one orca jumps under the show's node, none is left once the show is over, and later visits
// reuse the same pooled copy instead of adding one.
TEST_F(VisitorsTest, TheShowsOrcaGoesBackToItsPoolWhenItsShowEndsVisitAfterVisit) {
    engine::Transform* show = world.Find("World/OrcaShow")->transform();
    auto activeShowOrcas = [show] {
        int n = 0;
        for (int i = 0; i < show->childCount(); ++i) n += show->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
        return n;
    };
    OrcaActor* orca = world.Find("World/Orca")->GetComponent<OrcaActor>();
    ZuData* data = ZuData::Instance();
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        Summon(ui()._orcaTimer, ui()._maxOrcaTimer);
        ASSERT_TRUE(orca->gameObject()->activeSelf());
        const int jewels = data->_jewel;
        TapIcon(orca);
        Tap(InOffer("Watch"));
        ASSERT_TRUE(FrameUntil([] { return AdSimulator::IsOpen(); }));
        ASSERT_TRUE(FrameUntil([] { return AdSimulator::SecondsLeft() == 0; }));
        ASSERT_TRUE(AdSimulator::PressClose());
        ASSERT_TRUE(FrameUntil([&] { return data->_jewel != jewels; }, 1));

        EXPECT_EQ(activeShowOrcas(), 1) << "the show's orca jumps";
        EXPECT_NE(ui().OrcaShowActor(), nullptr);
        world.Advance(ZuUi::kOrcaShowSeconds + 0.1f);
        EXPECT_EQ(activeShowOrcas(), 0) << "back in its pool once the show is over";
        EXPECT_EQ(ui().OrcaShowActor(), nullptr);
        EXPECT_EQ(show->childCount(), 1) << "the pool's one copy, used again";
        EXPECT_FALSE(orca->gameObject()->activeSelf()) << "the visitor has left";
    }
}

// A second show while one runs sends the first orca back: never two in the scene.
TEST_F(VisitorsTest, AShowStartedWhileOneRunsKeepsOneOrca) {
    engine::Transform* show = world.Find("World/OrcaShow")->transform();
    ui().OrcaSpawn();
    world.Advance(0.5f);
    ui().OrcaSpawn();
    int active = 0;
    for (int i = 0; i < show->childCount(); ++i) active += show->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);
    world.Advance(ZuUi::kOrcaShowSeconds - 0.2f);
    EXPECT_NE(ui().OrcaShowActor(), nullptr) << "the second show lasts its whole length";
    world.Advance(0.3f);
    EXPECT_EQ(ui().OrcaShowActor(), nullptr);
}

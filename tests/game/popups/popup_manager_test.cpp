// The popup stack: opening, the same kind again, closing back down to idle, the blocker and the
// back key, overlap, closing everything, kept popups and the result callbacks.
#include <string>
#include <vector>

#include "PopupTestWorld.h"
#include "engine/core/Log.h"
#include "popups/PopupAd.h"
#include "popups/PopupBuild.h"
#include "popups/PopupShop.h"

using engine::LogCapture;
using engine::LogLevel;
using Qo::Popup;
using Qo::PopupType;

namespace {

// Counts the callbacks a popup was given and records their order across popups.
struct Calls {
    std::vector<std::string> log;
    // The closure keeps its own copy of the name but points back at this object, so a Calls must
    // stay in place and outlive the popups that hold its callbacks.
    Popup::Action Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

}  // namespace

using PopupStack = PopupTestWorld;

TEST_F(PopupStack, StartsIdleWithTheBlockerHidden) {
    EXPECT_FALSE(manager->IsActive);
    EXPECT_EQ(manager->CurrentPopupType, PopupType::PopupNone);
    EXPECT_FALSE(manager->CurrentPopup);
    EXPECT_FALSE(blocker()->activeSelf());
    ASSERT_TRUE(manager->m_PopupList);
    EXPECT_EQ(manager->m_PopupList->gameObject()->parentObject(), manager->gameObject())
        << "the registry is a copy of the registry template, under the manager";
    EXPECT_TRUE(Qo::PopupManager::Exists());
}

TEST_F(PopupStack, OpenPlacesTheCopyOnTopAndShowsTheBlocker) {
    Popup* popup = manager->Open(PopupType::PopupShop);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(dynamic_cast<PopupShop*>(popup), nullptr) << "the popup class of the template";
    EXPECT_EQ(popup->transform()->parent(), group());
    // The last child of the group is the one on top, so the blocker and any earlier popups lie
    // behind the new copy.
    EXPECT_EQ(popup->transform()->GetSiblingIndex(), group()->childCount() - 1);
    EXPECT_EQ(popup->transform()->localPosition, glm::vec3(0.0f));
    EXPECT_TRUE(manager->IsActive);
    EXPECT_EQ(manager->CurrentPopup.Get(), popup);
    EXPECT_EQ(manager->CurrentPopupType, PopupType::PopupShop);
    EXPECT_EQ(popup->m_PopupType, PopupType::PopupShop);
    EXPECT_TRUE(popup->enableBackBlockingClose);
    EXPECT_TRUE(blocker()->activeSelf());
    // The fog and the blocker work in opposition: the fog is off while a popup is open and comes
    // back when the stack is empty.
    EXPECT_FALSE(fog());
    EXPECT_TRUE(manager->IsOpenPopupNow());
    EXPECT_TRUE(manager->IsOpendPopupObject(PopupType::PopupShop));
    EXPECT_FALSE(manager->IsOpendPopupObject(PopupType::PopupBuild));
}

TEST_F(PopupStack, TheKindOnTopOpensAgainAsTheSamePopupWithItsFirstCallbacks) {
    Calls calls;
    Popup* first = manager->Open(PopupType::PopupShop, true, calls.Note("first close"));
    Popup* again = manager->Open(PopupType::PopupShop, true, calls.Note("second close"));
    // The second request makes no copy and its arguments are dropped: one entry stays in the list,
    // and closing runs only the callback given first.
    EXPECT_EQ(again, first);
    EXPECT_EQ(manager->listOpenedPopupObject.size(), 1u);
    EXPECT_EQ(GroupOrder(), (std::vector<std::string>{"Blocker", "Animated"})) << "no second copy";
    first->OnEventClose();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"first close"}));
}

TEST_F(PopupStack, AKindWithoutATemplateLogsAndTurnsOnlyTheFogOff) {
    // Must exist before the call whose messages it is to count.
    LogCapture log;
    EXPECT_EQ(manager->Open(PopupType::PopupSetting), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Popup model is null : PopupSetting"), 1);
    // The fog is the one thing a failed opening changes. The stack, the current kind and the
    // blocker stay idle.
    EXPECT_FALSE(fog());
    EXPECT_FALSE(manager->IsActive);
    EXPECT_FALSE(blocker()->activeSelf());
    EXPECT_EQ(manager->CurrentPopupType, PopupType::PopupNone);
    EXPECT_EQ(GroupOrder(), (std::vector<std::string>{"Blocker"}));
}

TEST_F(PopupStack, ATemplateWithoutAPopupGivesNothingAndItsCopyStays) {
    // The copy is made before its Popup is looked for. When none is found, Open returns null and
    // leaves the stack alone, but the copied object remains in the group.
    EXPECT_EQ(manager->Open(PopupType::PopupEgg), nullptr);
    EXPECT_FALSE(manager->IsActive);
    EXPECT_TRUE(manager->listOpenedPopupObject.empty());
    EXPECT_EQ(GroupOrder(), (std::vector<std::string>{"Blocker", "NotAPopup"}));
}

TEST_F(PopupStack, ClosingTheTopReturnsToTheOneBelowThenToIdle) {
    LogCapture log;
    Popup* shop = manager->Open(PopupType::PopupShop);
    // Held by a Ref because the object is destroyed later in the test: a Ref then turns false,
    // where a plain pointer would dangle.
    engine::Ref<Popup> build = manager->Open(PopupType::PopupBuild);
    ASSERT_TRUE(build);
    EXPECT_TRUE(build->gameObject()->activeSelf()) << "an inactive template's copy is switched on";
    EXPECT_TRUE(shop->gameObject()->activeInHierarchy()) << "the earlier popup stays active under the new one";
    EXPECT_EQ(manager->listOpenedPopupObject.size(), 2u);

    // Close removes the top entry only, and the current popup and its kind go back to the one
    // below. The blocker stays on and the fog off as long as a popup is left.
    manager->Close();
    EXPECT_EQ(log.Count(LogLevel::Info, "ClosePopup : PopupBuild"), 1);
    EXPECT_FALSE(build) << "destroyed at once";
    EXPECT_EQ(manager->CurrentPopup.Get(), shop);
    EXPECT_EQ(manager->CurrentPopupType, PopupType::PopupShop);
    EXPECT_TRUE(manager->IsActive);
    EXPECT_FALSE(fog());
    EXPECT_TRUE(blocker()->activeSelf());

    // Closing the last popup restores the whole idle state: fog on, blocker off, no current popup
    // or kind, and only the blocker left in the group.
    manager->Close();
    EXPECT_EQ(log.Count(LogLevel::Info, "ClosePopup : PopupShop"), 1);
    EXPECT_FALSE(manager->IsActive);
    EXPECT_TRUE(fog());
    EXPECT_FALSE(blocker()->activeSelf());
    EXPECT_EQ(manager->CurrentPopupType, PopupType::PopupNone);
    EXPECT_FALSE(manager->CurrentPopup);
    EXPECT_EQ(GroupOrder(), (std::vector<std::string>{"Blocker"}));

    manager->Close();
    EXPECT_EQ(log.Count(LogLevel::Info, "ClosePopup : PopupNone"), 1) << "closing with nothing open only logs";
    EXPECT_FALSE(manager->IsActive);
}

TEST_F(PopupStack, HoldFlagsKeepThePopupOpenAndTheCallbackRunsEitherWay) {
    // One row per way of answering: negative picks the button, hold says whether the popup should
    // survive it, and withCallback whether a result callback was given.
    struct Case {
        const char* name;
        bool hold;
        bool withCallback;
        bool negative;
    };
    const Case cases[] = {
        {"OK, held", true, true, false},
        {"OK, not held", false, true, false},
        {"OK without a callback", false, false, false},
        {"negative, held", true, true, true},
        {"negative, not held", false, true, true},
    };
    for (const Case& c : cases) {
        // Fresh in each round, so the expected count is 1 or 0 rather than a running total.
        Calls calls;
        Popup::Action callback = c.withCallback ? calls.Note("result") : Popup::Action{};
        // After the close callback come the OK callback, the negative callback, then the hold flag
        // of each in the same order. Each branch fills only its own pair, so a mix-up of the two
        // answers would show.
        engine::Ref<Popup> popup = c.negative
                                       ? manager->Open(PopupType::PopupShop, true, {}, {}, callback, false, c.hold)
                                       : manager->Open(PopupType::PopupShop, true, {}, callback, {}, c.hold, false);
        ASSERT_TRUE(popup) << c.name;
        if (c.negative) popup->OnEventNegative();
        else popup->OnEventOK();
        // The Ref turns false once the popup is destroyed, so its value tells whether the popup
        // survived the answer.
        EXPECT_EQ(bool(popup), c.hold) << c.name;
        EXPECT_EQ(manager->IsActive, c.hold) << c.name;
        EXPECT_EQ(calls.log.size(), c.withCallback ? 1u : 0u) << c.name;
        // Clears away a held popup. Otherwise the next round's Open would find the same kind on
        // top and return it with its old callbacks, which point at a Calls that no longer exists.
        manager->CloseAllPopup();
    }
}

TEST_F(PopupStack, TheBlockerClosesThroughThePopupsOwnCloseUnlessItRefuses) {
    Calls calls;
    // A point on the screen that neither popup's card covers, so the click reaches the blocker.
    const glm::vec2 outsideTheCards{270, 60};

    manager->Open(PopupType::PopupBuild, true, calls.Note("build closed"));
    input.Click(outsideTheCards);
    EXPECT_TRUE(manager->IsActive) << "UseClosingByBlocker is clear on this popup";
    EXPECT_TRUE(calls.log.empty());
    // Called directly, since the blocker cannot close this popup; the second half then starts from
    // an empty stack.
    manager->Close();

    manager->Open(PopupType::PopupShop, true, calls.Note("shop closed"));
    input.Click(outsideTheCards);
    EXPECT_FALSE(manager->IsActive);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"shop closed"})) << "the blocker runs OnEventClose and eventClose";
}

TEST_F(PopupStack, TheBackKeyClosesWithoutTheCloseCallback) {
    Calls calls;
    input.Back();
    EXPECT_FALSE(manager->IsActive) << "nothing open: nothing happens";

    manager->Open(PopupType::PopupShop, true, calls.Note("close"));
    input.Back();
    EXPECT_FALSE(manager->IsActive);
    EXPECT_TRUE(calls.log.empty()) << "the back key calls Close(), not OnEventClose()";

    // The last argument is the tenth, so all the flags before it must be spelled out with their
    // idle values to reach it.
    manager->Open(PopupType::PopupShop, true, {}, {}, {}, false, false, false, false, /*disableBackKey*/ true);
    input.Back();
    EXPECT_TRUE(manager->IsActive) << "DisableBackKey keeps it open";
}

TEST_F(PopupStack, OpenSetsTheOverlapAndBackKeyFlagsOverTheTemplates) {
    // The template sets both flags; Open's defaults clear them.
    Popup* build = manager->Open(PopupType::PopupBuild);
    EXPECT_FALSE(build->EnableOverlapPopup);
    EXPECT_FALSE(build->DisableBackKey);
    // Shows that the cleared flag takes effect: with DisableBackKey still set from the template,
    // the popup would stay open.
    input.Back();
    EXPECT_FALSE(manager->IsActive);
}

TEST_F(PopupStack, AnOverlappingPopupPutsTheBlockerBetweenItAndTheEarlierOnes) {
    manager->Open(PopupType::PopupShop);
    manager->Open(PopupType::PopupAd, true, {}, {}, {}, false, false, false, /*enableOverlapPopup*/ true);
    // GroupOrder lists the children from back to front. "Animated" is the shop's copy and "Kept"
    // the ad's, so the blocker now also covers the shop.
    EXPECT_EQ(GroupOrder(), (std::vector<std::string>{"Animated", "Blocker", "Kept"}));

    // The shop, on top again, was opened without overlap, so the blocker returns to the back of
    // the group.
    manager->Close();
    EXPECT_EQ(GroupOrder(), (std::vector<std::string>{"Blocker", "Animated", "Kept"}))
        << "back behind every popup; the kept popup stays, switched off";
    EXPECT_TRUE(blocker()->activeSelf());
}

TEST_F(PopupStack, CloseAllClosesTopFirstAndRunsEachCloseCallback) {
    Calls calls;
    manager->Open(PopupType::PopupShop, true, calls.Note("shop"));
    manager->Open(PopupType::PopupBuild, true, calls.Note("build"));
    manager->Open(PopupType::PopupAd);  // no close callback
    // The rule that a kind opens only once looks at the top alone. The ad is on top here, so a
    // second shop is made and the stack holds four popups.
    manager->Open(PopupType::PopupShop, true, calls.Note("shop on top"));

    manager->CloseAllPopup(true);
    // Three entries for four popups, because the ad had no callback. The order runs from the top
    // of the stack down.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"shop on top", "build", "shop"}));
    EXPECT_TRUE(manager->listOpenedPopupObject.empty());
    EXPECT_FALSE(manager->IsActive);
    EXPECT_FALSE(blocker()->activeSelf());
    EXPECT_TRUE(fog());
    EXPECT_EQ(manager->CurrentPopupType, PopupType::PopupNone);

    // The same manager is used again after closing everything; the log keeps its three entries, as
    // this callback must not add a fourth.
    manager->Open(PopupType::PopupShop, true, calls.Note("not run"));
    manager->CloseAllPopup(false);
    EXPECT_EQ(calls.log.size(), 3u) << "without UseCloseEvent no callback runs";
}

TEST_F(PopupStack, AKeptPopupIsSwitchedOffAndEveryOpeningMakesANewCopy) {
    engine::Ref<Popup> first = manager->Open(PopupType::PopupAd);
    manager->Close();
    // Still valid after Close: this popup is switched off instead of destroyed, so its Ref does
    // not turn false.
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    engine::Ref<Popup> second = manager->Open(PopupType::PopupAd);
    EXPECT_NE(second.Get(), first.Get());
    // The copy switched off earlier is not reused, so both remain in the group, and GroupOrder
    // lists the inactive one too.
    EXPECT_EQ(GroupOrder(), (std::vector<std::string>{"Blocker", "Kept", "Kept"}));
}

TEST_F(PopupStack, ShowGivesTheDataAndReportsTheActionToTheResultCallback) {
    struct Seen {
        bool called = false;
        // Starts as true, so finding false later proves that the callback wrote it.
        bool cancelled = true;
        std::vector<std::string> values;
    } seen;
    manager->Open(PopupType::PopupShop);
    Popup* ad = manager->Show(PopupType::PopupAd, std::string("offer"),
                              [&seen](bool cancelled, const std::vector<std::any>& out) {
                                  seen.called = true;
                                  seen.cancelled = cancelled;
                                  // The cast throws unless the value was stored as a std::string,
                                  // so the type handed over is checked along with the text.
                                  for (const std::any& v : out) seen.values.push_back(std::any_cast<std::string>(v));
                              });
    ASSERT_NE(ad, nullptr);
    // Show was not asked for overlap but sets it, which puts the blocker between the shop and the
    // ad.
    EXPECT_TRUE(ad->EnableOverlapPopup);
    EXPECT_EQ(GroupOrder(), (std::vector<std::string>{"Animated", "Blocker", "Kept"}));
    EXPECT_TRUE(blocker()->activeSelf()) << "the popup's enableBackBlocking";
    // Asking again gives back the popup already on top, and the result callback from the first
    // call is still the one that runs below.
    EXPECT_EQ(manager->Show(PopupType::PopupAd), ad) << "the same kind on top";

    // Closing with an action reports it as the only value, with cancelled false, and uncovers the
    // shop.
    ad->CloseWithAction("watch");
    EXPECT_TRUE(seen.called);
    EXPECT_FALSE(seen.cancelled);
    EXPECT_EQ(seen.values, (std::vector<std::string>{"watch"}));
    EXPECT_EQ(manager->CurrentPopupType, PopupType::PopupShop);

    // Show reports a missing template with a message of its own, different from the one Open logs.
    LogCapture log;
    EXPECT_EQ(manager->Show(PopupType::PopupSetting), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Model is not exist"), 1);
}

TEST_F(PopupStack, TheCloseButtonOfThePopupClosesIt) {
    Calls calls;
    engine::Ref<Popup> popup = manager->Open(PopupType::PopupShop, true, calls.Note("closed"));
    input.Frame(30);  // the opening punch is over
    // Unlike the tests that call OnEventClose themselves, this one clicks the button, so its
    // wiring to the popup is covered as well. The child is looked up by the name "Close".
    input.Click(CentreOf(popup->transform()->Find("Close")->gameObject()));
    EXPECT_FALSE(popup);
    EXPECT_FALSE(manager->IsActive);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"closed"}));
    input.Frame(20);  // the close fade had its target destroyed: it ends quietly
}

TEST_F(PopupStack, AClosingCallbackMayOpenTheNextPopup) {
    // The popup is gone by the time its callback runs; the callback opens on a clean stack.
    Popup::Action openNext = [this] { manager->Open(PopupType::PopupBuild); };
    engine::Ref<Popup> shop = manager->Open(PopupType::PopupShop, true, openNext);
    // The popup leaves the stack before its callback runs. In the opposite order the list would
    // hold two entries while the callback opens the next one, and closing the top could take the
    // new popup instead of the shop.
    shop->OnEventClose();
    EXPECT_FALSE(shop);
    EXPECT_EQ(manager->CurrentPopupType, PopupType::PopupBuild);
    EXPECT_EQ(manager->listOpenedPopupObject.size(), 1u);
    EXPECT_TRUE(manager->IsActive);
}

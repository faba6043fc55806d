// The main screen's notice about the saved game: a message posted before the scene starts, and
// the store's failing writes, shown while they last.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "mainscreen/ZuNotice.h"

namespace {

// A store whose writes can be made to fail, as on a full disk.
class FailingPrefs final : public engine::PrefsBackend {
public:
    // Drives both Flush and WritesFailing. Set still reaches the inner store while this is true,
    // so a value written then reads back as usual and only the two reports change.
    bool failing = false;
    std::optional<engine::PrefsValue> Get(std::string_view key) const override { return inner.Get(key); }
    void Set(std::string_view key, engine::PrefsValue value) override { inner.Set(key, std::move(value)); }
    bool Has(std::string_view key) const override { return inner.Has(key); }
    void Delete(std::string_view key) override { inner.Delete(key); }
    void DeleteAll() override { inner.DeleteAll(); }
    bool Flush() override { return !failing; }
    std::vector<std::string> Keys() const override { return inner.Keys(); }
    bool WritesFailing() const override { return failing; }
    engine::MemoryPrefs inner;
};

class NoticeTest : public ::testing::Test {
protected:
    // Ownership of the store moves into Prefs here, and prefs stays as a plain pointer so that a
    // test can flip failing later. The backend has to be in place before MakeNotice and the first
    // tick.
    void SetUp() override {
        auto owned = std::make_unique<FailingPrefs>();
        prefs = owned.get();
        engine::Prefs::SetBackend(std::move(owned));
    }
    void TearDown() override { engine::Prefs::SetBackend(nullptr); }
    ZuNotice& MakeNotice() {
        engine::GameObject* root = engine::GameObject::Create("Notice");
        engine::GameObject* panel = engine::GameObject::Create("Panel");
        panel->transform()->SetParent(root->transform());
        // The component sits on the root and not on the panel, so hiding the panel does not
        // deactivate the notice. Its two fields are filled after AddComponent returns, hence
        // before the first tick.
        notice = root->AddComponent<ZuNotice>();
        notice->_panel = panel;
        notice->_txtMessage = panel->AddComponent<engine::Text>();
        return *notice;
    }
    void Step(float seconds) {
        // Time moves in whole ticks of 0.25 s, rounded up: Step(0.3f) runs two ticks.
        for (float t = 0; t < seconds; t += 0.25f) engine.Tick(0.25f);
    }
    bool PanelShown() const { return notice->_panel->activeSelf(); }

    engine::Engine engine;
    FailingPrefs* prefs = nullptr;
    ZuNotice* notice = nullptr;
};

TEST_F(NoticeTest, APostedMessageShowsAtStartForItsTimeThenGoes) {
    // Posted while no notice exists, so the text has to be held outside any instance until one
    // starts.
    ZuNotice::Post("Your park was restored from a backup (2026-12-24).");
    MakeNotice();
    Step(0.25f);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(notice->_txtMessage->text, "Your park was restored from a backup (2026-12-24).");
    EXPECT_TRUE(ZuNotice::TakePosted().empty()) << "shown once";
    Step(notice->_showSeconds + 0.5f);
    EXPECT_FALSE(PanelShown());
}

TEST_F(NoticeTest, FailingWritesKeepTheWarningUpUntilAWriteSucceeds) {
    MakeNotice();
    Step(0.5f);
    EXPECT_FALSE(PanelShown()) << "nothing to tell";
    // The test itself writes nothing after this, so the notice has to find the failure while it
    // ticks. Three show times then outlast what a posted message would get.
    prefs->failing = true;
    Step(notice->_showSeconds * 3);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(notice->_txtMessage->text, ZuNotice::kSaveFailing);
    prefs->failing = false;
    Step(notice->_showSeconds + 0.5f);
    EXPECT_FALSE(PanelShown());
}

}  // namespace

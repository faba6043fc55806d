// Popup texts that must not break, measured as DejaVu Sans draws them: every popup's title fits
// its header on one line, and the animal book's tab label never splits a word of a habitat's
// name across two lines (the label wraps between words only). The window rounds each glyph's
// advance to whole pixels, so every character is given half a pixel more than the font's width.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"
#include "popups/Popup.h"
#include "popups/PopupManager.h"
#include "popups/PopupType.h"
#include "tests/support/DejaVuMeasurer.h"
#include "tests/support/MainSceneWorld.h"
#include "world/ZuRes.h"

namespace {

class PopupTextFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
    }
    float Width(const engine::Text& text, const std::string& s) {
        return measurer.Measure(s, float(text.fontSize), text.bold).x + 0.5f * float(s.size());
    }

    MainSceneWorld world;
    DejaVuMeasurer measurer;
};

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

TEST_F(PopupTextFitTest, EveryPopupsTitleFitsOnOneLine) {
    Qo::PopupManager* manager = Qo::PopupManager::Instance();
    for (int k = int(Qo::PopupType::PopupShop); k < int(Qo::PopupType::Max); ++k) {
        const std::string kind = Qo::PopupTypeName(Qo::PopupType(k));
        Qo::Popup* popup = manager->Open(Qo::PopupType(k));
        ASSERT_NE(popup, nullptr) << kind;
        engine::Transform* title = popup->transform()->Find("Title");
        ASSERT_NE(title, nullptr) << kind;
        const auto* text = title->gameObject()->GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr) << kind;
        const float room = static_cast<engine::RectTransform*>(title)->rect().width;
        EXPECT_LE(Width(*text, text->text), room) << kind << ": \"" << text->text << "\" wraps in its header";
        manager->Close();
        world.Frame();
    }
}

TEST_F(PopupTextFitTest, TheBooksTabLabelSplitsNoWordOfAHabitatsName) {
    world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/Animals/Button"));
    world.Advance(0.8f);
    engine::GameObject* label = world.Find("Canvas/Popups/PopupAnimal/Tabs/Tab1/Select/Name");
    ASSERT_NE(label, nullptr);
    const auto* text = label->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    const engine::Rect room = static_cast<engine::RectTransform*>(label->transform())->rect();
    const float line = measurer.Measure("X", float(text->fontSize), text->bold).y;
    ASSERT_FALSE(ZuRes::Instance()->_animal.empty());
    for (const AnimalInfo& habitat : ZuRes::Instance()->_animal) {
        // Wrapped between words, as the label does.
        int lines = 0;
        std::string current;
        for (const std::string& word : Words(habitat._name)) {
            EXPECT_LE(Width(*text, word), room.width) << "\"" << word << "\" of \"" << habitat._name << "\" is split";
            const std::string joined = current.empty() ? word : current + " " + word;
            if (current.empty() || Width(*text, joined) <= room.width) {
                current = joined;
            } else {
                ++lines;
                current = word;
            }
        }
        lines += current.empty() ? 0 : 1;
        EXPECT_LE(float(lines) * line, room.height) << "\"" << habitat._name << "\" takes " << lines << " lines";
    }
}

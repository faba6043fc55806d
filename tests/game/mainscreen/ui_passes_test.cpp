// The main scene's UI as the frame's passes lay it out against the reference walks of
// UiSystem::SetFullRefresh(true): a park with animals walking under their heart icons, taps on
// the park and the buttons, a popup opened and scrolled and closed, and a change of screen size
// give the same value of every rect, bit for bit, after every frame.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/BitHash.h"
#include "tests/support/MainSceneWorld.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"
#include "world/ZuSpawn.h"

namespace {

void HashTree(const engine::GameObject& go, BitHash& hash) {
    hash.Bits(go.activeSelf());
    const engine::Transform* t = go.transform();
    hash.Bits(t->localPosition);
    hash.Bits(t->localRotation);
    hash.Bits(t->localScale);
    if (t->isRect()) {
        const auto* rt = static_cast<const engine::RectTransform*>(t);
        hash.Bits(rt->anchorMin);
        hash.Bits(rt->anchorMax);
        hash.Bits(rt->anchoredPosition);
        hash.Bits(rt->sizeDelta);
        hash.Bits(rt->pivot);
        if (const auto* image = go.GetComponent<engine::Image>()) hash.Bits(image->fillAmount);
    }
    for (const auto& child : go.children()) HashTree(*child, hash);
}

// One hash of every object's values per frame.
std::vector<std::uint64_t> RunPark(bool fullRefresh) {
    MainSceneWorld world(7);
    world.engine.Get<engine::UiSystem>().SetFullRefresh(fullRefresh);
    world.SetSaved("UserData", R"({"lastStage":7,"buildLevel":5,"gold":5000,"heart":40,"jewel":10,"incubator":-1})");
    world.SaveBuiltPark(24);
    std::vector<std::uint64_t> hashes;
    if (!world.Load()) {
        ADD_FAILURE() << world.LastError();
        return hashes;
    }
    auto record = [&] {
        BitHash hash;
        for (const auto& root : world.engine.activeScene().roots()) HashTree(*root, hash);
        hashes.push_back(hash.h);
    };
    world.Frame();
    world.DismissTitle();
    // Every animal under a heart icon, walking.
    for (const auto& a : ZuSpawn::Instance()->_chaList) {
        if (!a) continue;
        if (!a->_actorIcon) a->CreateIcon(eIconEvenyType::Click, eIconCurrency::Heart);
        a->SetActorState(eActorState::Run);
    }
    for (int frame = 0; frame < 240; ++frame) {
        switch (frame) {
            case 20: world.input.Tap({270, 520}); break;  // the park pays a tap
            case 40: world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/Build/Button")); break;  // a popup
            case 60: world.input.Drag({270, 600}, {270, 380}); break;  // its list scrolls
            case 90: world.input.Back(); break;
            case 120: engine::Screen::SetSize(1080, 2160); break;
            case 150: world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/Spin/Button")); break;
            case 180: world.input.Back(); break;
            case 200: engine::Screen::SetSize(540, 960); break;
            default: break;
        }
        world.Frame();
        record();
    }
    return hashes;
}

}  // namespace

TEST(MainSceneUiPasses, TheFrameShortcutsGiveTheFullPassesValuesBitForBit) {
    const std::vector<std::uint64_t> full = RunPark(true);
    const std::vector<std::uint64_t> fast = RunPark(false);
    ASSERT_EQ(full.size(), fast.size());
    ASSERT_FALSE(full.empty());
    for (size_t i = 0; i < full.size(); ++i) ASSERT_EQ(full[i], fast[i]) << "the values differ from frame " << i << " on";
}

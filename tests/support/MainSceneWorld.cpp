/*
 * Sets up the process-wide services a headless run of the main scene reads, steps that run and
 * takes the setup down again. Saved records go into the in-memory preferences installed by the
 * constructor, so they must be written before Load. The services are global: two of these alive at
 * once would overwrite each other's setup.
 */
#include "tests/support/MainSceneWorld.h"

#include "engine/core/DateTime.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Canvas.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/analytics/Analytics.h"

MainSceneWorld::MainSceneWorld(std::uint32_t seed, glm::ivec2 screen) {
    engine::Resources::SetRoot(IDLEPARK_TEST_ASSETS);
    engine::Prefs::SetBackend(std::make_unique<engine::MemoryPrefs>());
    clock = std::make_shared<engine::FakeClock>(*engine::DateTime::FromParts(2024, 12, 17, 9, 45, 3));
    engine::Clock::SetSource(clock);
    engine::Random::InitState(seed);
    engine::Screen::SetSize(screen.x, screen.y);
    sdk::analytics::Analytics::ResetForTesting();
    sdk::ads::AdSimulator::ResetForTesting();
}

MainSceneWorld::~MainSceneWorld() {
    // The scene goes first, while the fake clock and memory preferences are still installed for
    // its objects.
    engine.ResetScene();
    engine::Clock::SetSource(nullptr);
    engine::Prefs::SetBackend(nullptr);
    sdk::analytics::Analytics::ResetForTesting();
    sdk::ads::AdSimulator::ResetForTesting();
}

void MainSceneWorld::SetSaved(std::string_view key, std::string_view json) { engine::Prefs::SetString(key, json); }

void MainSceneWorld::SaveBuiltPark(int animals) {
    std::string stages = R"({"mainInfo":[)", saved = R"({"mainInfo":[)";
    for (int i = 0; i < 8; ++i) stages += std::string(i ? "," : "") + "{\"idx\":" + std::to_string(i) + ",\"glevel\":5,\"clevel\":2}";
    // With 10 animals, the last two wrap round to idx 0 and 1 with chaIdx 2 and 0; zero animals
    // leave an empty list.
    for (int i = 0; i < animals; ++i)
        saved += std::string(i ? "," : "") + "{\"idx\":" + std::to_string(i % 8) + ",\"chaIdx\":" + std::to_string(i % 3) + "}";
    SetSaved("StageData", stages + "]}");
    SetSaved("CharacterData", saved + "]}");
}

bool MainSceneWorld::Load() {
    engine::Engine::LoadResult loaded = engine.LoadScene("scenes/Main");
    lastError_ = loaded.error;
    return bool(loaded);
}

std::string MainSceneWorld::LastError() const { return lastError_; }

void MainSceneWorld::Advance(float seconds, float dt) {
    // The small slack keeps rounding in the summed time from costing an extra frame.
    const double until = engine.time().time + seconds - 1e-6;
    while (engine.time().time < until) {
        // The driver ticks with its own fixed kDt, so another step goes to the engine directly.
        if (dt == kDt) input.Frame();
        else engine.Tick(dt);
    }
}

void MainSceneWorld::DismissTitle() {
    engine::GameObject* title = Find("Canvas/Title");
    if (!title || !title->activeSelf()) return;
    input.Click(ScreenCentre("Canvas/Title"));
    // Bounded at 120 frames, 2 seconds at kDt, so a title that stays on cannot hang the test.
    for (int i = 0; i < 120 && title->activeSelf(); ++i) input.Frame();
}

engine::GameObject* MainSceneWorld::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& root : const_cast<engine::Engine&>(engine).activeScene().roots()) {
        if (root->name != first) continue;
        if (slash == std::string_view::npos) return root.get();
        // A miss moves on to the next root, so roots sharing a name are tried in turn.
        if (engine::Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

glm::vec2 MainSceneWorld::ScreenCentre(std::string_view path) const {
    engine::Canvas::ForceUpdateCanvases();
    engine::GameObject* go = Find(path);
    // {0, 0} stands for "not found" but is also a real point to click.
    if (!go || !go->transform()->isRect()) return {0.0f, 0.0f};
    return static_cast<engine::RectTransform*>(go->transform())->ScreenRect().center();
}

// Utilities over the scene: resource texts and assets, object-tree switches, UI rect geometry
// and hit tests, and the waiting and turning routines driven with explicit frame times.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/world/MeshRenderer.h"
#include "text/Util.h"
#include "text/Utils.h"

using engine::GameObject;

namespace {

// Points the resources at a temp folder for one test and back afterwards.
class ResourceFolder {
public:
    // The old root is saved before the switch, and dir_ is declared first so that its path exists
    // by then. The destructor body restores the root before dir_ is destroyed, so the resources do
    // not point at a folder that is going away.
    ResourceFolder() : previous_(engine::Resources::Root()) { engine::Resources::SetRoot(dir_.path()); }
    ~ResourceFolder() { engine::Resources::SetRoot(previous_); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

private:
    testsupport::TempDirectory dir_;
    std::filesystem::path previous_;
};

// Asset types with loaders of their own, as a configuration asset would have.
struct TextConfig : engine::Object {
    std::string text;
};
struct MislabelledConfig : engine::Object {};  // its loader hands out a TextConfig
struct BrokenConfig : engine::Object {};       // its loader throws
// No loader is registered for this type below, so the lookup by type itself comes up empty.
struct UnregisteredConfig : engine::Object {};

// The cache owns the configs and keeps them until the program ends, so the returned pointers stay
// valid across tests. It also means a path loaded once keeps its first text even if the file
// changes. A missing file is not cached and is looked up again next time.
TextConfig* LoadTextConfig(std::string_view path) {
    static std::map<std::string, std::unique_ptr<TextConfig>, std::less<>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) return nullptr;
    auto config = std::make_unique<TextConfig>();
    config->text = *text;
    return cache.emplace(std::string(path), std::move(config)).first->second.get();
}

// Runs during static initialisation, so the loaders are in place before a test starts. The bool
// exists only to give the call somewhere to live.
[[maybe_unused]] const bool g_registered = [] {
    engine::AssetTypes::Register(typeid(TextConfig), [](std::string_view p) -> engine::Object* { return LoadTextConfig(p); });
    engine::AssetTypes::Register(typeid(MislabelledConfig), [](std::string_view p) -> engine::Object* { return LoadTextConfig(p); });
    engine::AssetTypes::Register(typeid(BrokenConfig), [](std::string_view) -> engine::Object* {
        throw std::runtime_error("bad field");
    });
    return true;
}();

}  // namespace

TEST(UtilsResources, TextAndConfigurationAssets) {
    ResourceFolder folder;
    // The file is written with its extension but asked for without it.
    folder.Write("Greeting.txt", "안녕\n");

    EXPECT_EQ(Utils::GetResourcesStringFile("Greeting"), "안녕\n");
    EXPECT_EQ(Utils::GetResourcesStringFile("Missing"), "");

    TextConfig* config = Util::LoadAsset<TextConfig>("Greeting");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->text, "안녕\n");
    EXPECT_EQ(Util::LoadAsset<TextConfig>("Missing"), nullptr);
    EXPECT_EQ(Util::LoadAsset<MislabelledConfig>("Greeting"), nullptr) << "an object of another class";
    EXPECT_EQ(Util::LoadAsset<UnregisteredConfig>("Greeting"), nullptr) << "no loader for the type";

    // Opened only now, so that the count covers the throwing loader and not the failed loads
    // above.
    engine::LogCapture log;
    EXPECT_EQ(Util::LoadAsset<BrokenConfig>("Greeting"), nullptr);
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, "Greeting"), 1) << "a failing loader is logged, not thrown";
}

// ---- object-tree switches ----

class UtilsTree : public ::testing::Test {
protected:
    // Root
    //   On
    //     OnChild
    //   Off        (switched off)
    //     UnderOff
    UtilsTree() {
        root = GameObject::Create("Root");
        on = GameObject::Create("On", root->transform());
        onChild = GameObject::Create("OnChild", on->transform());
        off = GameObject::Create("Off", root->transform());
        underOff = GameObject::Create("UnderOff", off->transform());
        // UnderOff keeps its own switch on and is inactive only through its parent, which is the
        // difference the tests below rely on.
        off->SetActive(false);
    }
    // The expected lists in the tests follow this order, so the last two values belong to the
    // switched-off branch.
    std::vector<GameObject*> All() const { return {root, on, onChild, off, underOff}; }

    // Members are built before the constructor body runs, so the engine exists by the time the
    // first object is created.
    engine::Engine engine;
    GameObject* root;
    GameObject* on;
    GameObject* onChild;
    GameObject* off;
    GameObject* underOff;
};

TEST_F(UtilsTree, SetLayersSkipsBranchesThatAreSwitchedOff) {
    Utils::SetLayers(root, 9);
    EXPECT_EQ(root->layer, 9);
    EXPECT_EQ(onChild->layer, 9);
    EXPECT_EQ(off->layer, 0);
    EXPECT_EQ(underOff->layer, 0);

    Utils::SetLayers(off, 4);  // the object itself always takes part
    EXPECT_EQ(off->layer, 4);
    EXPECT_EQ(underOff->layer, 4) << "active below the object, though the object is off";
    // A null object is accepted and does nothing; the other tree helpers are called the same way
    // at the end of their tests.
    Utils::SetLayers(nullptr, 1);
}

TEST_F(UtilsTree, SpriteRenderersOnAndOff) {
    // Starting disabled makes each true in the first list the work of the enabling call.
    for (GameObject* go : All()) go->AddComponent<engine::MeshRenderer>()->SetEnabled(false);
    auto enabled = [&] {
        std::vector<bool> out;
        for (GameObject* go : All()) out.push_back(go->GetComponent<engine::MeshRenderer>()->enabled());
        return out;
    };
    Utils::EnableAllSpriteRenderer(root);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true})) << "inactive ones included";
    // The two calls are not mirror images: disabling leaves out inactive objects, so a
    // switched-off branch keeps its renderers enabled after an on and off pair.
    Utils::DisableAllSpriteRenderer(root);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, true, true})) << "active ones only";
    Utils::EnableAllSpriteRenderer(nullptr);
    Utils::DisableAllSpriteRenderer(nullptr);
}

TEST_F(UtilsTree, ParticleSystemsPlayAndRestart) {
    std::vector<engine::ParticleSystem*> systems;
    for (GameObject* go : All()) {
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        // Stopped first, so that a system found playing later was started by the call under test.
        ps->Stop(true, false);
        ps->rateOverTime = 20;
        ps->startLifetime = 10;
        ps->duration = 10;
        systems.push_back(ps);
    }
    auto playing = [&] {
        std::vector<bool> out;
        for (auto* ps : systems) out.push_back(ps->isPlaying());
        return out;
    };
    Utils::PlayChildrenParticleSystem(root);
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, true, false, false}));

    // Eight frames of 0.125 s make one second. At 20 particles a second with a lifetime of 10 s
    // there are particles alive and time on the clock, so the reset to zero can be seen.
    for (int i = 0; i < 8; ++i) engine.Tick(0.125f);
    engine::ParticleSystem* child = systems[2];
    ASSERT_GT(child->particleCount(), 0);
    ASSERT_GT(child->time(), 0.0f);
    // Started from On, the restart reaches OnChild (index 2) but must leave the system on Root
    // (index 0) alone.
    Utils::RestartChildrenParticleSystem(on);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_EQ(child->time(), 0.0f);
    EXPECT_TRUE(child->isPlaying());
    EXPECT_GT(systems[0]->particleCount(), 0) << "outside the restarted tree";
    // One frame is enough for a new particle: 0.125 * 20 = 2.5.
    engine.Tick(0.125f);
    EXPECT_GT(child->particleCount(), 0) << "emitting again from the start";
    Utils::PlayChildrenParticleSystem(nullptr);
    Utils::RestartChildrenParticleSystem(nullptr);
}

// ---- UI geometry and hits ----

class UtilsUi : public ::testing::Test {
protected:
    void SetUp() override { engine::Screen::SetSize(540, 960); }  // centre (270, 480)

    // With a constant pixel size the scale does not follow the screen size: at scale 2, one canvas
    // unit covers two pixels.
    GameObject* MakeCanvas(float scale = 1) {
        GameObject* go = GameObject::Create("Canvas", nullptr, true);
        go->AddComponent<engine::Canvas>();
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
        scaler->scaleFactor = scale;
        return go;
    }
    // Centre-anchored, `pos` from the parent's centre, in canvas units.
    engine::RectTransform* MakeRect(GameObject* parent, glm::vec2 pos, glm::vec2 size, bool image = false) {
        GameObject* go = GameObject::Create("Rect", parent->transform(), true);
        // The cast is valid because the last argument of Create asks for a rect transform.
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        // Hit tests go by the image, so a rect made without one takes part only in the geometry
        // tests.
        if (image) go->AddComponent<engine::Image>();
        return rt;
    }
    static void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what = "") {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f) << "x " << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-3f) << "y " << what;
    }

    engine::Engine engine;
};

TEST_F(UtilsUi, UiRectPositionIsTheNodesScreenPoint) {
    GameObject* canvas = MakeCanvas(2);
    engine::RectTransform* from = MakeRect(canvas, {100, 50}, {80, 40});
    // No frame is ticked in these tests, so the layout has to be brought up to date by hand after
    // a change and before positions are read.
    engine::Canvas::ForceUpdateCanvases();
    // The offset (100, 50) doubles to pixels and is added to the screen centre (270, 480).
    ExpectNear(Utils::GetUiRectPosition(*from), {270 + 200, 480 + 100});

    // The pivot moves the rect around the node, not the node.
    from->pivot = {0, 1};
    engine::Canvas::ForceUpdateCanvases();
    ExpectNear(Utils::GetUiRectPosition(*from), {270 + 200, 480 + 100});
}

TEST_F(UtilsUi, SwitchToUiRectGivesThePointInTheTargetsLocalSpace) {
    GameObject* canvas = MakeCanvas(2);
    engine::RectTransform* from = MakeRect(canvas, {100, 50}, {80, 40});    // screen (470, 580)
    engine::RectTransform* to = MakeRect(canvas, {-100, 0}, {300, 300});    // screen (70, 480)
    engine::Canvas::ForceUpdateCanvases();
    // The screen points differ by (470 - 70, 580 - 480) = (400, 100) pixels, and half of that is
    // the distance in canvas units.
    ExpectNear(Utils::SwitchToUiRect(*from, *to), {200, 50}, "(400, 100) pixels at 2 pixels per unit");

    to->SetLocalEulerAngles({0, 0, 90});
    engine::Canvas::ForceUpdateCanvases();
    // After a quarter turn the target's x axis points up and its y axis points left, so the offset
    // (200, 50) reads as 50 along x and -200 along y.
    ExpectNear(Utils::SwitchToUiRect(*from, *to), {50, -200}, "turned with the target");
}

TEST_F(UtilsUi, IsUiWidgetHitNeedsMoreThanOneWidget) {
    GameObject* canvas = MakeCanvas();
    const glm::vec2 centre{270, 480};
    EXPECT_FALSE(Utils::IsUiWidgetHit(centre));

    MakeRect(canvas, {0, 0}, {540, 960}, true);  // a full-screen backdrop
    // A single hit is taken as the backdrop, so the answer turns true only from the second widget
    // under the point.
    EXPECT_FALSE(Utils::IsUiWidgetHit(centre));
    engine::RectTransform* button = MakeRect(canvas, {0, 0}, {100, 100}, true);
    EXPECT_TRUE(Utils::IsUiWidgetHit(centre));
    // This point is at x = 470: inside the backdrop, which spans 0 to 540, but outside the button,
    // which spans 220 to 320.
    EXPECT_FALSE(Utils::IsUiWidgetHit(centre + glm::vec2(200, 0))) << "only the backdrop there";
    // The result list is shared and static, so it has to be empty again after a call, or old hits
    // would count towards the next one.
    EXPECT_TRUE(Utils::hitRayCastResult.empty());

    button->gameObject()->GetComponent<engine::Image>()->raycastTarget = false;
    EXPECT_FALSE(Utils::IsUiWidgetHit(centre)) << "widgets that take no hits do not count";
}

TEST(UtilsUiNoEngine, IsUiWidgetHitIsFalseWithoutAnEngine) {
    // A precondition: an engine left over from another test would make the check below pass or
    // fail for the wrong reason.
    ASSERT_EQ(engine::Engine::CurrentOrNull(), nullptr);
    EXPECT_FALSE(Utils::IsUiWidgetHit({0, 0}));
}

TEST(UtilsVibrate, DesktopOnlyLogs) {
    engine::LogCapture log;
    Utils::StartVibrate();
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Info), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

// ---- routines ----

namespace {

struct Host : engine::Behaviour {
    std::int64_t doneFrame = -1;  // the frame the awaited routine ended in
    // The routine is taken by value, so it lives in this coroutine's own frame while it is
    // awaited. The frame number is noted on resuming; -1 therefore means still running.
    engine::Coroutine Await(engine::Coroutine routine) {
        co_await routine;
        doneFrame = engine::Time::frameCount();
    }
};

}  // namespace

class UtilsRoutines : public ::testing::Test {
protected:
    UtilsRoutines() { host = GameObject::Create("Host")->AddComponent<Host>(); }
    // The routine runs at once up to its first wait, before a frame has been ticked, so one that
    // ends immediately reports frame 0.
    void Start(engine::Coroutine routine) { host->StartCoroutine(host->Await(std::move(routine))); }
    // The step of 0.125 is exact in binary, so sums such as 0.25 and 0.375 carry no rounding error
    // and tests can sit right on a limit.
    void Frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) engine.Tick(dt);
    }

    engine::Engine engine;
    Host* host;
};

TEST_F(UtilsRoutines, WaitForEndsOnceTheConditionHeldLongerThanTheDelay) {
    engine::Time::SetTimeScale(0);  // real time counts, game time does not
    // Frame by frame the timer reads 0.125, 0.25 and 0.375. Only the third is greater than the
    // delay, and the routine returns when it next resumes.
    Start(Utils::WaitFor([] { return true; }, 0.25f));
    Frames(3);  // 0.375 s: more than the delay; at 0.25 s exactly it still waited
    EXPECT_EQ(host->doneFrame, -1);
    Frames(1);
    EXPECT_EQ(host->doneFrame, 4) << "ends on the frame after the timer passed the delay";
}

TEST_F(UtilsRoutines, WaitForStartsOverWhenTheConditionBreaks) {
    // The condition as seen on each frame: it fails on frame 2.
    std::vector<bool> holds = {true, true, false, true, true, true, true, true};
    std::size_t frame = 0;
    // The lambda refers to the local list and index, which outlive the routine's use of them. The
    // index is held to the last element in case of further calls.
    Start(Utils::WaitFor([&] { return holds[std::min(frame, holds.size() - 1)]; }, 0.25f));
    // The index is set before the tick, so the condition sees the value for the frame being run.
    // The break in frame 2 clears the timer, and frames 3 to 5 bring it to 0.375 s.
    for (frame = 1; frame <= 5; ++frame) engine.Tick(0.125f);
    EXPECT_EQ(host->doneFrame, -1) << "counted anew from frame 3";
    engine.Tick(0.125f);
    EXPECT_EQ(host->doneFrame, 6) << "0.375 s held in frames 3 to 5";
}

TEST_F(UtilsRoutines, WaitForCountsTheFrameItStartsIn) {
    Frames(1, 0.2f);
    // The frame time of the frame it starts in counts: 0.2 + 0.1 passes 0.25 in frame 2, and frame
    // 3 ends it. Without that share the timer would stand at only 0.2 s in frame 3.
    Start(Utils::WaitFor([] { return true; }, 0.25f));  // 0.2 s from the current frame
    Frames(1, 0.1f);                                      // 0.3 s
    Frames(1, 0.1f);                                      // ends
    EXPECT_EQ(host->doneFrame, 3);
}

TEST_F(UtilsRoutines, WaitForWithoutAConditionEndsAtOnce) {
    engine::LogCapture log;
    // An empty function cannot be called, so the routine logs one error and returns without
    // waiting out the second.
    Start(Utils::WaitFor(nullptr, 1.0f));
    EXPECT_EQ(host->doneFrame, 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST_F(UtilsRoutines, LookAtTargetTurnsUpAlongTheMotionForTheFlyingTime) {
    GameObject* item = GameObject::Create("Coin");
    engine::Transform* t = item->transform();
    // Started while the item is still at the origin, which becomes the first position to compare
    // with.
    Start(Utils::LookAtTarget(item, 0.5f));
    auto expectUp = [&](glm::vec3 up, const char* what) {
        EXPECT_NEAR(t->up().x, up.x, 1e-4f) << what;
        EXPECT_NEAR(t->up().y, up.y, 1e-4f) << what;
        EXPECT_NEAR(t->up().z, up.z, 1e-4f) << what;
    };

    // The test plays the part of whatever moves the item: it sets a position, then ticks, and the
    // routine turns the item's up direction along the step since the previous frame.
    t->SetPosition({1, 0, 0});
    Frames(1);
    expectUp({1, 0, 0}, "moving right");
    t->SetPosition({2, 0, 0});
    Frames(1);
    expectUp({1, 0, 0}, "still moving right: no further turn");
    t->SetPosition({2, -1, 0});
    Frames(1);
    expectUp({0, -1, 0}, "moving down");
    // A step of zero length has no direction, so the last heading must be kept.
    t->SetPosition({2, -1, 0});
    Frames(1);  // 0.5 s: the last turn, and standing still turns nothing
    expectUp({0, -1, 0}, "standing still");
    EXPECT_EQ(host->doneFrame, 4);

    // The four frames used up the 0.5 s, so this move to the left must not turn the item any more.
    t->SetPosition({1, -1, 0});
    Frames(1);
    expectUp({0, -1, 0}, "after the flying time");
}

TEST_F(UtilsRoutines, LookAtTargetWaitsOutPausedFrames) {
    GameObject* item = GameObject::Create("Coin");
    engine::Transform* t = item->transform();
    Start(Utils::LookAtTarget(item, 0.25f));
    engine::Time::SetTimeScale(0);
    t->SetPosition({1, 0, 0});
    Frames(3);  // no game time passes: no velocity to turn by, and the flight is not shorter
    // Dividing the step by a frame time of zero would show up here as not-a-number in the
    // rotation.
    EXPECT_FALSE(std::isnan(t->up().x));
    EXPECT_NEAR(t->up().y, 1.0f, 1e-4f);
    EXPECT_EQ(host->doneFrame, -1);

    engine::Time::SetTimeScale(1);
    t->SetPosition({2, 0, 0});
    Frames(2);
    EXPECT_NEAR(t->up().x, 1.0f, 1e-4f);
    // Three paused frames plus two of 0.125 s make five: the flight of 0.25 s is counted in game
    // time only.
    EXPECT_EQ(host->doneFrame, 5);
}

TEST_F(UtilsRoutines, LookAtTargetStopsWhenTheItemIsDestroyed) {
    GameObject* item = GameObject::Create("Coin");
    Start(Utils::LookAtTarget(item, 1.0f));
    Frames(1);
    // The item goes away between two frames, so the routine must check that it still exists on
    // resuming, before touching its transform. It then ends in frame 2, well before its full
    // second.
    engine::DestroyImmediate(item);
    Frames(1);
    EXPECT_EQ(host->doneFrame, 2);
    // Neither the turning routine nor the one awaiting it may be left behind.
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
}

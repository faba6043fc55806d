// The frame's Start and Update calls among many behaviours that have no Update of their own:
// whatever switches behaviours on or off (between frames, in an earlier Update, in a phase
// before Start), the calls are those of a frame that looked at every behaviour afresh.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

struct Logger : Behaviour {
    std::string label;
    std::function<void()> onUpdate;
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override {
        g_calls.push_back(label + ".Update");
        if (onUpdate) onUpdate();
    }
};

// Only the engine's default hooks.
struct Quiet : Behaviour {};

// Runs `action` once, at the next SdkEvents phase (before the frame's Start calls).
struct EarlyHook : EngineService {
    std::function<void()> action;
    EarlyHook() : EngineService(ServiceOrder::SdkEvents) {}
    void Step(TickPhase phase) override {
        if (phase != TickPhase::SdkEvents || !action) return;
        auto run = std::move(action);
        action = nullptr;
        run();
    }
};

// a, b (switched off), c, each with quiet neighbours, under one root.
struct World {
    GameObject* objects[3];
    Logger* loggers[3];
};

World Make() {
    World w{};
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<Quiet>();
    const char* names[3] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        GameObject* go = GameObject::Create(names[i], root->transform());
        go->AddComponent<Quiet>();
        w.loggers[i] = go->AddComponent<Logger>();
        w.loggers[i]->label = names[i];
        go->AddComponent<Quiet>();
        w.objects[i] = go;
    }
    w.loggers[1]->SetEnabled(false);
    return w;
}

using Calls = std::vector<std::string>;

struct Case {
    const char* change;
    std::function<void(Engine&, World&)> apply;  // after two frames
    Calls next, after;                            // the calls of the two frames that follow
};

}  // namespace

TEST(UpdateList, CallsFollowWhatIsSwitchedOnAndOff) {
    const Case cases[] = {
        {"nothing", [](Engine&, World&) {},
         {"a.Update", "c.Update"}, {"a.Update", "c.Update"}},
        {"b switched on between frames", [](Engine&, World& w) { w.loggers[1]->SetEnabled(true); },
         {"b.Start", "a.Update", "b.Update", "c.Update"}, {"a.Update", "b.Update", "c.Update"}},
        {"a switched off between frames", [](Engine&, World& w) { w.loggers[0]->SetEnabled(false); },
         {"c.Update"}, {"c.Update"}},
        {"b switched on before the frame's Start calls: it starts a frame later",
         [](Engine& e, World& w) { e.Get<EarlyHook>().action = [&w] { w.loggers[1]->SetEnabled(true); }; },
         {"a.Update", "c.Update"}, {"b.Start", "a.Update", "b.Update", "c.Update"}},
        {"a switches c's object off in its Update",
         [](Engine&, World& w) { w.loggers[0]->onUpdate = [&w] { w.objects[2]->SetActive(false); }; },
         {"a.Update"}, {"a.Update"}},
        {"a switches c off and on again in its Update",
         [](Engine&, World& w) {
             w.loggers[0]->onUpdate = [&w] {
                 w.loggers[2]->SetEnabled(false);
                 w.loggers[2]->SetEnabled(true);
             };
         },
         {"a.Update", "c.Update"}, {"a.Update", "c.Update"}},
        {"a gives c's object an updating behaviour",
         [](Engine&, World& w) {
             w.loggers[0]->onUpdate = [&w] {
                 w.loggers[0]->onUpdate = nullptr;
                 w.objects[2]->AddComponent<Logger>()->label = "c2";
             };
         },
         {"a.Update", "c.Update"}, {"c2.Start", "a.Update", "c.Update", "c2.Update"}},
        {"the root moves c first", [](Engine&, World& w) { w.objects[2]->transform()->SetSiblingIndex(0); },
         {"c.Update", "a.Update"}, {"c.Update", "a.Update"}},
        {"c's quiet neighbours go away", [](Engine&, World& w) {
             for (Quiet* q : w.objects[2]->GetComponents<Quiet>()) DestroyImmediate(q);
         },
         {"a.Update", "c.Update"}, {"a.Update", "c.Update"}},
    };
    for (const Case& c : cases) {
        Engine engine;
        World w = Make();
        engine.Tick(0.016f);
        engine.Tick(0.016f);
        g_calls.clear();
        c.apply(engine, w);
        engine.Tick(0.016f);
        EXPECT_EQ(g_calls, c.next) << "the frame after: " << c.change;
        g_calls.clear();
        engine.Tick(0.016f);
        EXPECT_EQ(g_calls, c.after) << "the second frame after: " << c.change;
        g_calls.clear();
    }
}

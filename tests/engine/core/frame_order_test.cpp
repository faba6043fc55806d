// The order of one frame: services step by their ServiceOrder inside each phase, whatever the
// order they were made in; behaviours' Start and Update sit between the phases as documented.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationService.h"
#include "engine/anim/ParticleService.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsService.h"
#include "engine/render/RenderService.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/WorldService.h"
#include "sdk/SdkEvents.h"

using namespace engine;

namespace {

// Records the steps of a frame as text and compares the whole list with the expected one. The
// probes, the maker and the behaviour all append to g_steps, so it must be empty before the frame
// under test. The first test does not tick at all: it reads the order in which the engine has
// lined up its real services. The second runs one frame with probes at chosen places and a service
// that comes into being halfway through.
std::vector<std::string> g_steps;

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// phase added without a name.
const char* PhaseName(TickPhase p) {
    switch (p) {
        case TickPhase::SdkEvents: return "SdkEvents";
        case TickPhase::Start: return "Start";
        case TickPhase::Input: return "Input";
        case TickPhase::Update: return "Update";
        case TickPhase::Routines: return "Routines";
        case TickPhase::Animate: return "Animate";
        case TickPhase::Draw: return "Draw";
        case TickPhase::EndOfFrame: return "EndOfFrame";
    }
    return "?";
}

// Records every step as "<phase>:<label>".
template <ServiceOrder O>
struct Probe : EngineService {
    // Each O makes a type of its own with its own label, and one engine can hold several probes
    // because Get finds services by type. The label is read at each step, so it must be set before
    // the tick.
    static inline const char* label = "";
    Probe() : EngineService(O) {}
    void Step(TickPhase phase) override { g_steps.push_back(std::string(PhaseName(phase)) + ":" + label); }
};

// Makes the later-ranked probe in the middle of the Input phase.
struct Maker : EngineService {
    Maker() : EngineService(ServiceOrder::Input) {}
    void Step(TickPhase phase) override {
        g_steps.push_back(std::string(PhaseName(phase)) + ":maker");
        // Render ranks after Input, so the new probe's turn in this phase is still to come. In
        // later phases Get would find the probe already made.
        if (phase == TickPhase::Input) Engine::Current().Get<Probe<ServiceOrder::Render>>();
    }
};

struct UpdateProbe : Behaviour {
    void Start() override { g_steps.push_back("behaviour Start"); }
    void Update() override { g_steps.push_back("behaviour Update"); }
};

}  // namespace

TEST(FrameOrder, EveryEngineServiceStepsByItsPlaceWhateverTheOrderItWasMadeIn) {
    Engine engine;
    // Made from the last place to the first; each one may make what it needs on the way.
    engine.Get<RenderService>();
    engine.Get<WorldService>();
    engine.Get<ParticleService>();
    engine.Get<AnimationService>();
    engine.Get<TweenManager>();
    engine.Get<PhysicsService>();
    engine.Get<EventSystem>();
    engine.Get<Input>();
    engine.Get<AudioService>();
    engine.Get<UiSystem>();
    engine.Get<sdk::SdkEvents>();

    std::vector<ServiceOrder> got;
    for (const EngineService* s : engine.servicesInStepOrder()) got.push_back(s->order());
    // Eleven services are asked for and eleven places expected, so a service made twice on the way
    // would show as a longer list.
    const std::vector<ServiceOrder> expected = {
        ServiceOrder::SdkEvents, ServiceOrder::UiLayout,  ServiceOrder::Audio,     ServiceOrder::Input,
        ServiceOrder::UiEvents,  ServiceOrder::Physics,   ServiceOrder::Tweens,    ServiceOrder::Animators,
        ServiceOrder::Particles, ServiceOrder::CameraViews, ServiceOrder::Render,
    };
    EXPECT_EQ(got, expected);
}

TEST(FrameOrder, PhasesRunInOrderAndAServiceMadeMidPhaseStepsWhereItsPlaceComes) {
    // Steps left from an earlier run in the same process, as when the tests are repeated, would
    // spoil the comparison.
    g_steps.clear();
    Engine engine;
    Probe<ServiceOrder::Tweens>::label = "tweens";
    Probe<ServiceOrder::SdkEvents>::label = "sdk";
    Probe<ServiceOrder::Render>::label = "render";
    // Tweens are made before the SDK events, against their rank, so the order of making cannot
    // pass for the order of stepping.
    engine.Get<Probe<ServiceOrder::Tweens>>();
    engine.Get<Probe<ServiceOrder::SdkEvents>>();
    engine.Get<Maker>();
    GameObject::Create("Probe")->AddComponent<UpdateProbe>();

    engine.Tick(0.1f);  // a behaviour made before the frame starts in it
    // The render probe is missing from SdkEvents and Start, which were over before it was made.
    // Behaviours start before the services' Start step and update before their Update step.
    const std::vector<std::string> expected = {
        "SdkEvents:sdk",  "SdkEvents:maker", "SdkEvents:tweens",
        "behaviour Start",
        "Start:sdk",      "Start:maker",     "Start:tweens",
        "Input:sdk",      "Input:maker",     "Input:tweens",     "Input:render",  // made by maker
        "behaviour Update",
        "Update:sdk",     "Update:maker",    "Update:tweens",    "Update:render",
        "Routines:sdk",   "Routines:maker",  "Routines:tweens",  "Routines:render",
        "Animate:sdk",    "Animate:maker",   "Animate:tweens",   "Animate:render",
        "Draw:sdk",       "Draw:maker",      "Draw:tweens",      "Draw:render",
        "EndOfFrame:sdk", "EndOfFrame:maker", "EndOfFrame:tweens", "EndOfFrame:render",
    };
    EXPECT_EQ(g_steps, expected);
}

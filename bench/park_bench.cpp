// The headless cost of one fixed 1/60 s frame of the real main scene with N animals, every
// habitat open: each animal walks and idles with its wall and body probes and carries a heart
// icon (all set off walking when the measured frames begin); the eight showcase gauges fill and pay, and the main screen's heart, gift and orca
// timers run. The saved game holds the 31 animals the habitats have places for; the bench
// places the rest itself, in the habitats that have walk points and places.
//
//   park_bench --benchmark_filter=Frame/1000/
//
// Frame/0 is the scene alone (the showcase animals, gauges and timers, no walkers), for comparison.
//
// Reported per N: the time of one frame (µs) and, as counters, the animals and how many of
// them were walking when the run ended.
//
// To profile the measured frames alone (not the set-up and teardown of the park), start perf
// disabled and let the bench switch it on and off around them:
//
//   mkfifo /tmp/ctl
//   PARK_BENCH_PERF_CTL=/tmp/ctl perf record --control fifo:/tmp/ctl -D -1 -g park_bench ...
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/IconPool.h"
#include "data/ZuData.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"
#include "world/ZuRes.h"
#include "world/ZuSpawn.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSavedAnimals = 31;  // the free places of the eight habitats

std::string SavedStages() {
    std::string s = R"({"mainInfo":[)";
    for (int i = 0; i < 8; ++i) s += std::string(i ? "," : "") + "{\"idx\":" + std::to_string(i) + ",\"glevel\":5,\"clevel\":1}";
    return s + "]}";
}

// Kinds spread over the stages, as a long game collects them.
std::pair<int, int> Kind(int i) { return {i % 8, (i / 8) % 3}; }

std::string SavedAnimals(int count) {
    std::string s = R"({"mainInfo":[)";
    for (int i = 0; i < count; ++i) {
        auto [idx, cha] = Kind(i);
        s += std::string(i ? "," : "") + "{\"idx\":" + std::to_string(idx) + ",\"chaIdx\":" + std::to_string(cha) + "}";
    }
    return s + "]}";
}

class Park {
public:
    explicit Park(int animals) {
        engine::Debug::SetConsoleEnabled(false);
        engine::Resources::SetRoot(IDLEPARK_BENCH_ASSETS);
        engine::Prefs::SetBackend(std::make_unique<engine::MemoryPrefs>());
        engine::Clock::SetSource(std::make_shared<engine::FakeClock>(*engine::DateTime::FromParts(2024, 12, 17, 9, 45, 3)));
        engine::Random::InitState(1);
        engine::Screen::SetSize(540, 960);
        engine::Prefs::SetString("UserData", R"({"lastStage":7,"buildLevel":5,"gold":0,"heart":0,"jewel":0,"incubator":-1})");
        engine::Prefs::SetString("StageData", SavedStages());
        engine::Prefs::SetString("CharacterData", SavedAnimals(std::min(animals, kSavedAnimals)));
        ok_ = bool(engine_.LoadScene("scenes/Main"));
        if (!ok_) return;
        engine_.Tick(kDt);  // start steps: the saved animals are placed

        ZuSpawn* spawn = ZuSpawn::Instance();
        ZuRes* res = ZuRes::Instance();
        const std::vector<int> stages{0, 1, 2, 4, 5, 6, 7};  // the lagoon has no walkers
        for (int i = int(spawn->_chaList.size()); i < animals; ++i) {
            auto [idx, cha] = Kind(i);
            const AnimalInfo* info = res->GetAnimalResourceInfo(idx);
            if (!info || cha >= int(info->_animalModels.size()) || !info->_animalModels[size_t(cha)]) continue;
            spawn->PlaceCharacter(*info->_animalModels[size_t(cha)], stages[size_t(i) % stages.size()], idx, cha);
        }
        engine_.Tick(kDt);  // start steps of the placed animals: they begin idling
        // Every animal carries a heart icon and sets off at once instead of idling first.
        for (const auto& a : spawn->_chaList) {
            if (!a) continue;
            if (!a->_actorIcon) a->CreateIcon(eIconEvenyType::Click, eIconCurrency::Heart);
            a->StopAllCoroutines();
            a->SetActorState(eActorState::Run);
        }
        for (int i = 0; i < 30; ++i) engine_.Tick(kDt);
    }
    ~Park() {
        engine_.ResetScene();
        engine::Clock::SetSource(nullptr);
        engine::Prefs::SetBackend(nullptr);
    }

    bool ok() const { return ok_; }
    void Frame() { engine_.Tick(kDt); }
    int Walking() const {
        int n = 0;
        for (const auto& a : ZuSpawn::Instance()->_chaList) n += a && a->_eActorState == eActorState::Run;
        return n;
    }
    int Animals() const { return int(ZuSpawn::Instance()->_chaList.size()); }

private:
    engine::Engine engine_;
    bool ok_ = false;
};

// Tells a waiting `perf record --control` to start or stop sampling (see the top of the file).
void PerfControl(const char* command) {
    const char* path = std::getenv("PARK_BENCH_PERF_CTL");
    if (!path) return;
    if (std::FILE* f = std::fopen(path, "w")) {
        std::fputs(command, f);
        std::fclose(f);
    }
}

void Frame(benchmark::State& state) {
    Park park(int(state.range(0)));
    if (!park.ok()) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    PerfControl("enable\n");
    for (auto _ : state) park.Frame();
    PerfControl("disable\n");
    state.counters["animals"] = park.Animals();
    state.counters["walking"] = park.Walking();  // at the end of the run
}

}  // namespace

// Every park is measured over the same 300 frames (5 s of game time) from the moment its
// animals set off, in every build: the walkers settle into idling as the frames go by, so a
// run that lasted as long as it liked would measure a faster build over a calmer park.
constexpr int kMeasuredFrames = 300;
BENCHMARK(Frame)->Arg(0)->Arg(31)->Arg(1000)->Arg(10000)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

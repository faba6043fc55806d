// What advancing live tweens costs per tween per frame: the TweenManager's Animate step over
// N tweens that never end (endless yoyo loops), for the common kinds. The counter
// "per_tween" is the time of one step divided by N.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

struct Meter : Behaviour {
    float value = 0;
};

enum class Kind { LocalMove, WorldMoveUnderParent, Scale, LocalRotate, Float, Mixed };

void Make(Kind kind, int i, Transform* parent) {
    GameObject* go = GameObject::Create("T", parent);
    Transform* t = go->transform();
    const float d = 0.5f + float(i % 7) * 0.25f;
    Kind k = kind == Kind::Mixed ? Kind(i % 5) : kind;
    Tween tween;
    switch (k) {
    case Kind::LocalMove: tween = DOLocalMove(t, {1, 2, 3}, d); break;
    case Kind::WorldMoveUnderParent: tween = DOMoveY(t, 4.0f, d); break;
    case Kind::Scale: tween = DOScale(t, 1.5f, d); break;
    case Kind::LocalRotate: tween = DOLocalRotate(t, {0, 0, 90}, d); break;
    case Kind::Float: {
        Meter* m = go->AddComponent<Meter>();
        tween = DOTo(m, [](const Meter& x) { return x.value; }, [](Meter& x, float v) { x.value = v; }, 1.0f, d);
        break;
    }
    case Kind::Mixed: break;
    }
    tween.SetLoops(-1, LoopType::Yoyo);
}

void AdvanceLiveTweens(benchmark::State& state, Kind kind) {
    Debug::SetConsoleEnabled(false);
    const int n = int(state.range(0));
    Engine engine;
    Transform* parent = nullptr;
    if (kind == Kind::WorldMoveUnderParent || kind == Kind::Mixed) {
        parent = GameObject::Create("Parent")->transform();
        parent->localPosition = {5, 0, 0};
        parent->localScale = glm::vec3(2);
    }
    for (int i = 0; i < n; ++i) Make(kind, i, parent);
    engine.Tick(1.0f / 60.0f);  // sets the frame time and starts every tween
    TweenManager& tweens = engine.Get<TweenManager>();
    if (tweens.activeCount() != n) state.SkipWithError("tweens did not start");
    for (auto _ : state) tweens.Step(TickPhase::Animate);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_tween"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Tweens that end and are replaced every frame: creation, start and release, no leaks of
// slots (the table stays at its first size).
void ReplaceTweensEveryFrame(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    const int n = int(state.range(0));
    Engine engine;
    std::vector<Transform*> nodes;
    for (int i = 0; i < n; ++i) nodes.push_back(GameObject::Create("T")->transform());
    engine.Tick(1.0f / 60.0f);
    TweenManager& tweens = engine.Get<TweenManager>();
    for (auto _ : state) {
        for (Transform* t : nodes) DOScale(t, 2.0f, 0.0f);
        tweens.Step(TickPhase::Animate);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_tween"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(AdvanceLiveTweens, LocalMove, Kind::LocalMove)->Arg(10000);
BENCHMARK_CAPTURE(AdvanceLiveTweens, WorldMoveYUnderParent, Kind::WorldMoveUnderParent)->Arg(10000);
BENCHMARK_CAPTURE(AdvanceLiveTweens, Scale, Kind::Scale)->Arg(10000);
BENCHMARK_CAPTURE(AdvanceLiveTweens, LocalRotate, Kind::LocalRotate)->Arg(10000);
BENCHMARK_CAPTURE(AdvanceLiveTweens, Float, Kind::Float)->Arg(10000);
BENCHMARK_CAPTURE(AdvanceLiveTweens, Mixed, Kind::Mixed)->Arg(10000);
BENCHMARK(ReplaceTweensEveryFrame)->Arg(10000);

BENCHMARK_MAIN();

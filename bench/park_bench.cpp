// The headless cost of one fixed 1/60 s frame of the real main scene with N animals, every
// habitat open: each animal walks and idles with its wall and body probes and carries a heart
// icon; the eight showcase gauges fill and pay, and the main screen's heart, gift and orca
// timers run. The saved game holds the 31 animals the habitats have places for; the bench
// places the rest itself, in the habitats that have walk points and places.
//
//   park_bench --benchmark_filter=Park/1000/
//
// Park/N: every animal sets off walking at once; after 30 frames the next 150 are timed (from
// start), then after 270 more the next 150 (steady state, 7.5 s after they set off: the walkers
// have settled into their mix of walking and idling, 2 to 7 s each). Counters: the mean frame of each window (start_us, steady_us)
// and how many animals took a step in a timed frame, on average (start_walking,
// steady_walking): an animal has stepped when its position changed in that frame. The
// Godot peer (bench/peers/godot) runs the same windows on the same animals and prints the
// same counters. Frame/0 is the scene alone (the showcase animals, gauges and timers).
// DrawList/N: the steady window again with a renderer attached that only receives the frame's
// draw list, so the frame builds it as a window run does (us_per_animal, meshes).
//
//   park_bench --peer-workload=DIR
//
// writes DIR/park_<N>.json for N = 31, 1000, 10000 instead of benchmarking: the walk points,
// the fences (layer 9) and troughs (layer 10), the camera, and every animal as it sets off
// (stage, pose, speed, icon height, its meshes' local poses, its animator's two motions),
// for the peer to build the same park from.
//
// To profile the timed frames alone (not the set-up and teardown of the park), start perf
// disabled and let the bench switch it on and off around them:
//
//   mkfifo /tmp/ctl
//   PARK_BENCH_PERF_CTL=/tmp/ctl perf record --control fifo:/tmp/ctl -D -1 -g park_bench ...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "core/IconPool.h"
#include "data/ZuData.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ProceduralClip.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "engine/world/Camera.h"
#include "engine/world/MeshRenderer.h"
#include "mainscreen/ZuUi.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"
#include "world/ZuBuild.h"
#include "world/ZuRes.h"
#include "world/ZuSpawn.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSavedAnimals = 31;  // the free places of the eight habitats
// The windows of a Park run, in frames after the animals set off (the Godot peer uses the same).
constexpr int kLeadIn = 30, kTimed = 150, kSettle = 270;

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

// A renderer that only receives the frame's list: the cost of building it, without drawing.
class NullRenderer final : public engine::Renderer {
public:
    void Draw(const engine::DrawList& list) override { meshes = list.meshes.size(); }
    std::size_t meshes = 0;
};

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
        NotePositions();
    }
    ~Park() {
        engine_.Get<engine::RenderService>().AttachRenderer(nullptr);
        engine_.ResetScene();
        engine::Clock::SetSource(nullptr);
        engine::Prefs::SetBackend(nullptr);
    }

    bool ok() const { return ok_; }
    void Frame() { engine_.Tick(kDt); }
    void AttachRenderer(engine::Renderer* r) { engine_.Get<engine::RenderService>().AttachRenderer(r); }
    int Animals() const { return int(ZuSpawn::Instance()->_chaList.size()); }

    // How many animals moved since the last call (outside the timed frames).
    int Stepped() {
        int n = 0;
        const auto& list = ZuSpawn::Instance()->_chaList;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const glm::vec3 p = list[i] ? list[i]->transform()->localPosition : glm::vec3(0.0f);
            n += std::memcmp(&p, &last_[i], sizeof p) != 0;
            last_[i] = p;
        }
        return n;
    }

    // `frames` frames untimed.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
        NotePositions();
    }

    struct Window {
        double meanUs = 0;
        double walking = 0;  // animals that stepped, per frame
    };
    // `frames` timed frames: the mean frame and the mean count of animals that stepped.
    Window Timed(int frames);

    std::string Workload() const;

private:
    void NotePositions() {
        last_.assign(ZuSpawn::Instance()->_chaList.size(), glm::vec3(0.0f));
        Stepped();
    }

    engine::Engine engine_;
    bool ok_ = false;
    std::vector<glm::vec3> last_;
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

Park::Window Park::Timed(int frames) {
    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    long steps = 0;
    PerfControl("enable\n");
    for (int i = 0; i < frames; ++i) {
        const auto begin = Clock::now();
        Frame();
        total += Clock::now() - begin;
        steps += Stepped();
    }
    PerfControl("disable\n");
    return {std::chrono::duration<double, std::micro>(total).count() / frames, double(steps) / frames};
}

void ParkRun(benchmark::State& state) {
    Park park(int(state.range(0)));
    if (!park.ok()) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    Park::Window start, steady;
    for (auto _ : state) {
        park.Run(kLeadIn);
        start = park.Timed(kTimed);
        park.Run(kSettle);
        steady = park.Timed(kTimed);
        state.SetIterationTime(steady.meanUs * 1e-6);
    }
    state.counters["animals"] = park.Animals();
    state.counters["start_us"] = start.meanUs;
    state.counters["start_walking"] = start.walking;
    state.counters["steady_us"] = steady.meanUs;
    state.counters["steady_walking"] = steady.walking;
}

void DrawListRun(benchmark::State& state) {
    const int n = int(state.range(0));
    Park park(n);
    if (!park.ok()) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    NullRenderer renderer;
    park.AttachRenderer(&renderer);
    Park::Window steady;
    for (auto _ : state) {
        park.Run(kLeadIn + kTimed + kSettle);
        steady = park.Timed(kTimed);
        state.SetIterationTime(steady.meanUs * 1e-6);
    }
    state.counters["animals"] = park.Animals();
    state.counters["steady_us"] = steady.meanUs;
    state.counters["steady_walking"] = steady.walking;
    state.counters["us_per_animal"] = steady.meanUs / std::max(1, park.Animals());
    state.counters["meshes"] = double(renderer.meshes);
}

void SceneFrame(benchmark::State& state) {
    Park park(0);
    if (!park.ok()) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    park.Run(kLeadIn);
    for (auto _ : state) park.Frame();
}

// ---- The peer's workload --------------------------------------------------------------------

nlohmann::json Vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }
nlohmann::json Quat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

std::string Park::Workload() const {
    using nlohmann::json;
    json out;
    out["screen"] = {engine::Screen::width(), engine::Screen::height()};
    engine::Camera* cam = ZuUi::Instance()->_cam.Get();
    out["camera"] = {{"position", Vec(cam->transform()->position())},
                     {"forward", Vec(cam->transform()->forward())},
                     {"up", Vec(cam->transform()->up())},
                     {"fov", cam->fieldOfView},
                     {"near", cam->nearClipPlane},
                     {"far", cam->farClipPlane}};
    json stages = json::array();
    for (int s = 0; s < 8; ++s) {
        json points = json::array();
        if (const auto* pos = Actor::WalkPoints(s))
            for (const auto& p : *pos)
                if (p) points.push_back(Vec(p->position()));
        stages.push_back(points);
    }
    out["walk_points"] = stages;
    json walls = json::array(), troughs = json::array();
    for (engine::BoxCollider* c : engine::FindObjectsOfType<engine::BoxCollider>()) {
        if (!c->isActiveAndEnabled()) continue;
        const int layer = c->gameObject()->layer;
        if (layer != 9 && layer != 10) continue;
        const engine::PhysicsShape s = c->WorldShape();
        json box = {{"position", Vec(s.position)}, {"rotation", Quat(s.rotation)}, {"half_extents", Vec(s.halfExtents)}};
        (layer == 9 ? walls : troughs).push_back(box);
    }
    out["walls"] = walls;
    out["troughs"] = troughs;
    json animals = json::array();
    for (const auto& a : ZuSpawn::Instance()->_chaList) {
        if (!a) continue;
        json parts = json::array();
        const glm::mat4 toLocal = a->transform()->worldToLocalMatrix();
        for (engine::MeshRenderer* m : a->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
            const glm::mat4 local = toLocal * m->transform()->localToWorldMatrix();
            parts.push_back({{"position", Vec(glm::vec3(local[3]))},
                             {"scale", Vec(m->transform()->lossyScale() / a->transform()->lossyScale())}});
        }
        json motions = json::object();
        if (engine::Animator* anim = a->_anim.Get())
            for (const auto& st : anim->states)
                if (st.name == "Run" || st.name == "Idle A")
                    motions[st.name] = {{"clip", engine::ProceduralClip::ShapeName(st.clip)},
                                        {"period", st.period},
                                        {"amplitude", st.amplitude}};
        animals.push_back({{"stage", a->_moveIdx},
                           {"position", Vec(a->transform()->position())},
                           {"rotation", Quat(a->transform()->rotation())},
                           {"speed", a->_moveSpeed},
                           {"icon_height", a->_yPos},
                           {"probes", bool(a->_rigidBody)},
                           {"parts", parts},
                           {"motions", motions}});
    }
    out["animals"] = animals;
    out["frames"] = {{"lead_in", kLeadIn}, {"timed", kTimed}, {"settle", kSettle}};
    return out.dump();
}

int WriteWorkloads(const std::string& dir) {
    std::filesystem::create_directories(dir);
    for (int n : {31, 1000, 10000}) {
        Park park(n);
        if (!park.ok()) {
            std::fprintf(stderr, "park_bench: the main scene did not load\n");
            return 1;
        }
        const std::string path = dir + "/park_" + std::to_string(n) + ".json";
        std::ofstream(path) << park.Workload();
        std::printf("park_bench: wrote %s (%d animals)\n", path.c_str(), park.Animals());
    }
    return 0;
}

}  // namespace

BENCHMARK(SceneFrame)->Name("Frame/0")->Iterations(kTimed)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParkRun)->Name("Park")->Arg(31)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawListRun)->Name("DrawList")->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--peer-workload=", 16) == 0) return WriteWorkloads(argv[i] + 16);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

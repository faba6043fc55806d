#pragma once
// The engine: owns the scenes, the clock of the frame, the routines and the services
// (tweens, UI events, input, audio, ...), and runs one tick in a fixed order of phases:
//
//   1. SdkEvents   queued SDK callbacks are delivered
//   2. Start       Start for every alive behaviour that has not started
//   3. Input       input and UI pointer events
//   4. Update      Update of every active, enabled behaviour, in hierarchy order
//   5. Routines    routines waiting for the next frame or for time resume
//   6. Animate     mixers, tweens, animators, particles, camera views
//   7. Draw        when a renderer is attached
//   8. EndOfFrame  end-of-frame routines; deferred destruction
//
// Inside a phase the services step by ServiceOrder; docs/engine.md has the whole table.
//
// One Engine is current at a time (the last constructed); the static helpers (Time, Destroy,
// Instantiate, FindObjectOfType) act on it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

enum class TickPhase { SdkEvents, Start, Input, Update, Routines, Animate, Draw, EndOfFrame };

// Where a service steps inside each phase it takes part in: lower first, whatever the order
// the services were made in. docs/engine.md has the whole frame as one table.
enum class ServiceOrder {
    SdkEvents,    // SdkEvents: queued SDK callbacks are delivered
    UiLayout,     // SdkEvents: canvases are laid out; Draw: the same when nothing draws
    Audio,        // SdkEvents: the sound device's clock; Animate: mixer transitions
    Input,        // Input: queued raw events become this frame's state
    UiEvents,     // Input: pointer events go to the UI (reads the state Input just made)
    Physics,      // queries only
    Tweens,       // Animate
    Animators,    // Animate
    Particles,    // Animate
    CameraViews,  // Animate: the main camera takes the live view, after whatever moved
    Render,       // Draw: the frame is built and handed to the renderer
};

// A subsystem that runs in one or more phases of the tick. Made on first use by Engine::Get<T>().
class EngineService {
public:
    explicit EngineService(ServiceOrder order) : order_(order) {}
    virtual ~EngineService() = default;
    virtual void Step(TickPhase phase) {}
    ServiceOrder order() const { return order_; }

private:
    ServiceOrder order_;
};

// What one engine knows of its surroundings. Each engine starts from these defaults, so an
// engine made by a test leaves nothing behind for the next one.
struct EngineContext {
    int screenWidth = 540;  // the window's drawable size in pixels (engine::Screen)
    int screenHeight = 960;
    float screenDpi = 96.0f;
};

struct TimeState {
    double time = 0;               // scaled game time since start
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    float deltaTime = 0;           // scaled, from a step clamped to maximumDeltaTime
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = 0;
};

struct RoutineTask;
struct EngineLifecycle;
struct SceneLoad;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // One frame of `dt` seconds of real time.
    void Tick(float dt);
    const TimeState& time() const { return time_; }
    EngineContext& context() { return context_; }

    // Services -------------------------------------------------------------------------
    template <class T>
    T& Get() {
        auto it = services_.find(typeid(T));
        if (it == services_.end()) {
            auto owned = std::make_unique<T>();
            T* raw = owned.get();
            services_.emplace(typeid(T), raw);
            AddService(std::move(owned));
            return *raw;
        }
        return *static_cast<T*>(it->second);
    }
    // Every service, in the order they step within a phase.
    const std::vector<EngineService*>& servicesInStepOrder() const { return stepOrder_; }
    template <class T>
    T* Find() {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Scenes ---------------------------------------------------------------------------
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Replaces the active scene with the set-up document at `assetPath` ("scenes/Main").
    // On failure the active scene is left as it was; the result carries the error line (also
    // logged) and reads false.
    struct LoadResult {
        std::string error;
        explicit operator bool() const { return error.empty(); }
    };
    LoadResult LoadScene(std::string_view assetPath);
    // The same with the document read before (SceneLoader::LoadSceneDocument of `assetPath`),
    // e.g. on another thread while the window opened; its error, if any, is the result's.
    LoadResult LoadScene(std::string_view assetPath, SceneLoad document);
    // Replaces the active scene with an empty one (objects marked to survive stay).
    void ResetScene(std::string name = "Untitled");
    // Adopts a detached tree as a new root of `scene` (the active one by default) and brings it
    // to life: Awake and OnEnable run for what is active.
    GameObject* AddRoot(std::unique_ptr<GameObject> root, Scene* scene = nullptr);
    void DontDestroyOnLoad(GameObject* go);

    // Objects --------------------------------------------------------------------------
    // Deep copy of `original` (a template or a live object) under `parent` (or at the root).
    // References into the copied tree are re-pointed to the copy; the rest keep their target.
    // The copy's Awake/OnEnable run inside this call when it is active.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    void Destroy(Object* object);           // at the end of the frame
    void DestroyImmediate(Object* object);  // now
    // Calls fn for every alive object, in hierarchy order (active scene, then persistent); with
    // includeInactive false, objects switched off and everything below them are skipped.
    void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive);

    // Routines -------------------------------------------------------------------------
    CoroutineHandle StartRoutine(Behaviour& owner, Coroutine routine);
    void StopRoutine(CoroutineHandle handle);
    void StopRoutinesOf(const Behaviour& owner);
    int RunningRoutineCount() const;

    // Grows whenever objects, components, parents, sibling order, active or enabled flags
    // change; per-frame walks cache what they find against it.
    std::uint64_t structureVersion() const { return structureVersion_; }
    // Grows with the changes that can change which canvases are roots of the UI, or their order
    // (objects, components, parents and sibling order of trees that hold a canvas), not with
    // active or enabled flags: the UI finds its canvases again only then.
    std::uint64_t canvasVersion() const { return canvasVersion_; }
    // How many Start hooks have run: a service that steps twice in a frame can tell from it
    // whether game code ran in between.
    std::uint64_t startsRun() const { return startsRun_; }

private:
    friend struct EngineLifecycle;   // the object model's calls: engine/core/EngineLifecycle.h
    friend struct Time;
    void Activate(GameObject& go);
    void Deactivate(GameObject& go);
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    void AwakeAndEnable(Behaviour& b);
    void MarkStructureChanged() {
        ++structureVersion_;
        ++canvasVersion_;
    }
    void RunStarts();
    void RunUpdates();
    void ResumeRoutines(bool endOfFrame);
    void ResumeTask(RoutineTask& task);
    void EraseRoutine(RoutineTask& task);
    void CompactRoutines();
    void FlushDestroyed();
    void RemoveObject(GameObject& go);
    void RemoveComponent(Component& c);
    void TearDown(GameObject& go);
    void AddService(std::unique_ptr<EngineService> service);
    void StepServices(TickPhase phase);
    const std::vector<Ref<Behaviour>>& AliveBehaviours();

    TimeState time_;
    EngineContext context_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::map<std::type_index, EngineService*> services_;
    std::vector<std::unique_ptr<EngineService>> serviceOrder_;  // as made; torn down in this order
    std::vector<EngineService*> stepOrder_;                      // by ServiceOrder, then as made
    size_t stepping_ = 0;                                        // index of the service stepping now
    // The routines in the order they started (the order they resume in); a slot is empty from
    // the routine's end until the next compaction. Looked up by handle and by owner in O(1), so
    // stopping an object's routines costs what it owns, not what the whole park runs.
    std::vector<std::unique_ptr<RoutineTask>> routines_;
    size_t emptyRoutineSlots_ = 0;
    std::unordered_map<std::uint64_t, RoutineTask*> routinesById_;
    std::unordered_map<const Behaviour*, std::vector<RoutineTask*>> routinesByOwner_;
    std::vector<std::uint64_t> dueScratch_;  // ResumeRoutines' list, kept to spare an allocation a phase
    std::uint64_t nextRoutineId_ = 1;
    std::vector<Ref<Object>> pendingDestroy_;
    Engine* previous_ = nullptr;
    std::uint64_t structureVersion_ = 1;
    std::uint64_t canvasVersion_ = 1;
    std::uint64_t startsRun_ = 0;
    std::uint64_t behavioursVersion_ = 0;
    std::vector<Ref<Behaviour>> behaviours_;  // every alive behaviour, as of behavioursVersion_
    // The behaviours of behaviours_ whose Update is not known to be empty, as of updatesVersion_
    // (0: to be rebuilt).
    std::uint64_t updatesVersion_ = 0;
    std::vector<Ref<Behaviour>> updates_;
    std::vector<Behaviour*> updatesRaw_;  // the same behaviours, alive while the structure is as of updatesVersion_
    // The behaviours of behaviours_ that had not started after the last RunStarts, as of
    // startsVersion_: nothing else can start until the structure changes.
    std::uint64_t startsVersion_ = 0;
    std::vector<Ref<Behaviour>> pendingStarts_;
    friend void detail::SetWait(Coroutine::Handle, RoutineWait);
    friend struct Coroutine::promise_type;
};

// Static helpers on the current engine --------------------------------------------------

struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    // The longest step a frame advances game time by; longer real steps are clamped to it.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static std::int64_t frameCount();
};

GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
    GameObject* copy = Engine::Current().Instantiate(*original.gameObject(), parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}
void Destroy(Object* object);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* go);

// The first object of type T that is active in the hierarchy, in hierarchy order.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    Engine::Current().ForEachObject([&](GameObject& go) {
        if (!found) found = go.GetComponent<T>();
    }, includeInactive);
    return found;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine::Current().ForEachObject([&](GameObject& go) {
        for (T* t : go.GetComponents<T>()) out.push_back(t);
    }, includeInactive);
    return out;
}

}  // namespace engine

#include "engine/core/Engine.h"
#include "engine/core/EngineLifecycle.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TreeCopy.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
// Engines nest: the constructor saves the previous current engine here and the destructor puts it
// back.
Engine* g_current = nullptr;

// Visits a parent before its children. With includeInactive false, an object switched off hides
// its whole subtree, even children whose own flag is on.
template <class Fn>
void WalkAlive(GameObject& go, bool includeInactive, Fn& fn) {
    if (!includeInactive && !go.activeSelf()) return;
    fn(go);
    // Children may be added while walking; index, and re-read the size each step.
    for (size_t i = 0; i < go.children().size(); ++i) WalkAlive(*go.children()[i], includeInactive, fn);
}
}  // namespace

bool EngineLifecycle::HoldsCanvas(const GameObject& tree) {
    if (tree.HasUiKind(UiKind::Canvas)) return true;
    for (const auto& child : tree.children())
        if (HoldsCanvas(*child)) return true;
    return false;
}

Engine::Engine()
    : active_(std::make_unique<Scene>("Untitled")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    // Tear down every object with its hooks, so behaviours can release what they hold.
    for (auto& t : routines_)
        if (t) t->cancelled = true;
    routinesById_.clear();
    routinesByOwner_.clear();
    routines_.clear();
    auto tearScene = [&](Scene& s) {
        for (auto it = s.roots_.rbegin(); it != s.roots_.rend(); ++it) TearDown(**it);
        s.roots_.clear();
    };
    tearScene(*active_);
    tearScene(*persistent_);
    stepOrder_.clear();
    serviceOrder_.clear();
    services_.clear();
    if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
    assert(g_current && "No current engine. Construct an engine::Engine first.");
    return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

void Engine::AddService(std::unique_ptr<EngineService> service) {
    EngineService* raw = service.get();
    serviceOrder_.push_back(std::move(service));
    // upper_bound places a new service after those of equal order, so ties step in the order they
    // were made.
    auto at = std::upper_bound(stepOrder_.begin(), stepOrder_.end(), raw,
                               [](const EngineService* a, const EngineService* b) { return a->order() < b->order(); });
    // With stepping_ at 2 and an insertion at 1, the running service moves to 3; raising stepping_
    // to 3 keeps the loop from stepping it twice. Between phases the change has no effect, as
    // StepServices restarts at 0.
    size_t index = size_t(at - stepOrder_.begin());
    stepOrder_.insert(at, raw);
    // Made while a phase steps: one placed before the running service waits for the next phase,
    // one placed after it steps in this one.
    if (index <= stepping_) ++stepping_;
}

// Loops by index over the live size because a Step may create another service through Get and grow
// the vector.
void Engine::StepServices(TickPhase phase) {
    for (stepping_ = 0; stepping_ < stepOrder_.size(); ++stepping_) stepOrder_[stepping_]->Step(phase);
}

void Engine::Tick(float dt) {
    if (dt < 0) dt = 0;
    // Counted before any hook runs, so everything in this tick, including aliveFrame_ and routine
    // waits, sees the new frame number.
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.realtimeSinceStartup += dt;
    // Only scaled time is clamped. A dt of 0.5 with a maximum of 1/3 and a timeScale of 2 gives a
    // deltaTime of about 0.667, while the unscaled clocks advance by 0.5.
    float clamped = std::min(dt, time_.maximumDeltaTime);
    time_.deltaTime = clamped * time_.timeScale;
    time_.time += time_.deltaTime;

    StepServices(TickPhase::SdkEvents);
    RunStarts();
    StepServices(TickPhase::Start);
    StepServices(TickPhase::Input);
    RunUpdates();
    StepServices(TickPhase::Update);
    ResumeRoutines(false);
    StepServices(TickPhase::Routines);
    StepServices(TickPhase::Animate);
    StepServices(TickPhase::Draw);
    ResumeRoutines(true);
    StepServices(TickPhase::EndOfFrame);
    // Runs last, so an object passed to Destroy during the frame stays usable through the
    // remaining phases.
    FlushDestroyed();
}

// Objects ----------------------------------------------------------------------------------

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) {
    auto f = [&](GameObject& g) { fn(g); };
    for (Scene* s : {active_.get(), persistent_.get()})
        for (size_t i = 0; i < s->roots_.size(); ++i) WalkAlive(*s->roots_[i], includeInactive, f);
}

const std::vector<Ref<Behaviour>>& Engine::AliveBehaviours() {
    if (behavioursVersion_ == structureVersion_) return behaviours_;
    behaviours_.clear();
    // Walked directly (no std::function a call): the structure changes in most frames of a park
    // where icons, effects and floating texts come and go.
    auto add = [&](GameObject& go) {
        for (const auto& c : go.components())
            if (Behaviour* b = c->AsBehaviour()) behaviours_.emplace_back(b);
    };
    for (Scene* s : {active_.get(), persistent_.get()})
        for (size_t i = 0; i < s->roots_.size(); ++i) WalkAlive(*s->roots_[i], false, add);
    behavioursVersion_ = structureVersion_;
    return behaviours_;
}

void Engine::RunStarts() {
    // Only what had not started after the last pass can start, until the structure changes.
    if (startsVersion_ != structureVersion_) {
        pendingStarts_.clear();
        for (const auto& r : AliveBehaviours())
            if (Behaviour* b = r.Get(); b && !b->started_) pendingStarts_.push_back(r);
        startsVersion_ = structureVersion_;
    }
    bool due = false;
    for (const auto& r : pendingStarts_) {
        const Behaviour* b = r.Get();
        if (b && !b->started_ && b->enabledCalled_ && b->aliveFrame_ < time_.frameCount) { due = true; break; }
    }
    if (!due) return;
    // A snapshot: hooks may change the structure, and the cache with it.
    std::vector<Ref<Behaviour>> list = pendingStarts_;
    for (auto& r : list) {
        Behaviour* b = r.Get();
        if (!b || b->started_ || !b->enabledCalled_ || b->aliveFrame_ >= time_.frameCount) continue;
        if (!b->isActiveAndEnabled()) continue;
        b->started_ = true;
        ++startsRun_;
        b->Start();
    }
    if (startsVersion_ != structureVersion_) return;  // the next pass makes the list anew
    pendingStarts_.clear();
    for (const auto& r : list)
        if (Behaviour* b = r.Get(); b && !b->started_) pendingStarts_.push_back(r);
}

void Engine::RunUpdates() {
    // The caches are only rebuilt by the next AliveBehaviours() call (the next phase that walks),
    // so they stay as they are while Update hooks change the structure.
    const std::vector<Ref<Behaviour>>& alive = AliveBehaviours();
    if (updatesVersion_ != behavioursVersion_) {
        updates_.clear();
        updatesRaw_.clear();
        for (const auto& r : alive)
            if (Behaviour* b = r.Get(); b && !b->updateIsEmpty_) {
                updates_.push_back(r);
                updatesRaw_.push_back(b);
            }
        updatesVersion_ = behavioursVersion_;
    }
    // Until something changes, every behaviour of the list is alive and sits on a live object
    // that is active in the hierarchy: its plain pointer can be used and only its own flag needs
    // a look. (Destroying anything changes the structure.) Once something changed, each one is
    // reached through its handle and checked in full.
    const std::uint64_t built = structureVersion_;
    const size_t count = updates_.size();
    // A large park's behaviours lie all over memory: the walk fetches the first lines of a few
    // ahead of the one it runs, the objects of the nearer ones (whose behaviours have arrived by
    // then) and the transform of the next one, so that it does not wait on memory at every step.
    constexpr size_t kAhead = 4, kObjectAhead = 2;
    bool emptyFound = false;
    for (size_t i = 0; i < count; ++i) {
        const bool unchanged = structureVersion_ == built;
        if (unchanged && i + kAhead < count) {
            const char* ahead = reinterpret_cast<const char*>(updatesRaw_[i + kAhead]);
            for (int line = 0; line < 4; ++line) __builtin_prefetch(ahead + 64 * line);
        }
        if (unchanged && i + kObjectAhead < count) {
            const char* object = reinterpret_cast<const char*>(updatesRaw_[i + kObjectAhead]->gameObject());
            for (size_t at = 0; at < sizeof(GameObject); at += 64) __builtin_prefetch(object + at);
        }
        if (unchanged && i + 1 < count) {
            const char* own = reinterpret_cast<const char*>(updatesRaw_[i + 1]->gameObject()->transform());
            __builtin_prefetch(own);
            __builtin_prefetch(own + 64);
        }
        Behaviour* b = unchanged ? updatesRaw_[i] : updates_[i].Get();
        if (!b || !b->started_) continue;
        if (unchanged ? !b->enabled_ : !b->isActiveAndEnabled()) continue;
        b->Update();
        if (const Behaviour* after = structureVersion_ == built ? b : updates_[i].Get(); after && after->updateIsEmpty_)
            emptyFound = true;
    }
    if (emptyFound) updatesVersion_ = 0;  // leave them out from the next frame on
}

GameObject* Engine::AddRoot(std::unique_ptr<GameObject> root, Scene* scene) {
    if (!scene) scene = active_.get();
    GameObject* go = root.get();
    go->SetSceneOfTree(scene);
    go->parent_ = nullptr;
    scene->roots_.push_back(std::move(root));
    // Marked before activation, so a hook that causes a walk already finds the new tree.
    MarkStructureChanged();
    if (go->activeInHierarchy()) Activate(*go);
    return go;
}

// Does nothing for null, a child object, a tree outside any scene, or one that is already
// persistent. Ownership moves between the root lists without destroying anything, so no hooks run
// here.
void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go || go->parent_ || go->scene_ == persistent_.get() || !go->scene_) return;
    auto& roots = go->scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == go; });
    if (it == roots.end()) return;
    auto owned = std::move(*it);
    roots.erase(it);
    owned->SetSceneOfTree(persistent_.get());
    persistent_->roots_.push_back(std::move(owned));
    MarkStructureChanged();
}

void Engine::ResetScene(std::string name) {
    auto old = std::move(active_);
    // The new scene is in place before the old hooks run, so a root that OnDestroy adds by default
    // lands in the new scene and survives the clearing of the old one.
    active_ = std::make_unique<Scene>(std::move(name));
    for (auto it = old->roots_.rbegin(); it != old->roots_.rend(); ++it) TearDown(**it);
    old->roots_.clear();
    MarkStructureChanged();
}

Engine::LoadResult Engine::LoadScene(std::string_view assetPath) { return LoadScene(assetPath, SceneLoader::LoadSceneDocument(assetPath)); }

Engine::LoadResult Engine::LoadScene(std::string_view assetPath, SceneLoad loaded) {
    if (!loaded) return {loaded.error};
    ResetScene(std::string(assetPath));
    active_->name_ = loaded->name;
    // Every root joins the scene before any Awake, so Awake can find the whole scene.
    std::vector<GameObject*> roots;
    for (auto& r : loaded->roots) {
        GameObject* go = r.get();
        go->SetSceneOfTree(active_.get());
        active_->roots_.push_back(std::move(r));
        roots.push_back(go);
    }
    MarkStructureChanged();
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (GameObject* go = r.Get(); go && go->activeInHierarchy()) Activate(*go);
    return {};
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    std::unique_ptr<GameObject> copy = CloneTree(original);
    if (!copy) return nullptr;
    GameObject* go = copy.get();
    // A parent that is null or not live is ignored, and the copy becomes a root of the active
    // scene.
    if (parent && parent->gameObject()->isLive()) {
        // Build under the parent without waking, then wake once placed.
        bool active = go->activeSelf_;
        // AddRoot activates whatever is switched on, so without this Awake would run while the
        // copy still sits at the root. The saved flag also keeps a copy of an inactive original
        // inactive.
        go->activeSelf_ = false;
        AddRoot(std::move(copy), parent->gameObject()->scene_);
        go->transform()->SetParent(parent, false);
        if (active) go->SetActive(true);
    } else {
        AddRoot(std::move(copy));
    }
    return go;
}

// Only queues a Ref. An object queued twice, or freed along with its parent first, reads as null
// in FlushDestroyed and is skipped.
void Engine::Destroy(Object* object) {
    if (!object) return;
    pendingDestroy_.emplace_back(object);
}

void Engine::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) RemoveObject(*go);
    else if (auto* c = dynamic_cast<Component*>(object)) RemoveComponent(*c);
}

void Engine::FlushDestroyed() {
    // Destroys queued during teardown hooks are handled in the same flush.
    while (!pendingDestroy_.empty()) {
        // The batch is moved out because DestroyImmediate can run hooks that append to
        // pendingDestroy_ during the loop.
        auto list = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& r : list)
            if (Object* o = r.Get()) DestroyImmediate(o);
    }
}

// Runs hooks only; the caller frees the objects. Two passes let every OnDisable in the collected
// subtree come before its first OnDestroy, so siblings still exist in working order when they are
// disabled.
void Engine::TearDown(GameObject& go) {
    // Hooks of a subtree that is going away: OnDisable where enabled, then OnDestroy where awake.
    std::vector<Ref<GameObject>> nodes;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        nodes.emplace_back(&g);
        for (auto& c : g.children_) collect(*c);
    };
    collect(go);
    for (auto& n : nodes) {
        GameObject* g = n.Get();
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = g->components_[i]->AsBehaviour();
            if (!b) continue;
            StopRoutinesOf(*b);
            if (b->enabledCalled_) { b->enabledCalled_ = false; b->OnDisable(); }
        }
    }
    for (auto& n : nodes) {
        GameObject* g = n.Get();
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = g->components_[i]->AsBehaviour();
            // Routines are stopped a second time because a hook from the first pass may have
            // started new ones.
            if (b && b->awoken_ && !b->destroyed_) { b->destroyed_ = true; StopRoutinesOf(*b); b->OnDestroy(); }
        }
    }
}

void Engine::RemoveObject(GameObject& go) {
    Ref<GameObject> self(&go);
    if (go.isLive()) TearDown(go);
    // A hook may already have removed this object, so it is fetched again before its owner list is
    // searched.
    GameObject* g = self.Get();
    if (!g) return;
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (g->parent_) list = &g->parent_->children_;
    else if (g->scene_) list = &g->scene_->roots_;
    if (!list) return;  // a detached tree is owned by whoever built it
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == g; });
    if (it == list->end()) return;
    // Taken out of the list before it is freed, so code run by its destruction does not meet a
    // half-destroyed entry there.
    std::unique_ptr<GameObject> owned = std::move(*it);
    list->erase(it);
    owned.reset();
    MarkStructureChanged();
}

void Engine::RemoveComponent(Component& c) {
    GameObject* go = c.gameObject();
    if (!go) return;
    if (&c == go->transform()) {
        Debug::LogError("Can't destroy the Transform of '" + go->name + "'; destroy the GameObject instead.");
        return;
    }
    if (Behaviour* b = c.AsBehaviour(); b && go->isLive()) {
        StopRoutinesOf(*b);
        if (b->enabledCalled_) { b->enabledCalled_ = false; b->OnDisable(); }
        if (b->awoken_ && !b->destroyed_) { b->destroyed_ = true; b->OnDestroy(); }
    }
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
    go->RecountUiKinds();
    MarkStructureChanged();
}

// Activation --------------------------------------------------------------------------------

void Engine::AwakeAndEnable(Behaviour& b) {
    // Awake may destroy its own behaviour, so b is not used after that call, only what the Ref
    // still finds.
    Ref<Behaviour> self(&b);
    if (!b.awoken_) {
        b.awoken_ = true;
        b.Awake();
    }
    Behaviour* live = self.Get();
    // Awake runs even for a disabled behaviour, while OnEnable needs enabled_. enabledCalled_ can
    // already be true if Awake itself caused the enabling.
    if (!live || !live->enabled_ || live->enabledCalled_) return;
    if (!live->gameObject()->activeInHierarchy()) return;
    EnableBehaviour(*live);
}

void Engine::EnableBehaviour(Behaviour& b) {
    if (b.enabledCalled_) return;
    // AwakeAndEnable comes back here once awake; awoken_ is set by then, so the two do not loop.
    if (!b.awoken_) { AwakeAndEnable(b); return; }
    b.enabledCalled_ = true;
    // Each enabling before Start stamps the frame again, which postpones Start to a later frame
    // than the latest enabling.
    if (!b.started_) b.aliveFrame_ = time_.frameCount;
    b.OnEnable();
}

void Engine::DisableBehaviour(Behaviour& b) {
    if (!b.enabledCalled_) return;
    b.enabledCalled_ = false;
    b.OnDisable();
}

// Wakes depth first: the behaviours of an object get Awake and OnEnable, one after another, before
// its children are visited. Objects with their own flag off are skipped with all below them.
void Engine::Activate(GameObject& root) {
    Ref<GameObject> self(&root);
    std::function<void(GameObject&)> walk = [&](GameObject& go) {
        Ref<GameObject> keep(&go);
        if (!go.activeSelf_) return;
        for (size_t i = 0; i < go.components_.size(); ++i) {
            auto* b = go.components_[i]->AsBehaviour();
            if (!b) continue;
            AwakeAndEnable(*b);
            // A hook may have switched the object off or destroyed it.
            if (!keep || !go.activeInHierarchy()) return;
        }
        // The children are copied because hooks may add, move or destroy some. A child that is
        // gone by its turn is skipped, and the walk stops descending if this object was switched
        // off.
        std::vector<Ref<GameObject>> kids(go.children_.size());
        for (size_t i = 0; i < go.children_.size(); ++i) kids[i] = go.children_[i].get();
        for (auto& k : kids) {
            if (GameObject* c = k.Get(); c && keep && go.activeInHierarchy()) walk(*c);
        }
    };
    if (root.isLive() && root.activeInHierarchy()) walk(root);
}

void Engine::Deactivate(GameObject& root) {
    std::function<void(GameObject&)> walk = [&](GameObject& go) {
        // The root may already have its flag off when this is called, so only it is exempt. Below
        // it, a switched-off object was not active before and has nothing to disable.
        if (!go.activeSelf_ && &go != &root) return;
        for (size_t i = 0; i < go.components_.size(); ++i) {
            auto* b = go.components_[i]->AsBehaviour();
            if (!b) continue;
            // Done even for behaviours that are not enabled, since their routines can still be
            // running.
            StopRoutinesOf(*b);
            DisableBehaviour(*b);
        }
        std::vector<Ref<GameObject>> kids(go.children_.size());
        for (size_t i = 0; i < go.children_.size(); ++i) kids[i] = go.children_[i].get();
        for (auto& k : kids)
            if (GameObject* c = k.Get()) walk(*c);
    };
    walk(root);
}

// Routines ------------------------------------------------------------------------------------

CoroutineHandle Engine::StartRoutine(Behaviour& owner, Coroutine routine) {
    if (!routine.valid()) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = nextRoutineId_++;
    task->owner = Ref<Behaviour>(&owner);
    task->ownerKey = &owner;
    task->current = routine.handle();
    task->root = std::move(routine);
    task->root.handle().promise().task = task.get();
    task->slot = routines_.size();
    RoutineTask* raw = task.get();
    routines_.push_back(std::move(task));
    routinesById_.emplace(raw->id, raw);
    routinesByOwner_[&owner].push_back(raw);
    CoroutineHandle handle{raw->id};
    ResumeTask(*raw);
    if ((raw->done || raw->cancelled) && !raw->running) EraseRoutine(*raw);
    return handle;
}

void Engine::ResumeTask(RoutineTask& task) {
    task.running = true;
    // Cleared before the resume, because the next awaiter the body reaches writes its new wait
    // here.
    task.wait = {};
    Coroutine::Handle h = task.current;
    h.resume();
    task.running = false;
    // Only the outermost coroutine decides; a nested one that ends hands control back to its
    // parent within the same resume.
    if (task.root.handle().done()) task.done = true;
}

// Takes the routine out of the indexes and frees it (its coroutine frames with it) now; its
// slot stays empty until the list is compacted.
void Engine::EraseRoutine(RoutineTask& task) {
    routinesById_.erase(task.id);
    if (auto it = routinesByOwner_.find(task.ownerKey); it != routinesByOwner_.end()) {
        std::erase(it->second, &task);
        if (it->second.empty()) routinesByOwner_.erase(it);
    }
    std::unique_ptr<RoutineTask> owned = std::move(routines_[task.slot]);
    ++emptyRoutineSlots_;
    owned.reset();
    // Routines started and stopped between frames (or many stopped at once) must not leave the
    // list to grow; compacting keeps the order, so it may happen at any time.
    if (emptyRoutineSlots_ > 64 && emptyRoutineSlots_ * 2 > routines_.size()) CompactRoutines();
}

void Engine::CompactRoutines() {
    size_t kept = 0;
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (!routines_[i]) continue;
        if (kept != i) routines_[kept] = std::move(routines_[i]);
        routines_[kept]->slot = kept;
        ++kept;
    }
    routines_.resize(kept);
    emptyRoutineSlots_ = 0;
}

void Engine::StopRoutine(CoroutineHandle handle) {
    if (!handle) return;
    auto it = routinesById_.find(handle.id);
    if (it == routinesById_.end()) return;
    RoutineTask& task = *it->second;
    task.cancelled = true;
    if (!task.running) EraseRoutine(task);
}

void Engine::StopRoutinesOf(const Behaviour& owner) {
    auto it = routinesByOwner_.find(&owner);
    if (it == routinesByOwner_.end()) return;
    // A copy: erasing edits the owner's list.
    const std::vector<RoutineTask*> tasks = it->second;
    for (RoutineTask* t : tasks) {
        // An entry whose owner is gone belongs to an earlier behaviour at this address: it ends too.
        if (t->owner.Get() != &owner && t->owner) continue;
        t->cancelled = true;
        if (!t->running) EraseRoutine(*t);
    }
}

int Engine::RunningRoutineCount() const {
    return int(std::count_if(routines_.begin(), routines_.end(),
                             [](auto& t) { return t && !t->done && !t->cancelled && t->owner; }));
}

void Engine::ResumeRoutines(bool endOfFrame) {
    // Game and real time stand still within a phase, so a timed wait that is not due now will not
    // be due later in it; waits on a condition are asked in turn, as earlier routines run.
    std::vector<std::uint64_t> due = std::move(dueScratch_);
    due.clear();
    constexpr double kEpsilon = 1e-6;
    // A park's idle animals each wait in a routine of their own: fetch the routines a few ahead.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (i + kAhead < routines_.size())
            if (const RoutineTask* ahead = routines_[i + kAhead].get()) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            }
        RoutineTask* t = routines_[i].get();
        if (!t || t->done || t->cancelled || t->running) continue;
        if (t->ownerSeen != structureVersion_) {
            if (!t->owner) {
                // Its behaviour was destroyed without stopping it (started from a teardown hook):
                // it must never run again.
                t->cancelled = true;
                continue;
            }
            t->ownerSeen = structureVersion_;
        }
        const RoutineWait& w = t->wait;
        if (endOfFrame != (w.kind == WaitKind::EndOfFrame)) continue;
        if (w.kind != WaitKind::EndOfFrame && time_.frameCount < w.earliestFrame) continue;
        if (w.kind == WaitKind::GameTime && !(time_.time + kEpsilon >= w.wakeAt)) continue;
        if (w.kind == WaitKind::RealTime && !(time_.realtimeSinceStartup + kEpsilon >= w.wakeAt)) continue;
        due.push_back(t->id);
    }
    for (std::uint64_t id : due) {
        // Earlier resumes may have stopped this one; look it up again.
        auto it = routinesById_.find(id);
        if (it == routinesById_.end()) continue;
        RoutineTask* t = it->second;
        if (t->done || t->cancelled || t->running) continue;
        const RoutineWait& w = t->wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::NextFrame:
            case WaitKind::EndOfFrame:
            case WaitKind::GameTime:
            case WaitKind::RealTime: ready = true; break;
            case WaitKind::Until: ready = w.until && w.until(); break;
        }
        if (ready && !t->cancelled) ResumeTask(*t);
    }
    dueScratch_ = std::move(due);
    // Ended routines go; collected first and freed after, as freeing a frame may run code.
    std::vector<std::unique_ptr<RoutineTask>> ended;
    for (auto& slot : routines_) {
        RoutineTask* t = slot.get();
        if (!t || !(t->done || t->cancelled) || t->running) continue;
        routinesById_.erase(t->id);
        if (auto o = routinesByOwner_.find(t->ownerKey); o != routinesByOwner_.end()) {
            std::erase(o->second, t);
            if (o->second.empty()) routinesByOwner_.erase(o);
        }
        ended.push_back(std::move(slot));
        ++emptyRoutineSlots_;
    }
    if (emptyRoutineSlots_) CompactRoutines();
}

namespace detail {
void SetWait(Coroutine::Handle h, RoutineWait wait) {
    RoutineTask* task = h.promise().task;
    // A coroutine that was not started through StartRoutine, directly or by a parent, has no task
    // to hold the wait.
    if (!task) return;
    wait.earliestFrame = Engine::Current().time().frameCount + 1;
    task->wait = std::move(wait);
}
}  // namespace detail

// When a nested coroutine ends, current goes back to the parent before control transfers to it, so
// a later resume enters the right frame. The outermost one marks the task done and returns control
// to ResumeTask.
std::coroutine_handle<> Coroutine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.task) p.task->current = p.parent;
        return p.parent;
    }
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

// Rethrows only to learn the type and log it. The exception stops here, so an awaiting parent
// continues as if the nested routine had ended normally.
void Coroutine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("Routine ended by an unknown exception");
    }
}

// Links the nested routine to its caller and to the same task, then returns its handle so that it
// starts immediately, without waiting for a frame.
std::coroutine_handle<> Coroutine::await_suspend(Handle caller) noexcept {
    promise_type& child = h_.promise();
    child.parent = caller;
    child.task = caller.promise().task;
    if (child.task) child.task->current = h_;
    return h_;
}

void WaitForSeconds::await_suspend(Coroutine::Handle h) const {
    // An absolute time on the scaled clock, so the wait stands still while timeScale is 0.
    detail::SetWait(h, {.kind = WaitKind::GameTime, .wakeAt = Time::timeAsDouble() + seconds});
}
void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) const {
    // Uses the unscaled clock, which Tick advances by the full dt regardless of timeScale or the
    // clamp.
    detail::SetWait(h, {.kind = WaitKind::RealTime, .wakeAt = double(Time::realtimeSinceStartup()) + seconds});
}
void NextFrame::await_suspend(Coroutine::Handle h) const { detail::SetWait(h, {.kind = WaitKind::NextFrame}); }
void EndOfFrame::await_suspend(Coroutine::Handle h) const { detail::SetWait(h, {.kind = WaitKind::EndOfFrame}); }
void WaitUntil::await_suspend(Coroutine::Handle h) const { detail::SetWait(h, {.kind = WaitKind::Until, .until = pred}); }
void WaitWhile::await_suspend(Coroutine::Handle h) const {
    // A copy, so the stored lambda does not depend on this awaiter staying alive.
    auto p = pred;
    detail::SetWait(h, {.kind = WaitKind::Until, .until = [p] { return !p(); }});
}

// Static helpers ------------------------------------------------------------------------------

float Time::deltaTime() { return Engine::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
// Narrowed to float, which grows coarser as time adds up; timeAsDouble keeps the precision that
// WaitForSeconds relies on.
float Time::time() { return float(Engine::Current().time().time); }
double Time::timeAsDouble() { return Engine::Current().time().time; }
float Time::unscaledTime() { return float(Engine::Current().time().unscaledTime); }
float Time::realtimeSinceStartup() { return float(Engine::Current().time().realtimeSinceStartup); }
float Time::timeScale() { return Engine::Current().time().timeScale; }
// Negative scales become 0, so game time can pause but not run backwards.
void Time::SetTimeScale(float scale) { Engine::Current().time_.timeScale = std::max(0.0f, scale); }
float Time::maximumDeltaTime() { return Engine::Current().time().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { Engine::Current().time_.maximumDeltaTime = std::max(0.0f, seconds); }
std::int64_t Time::frameCount() { return Engine::Current().time().frameCount; }

// These free functions act on the current engine, so one must exist; Current asserts it.
GameObject* Instantiate(const GameObject& original, Transform* parent) { return Engine::Current().Instantiate(original, parent); }
void Destroy(Object* object) { Engine::Current().Destroy(object); }
void DestroyImmediate(Object* object) { Engine::Current().DestroyImmediate(object); }
void DontDestroyOnLoad(GameObject* go) { Engine::Current().DontDestroyOnLoad(go); }

}  // namespace engine

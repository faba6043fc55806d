// The object model's rules: hook order, activation, destruction, Ref, Instantiate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

namespace {

// Logs the hooks of Recorder components as label and hook name, and compares the log with the
// order the object model must keep. A test loads a small scene or builds objects by hand, acts on
// them, ticks where a frame is needed and reads the log with Take. Take also empties the log, so a
// bare call throws away what the set-up caused. The log is shared by the tests, and the fixture
// clears it before each one.
std::vector<std::string> g_calls;

// The label is read when a hook runs. A component added by AddComponent wakes before its label can
// be set and so logs ".Awake", while one from a scene document has its label by then.
struct Recorder : Behaviour {
    std::string label;
    Ref<GameObject> friendObject;
    Ref<Recorder> partner;
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override { g_calls.push_back(label + ".Update"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

// A vector that has been moved from is valid but its contents are unspecified, so the clear makes
// sure the next calls start a new list.
std::vector<std::string> Take() {
    auto out = std::move(g_calls);
    g_calls.clear();
    return out;
}

using Calls = std::vector<std::string>;

// A refers to an object listed after it and BC refers back to A, so references can be resolved
// only once the whole tree exists. Child is inactive and therefore logs nothing until a test
// switches it on.
const char* kScene = R"({
  "name": "Hooks",
  "objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "A", "friendObject": "@B/Child"}],
     "children": [{"name": "A1", "components": [{"type": "Recorder", "label": "A1"}]}]},
    {"name": "B", "children": [
        {"name": "Child", "active": false, "components": [{"type": "Recorder", "label": "BC", "partner": "@A"}]}]}
  ]
})";

}  // namespace

// The field names are the keys used in scene documents, where a reference is written as @ and the
// path from the root.
IDLEPARK_REGISTER_COMPONENT(Recorder, Behaviour) {
    t.Field("label", &Recorder::label);
    t.Field("friendObject", &Recorder::friendObject);
    t.Field("partner", &Recorder::partner);
}

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    // Each root is handed over to the engine, and the hooks of active objects have run by the time
    // this returns. If the text does not parse, nothing is added.
    bool Load(const char* text) {
        auto scene = SceneLoader::ParseSceneDocument(text, "test.json");
        if (!scene) return false;
        for (auto& r : scene->roots) engine.AddRoot(std::move(r));
        return true;
    }
    Engine engine;
};

TEST_F(ObjectModel, SceneLoadRunsAwakeAndEnableThenStartBeforeFirstUpdate) {
    ASSERT_TRUE(Load(kScene));
    // Each object gets Awake and OnEnable together, parent before child; the scene does not run
    // every Awake first.
    EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable"}));
    engine.Tick(0.016f);
    EXPECT_EQ(Take(), (Calls{"A.Start", "A1.Start", "A.Update", "A1.Update"}));
    engine.Tick(0.016f);
    EXPECT_EQ(Take(), (Calls{"A.Update", "A1.Update"}));
}

TEST_F(ObjectModel, InactiveObjectWakesOnFirstActivationAndStartsNextTick) {
    ASSERT_TRUE(Load(kScene));
    engine.Tick(0.016f);
    Take();
    GameObject* child = engine.activeScene().Find("B/Child");
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->GetComponent<Recorder>()->awoken());
    child->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"BC.Awake", "BC.OnEnable"}));
    child->SetActive(false);
    child->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"BC.OnDisable", "BC.OnEnable"}));  // Awake only once
    engine.Tick(0.016f);
    // The newly woken component starts before the older ones update, and then its own Update takes
    // its place in hierarchy order.
    EXPECT_EQ(Take(), (Calls{"BC.Start", "A.Update", "A1.Update", "BC.Update"}));
}

TEST_F(ObjectModel, SwitchingAParentOffDisablesTheSubtreeAndDisabledBehaviourSkipsUpdate) {
    ASSERT_TRUE(Load(kScene));
    engine.Tick(0.016f);
    Take();
    GameObject* a = engine.activeScene().Find("A");
    a->SetActive(false);
    EXPECT_EQ(Take(), (Calls{"A.OnDisable", "A1.OnDisable"}));
    // The child was never switched off itself; it counts as inactive because its parent is.
    EXPECT_FALSE(a->transform()->GetChild(0)->gameObject()->activeInHierarchy());
    a->SetActive(true);
    Take();
    // This disables one component and not the object, so the child below stays active and goes on
    // updating.
    a->GetComponent<Recorder>()->SetEnabled(false);
    EXPECT_EQ(Take(), (Calls{"A.OnDisable"}));
    engine.Tick(0.016f);
    EXPECT_EQ(Take(), (Calls{"A1.Update"}));
}

TEST_F(ObjectModel, CopyWakesInsideInstantiateAndStartsOnTheNextTick) {
    ASSERT_TRUE(Load(kScene));
    engine.Tick(0.016f);
    Take();
    GameObject* a = engine.activeScene().Find("A");
    GameObject* copy = Instantiate(*a);
    EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable"}));
    ASSERT_NE(copy, a);
    engine.Tick(0.016f);
    // The copy carries the same labels, so the names appear twice: it starts in this tick, and its
    // updates come after the original's because it was added later.
    EXPECT_EQ(Take(), (Calls{"A.Start", "A1.Start", "A.Update", "A1.Update", "A.Update", "A1.Update"}));
}

TEST_F(ObjectModel, CopyReferencesInsideTheTreePointIntoTheCopyAndOutsideKeepTheirTarget) {
    // R points out of the tree and to its child; K points to its parent's component and to its own
    // object. The copy must redirect the last three and leave the first alone.
    const char* text = R"({"objects": [
      {"name": "Target"},
      {"name": "Root", "components": [{"type": "Recorder", "label": "R", "friendObject": "@Target", "partner": "@Root/Kid"}],
       "children": [{"name": "Kid", "components": [{"type": "Recorder", "label": "K", "partner": "@Root", "friendObject": "@Root/Kid"}]}]}
    ]})";
    ASSERT_TRUE(Load(text));
    GameObject* target = engine.activeScene().Find("Target");
    GameObject* root = engine.activeScene().Find("Root");
    GameObject* copy = Instantiate(*root);
    auto* r = copy->GetComponent<Recorder>();
    auto* k = copy->transform()->GetChild(0)->GetComponent<Recorder>();
    EXPECT_EQ(r->friendObject.Get(), target);                 // outside: same target
    EXPECT_EQ(r->partner.Get(), k);                           // inside: the copy's child
    EXPECT_EQ(k->partner.Get(), r);
    EXPECT_EQ(k->friendObject.Get(), k->gameObject());
    EXPECT_EQ(r->label, "R");
    // The original is untouched.
    EXPECT_EQ(root->GetComponent<Recorder>()->partner.Get(), root->transform()->GetChild(0)->GetComponent<Recorder>());
}

TEST_F(ObjectModel, DestroyIsDeferredToTheEndOfTheFrameAndRefsReadEmptyAfter) {
    ASSERT_TRUE(Load(kScene));
    engine.Tick(0.016f);
    Take();
    GameObject* a = engine.activeScene().Find("A");
    // A Ref notices when its target goes, whereas the plain pointer a must not be used after the
    // tick below.
    Ref<GameObject> ref(a);
    Ref<Recorder> child(a->transform()->GetChild(0)->GetComponent<Recorder>());
    Destroy(a);
    EXPECT_TRUE(ref);  // still there until the frame ends
    engine.Tick(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child);
    EXPECT_EQ(ref, nullptr);
    // Objects marked for removal still update in that frame. OnDisable then runs through the whole
    // subtree before the first OnDestroy.
    EXPECT_EQ(Take(), (Calls{"A.Update", "A1.Update", "A.OnDisable", "A1.OnDisable", "A.OnDestroy", "A1.OnDestroy"}));
    EXPECT_EQ(engine.activeScene().Find("A"), nullptr);
}

TEST_F(ObjectModel, DestroyImmediateAndComponentDestroy) {
    GameObject* go = GameObject::Create("X");
    auto* rec = go->AddComponent<Recorder>();
    rec->label = "X";
    Take();
    Ref<Recorder> r(rec);
    // Just the component goes, at once and without a tick; its object stays until it is destroyed
    // below.
    DestroyImmediate(rec);
    EXPECT_FALSE(r);
    EXPECT_EQ(Take(), (Calls{"X.OnDisable", "X.OnDestroy"}));
    Ref<GameObject> g(go);
    DestroyImmediate(go);
    EXPECT_FALSE(g);
}

TEST_F(ObjectModel, InactiveAtLoadNeverAwakeIsNeverDestroyedWithHooks) {
    ASSERT_TRUE(Load(kScene));
    GameObject* child = engine.activeScene().Find("B/Child");
    Take();
    Destroy(child->parentObject());
    engine.Tick(0.016f);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // call begins with "BC.". A component that never woke gets neither OnDisable nor OnDestroy,
    // even when its parent is destroyed.
    for (const auto& c : Take()) EXPECT_EQ(c.rfind("BC.", 0), std::string::npos) << c;
}

TEST_F(ObjectModel, FindObjectOfTypeSeesOnlyActiveObjectsUnlessAsked) {
    ASSERT_TRUE(Load(kScene));
    // The two are A and A1; passing true also brings in the component on the inactive Child.
    auto all = FindObjectsOfType<Recorder>();
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 3u);
    // Switching A off takes A1 with it and Child is inactive from the start, so no active Recorder
    // is left to find.
    engine.activeScene().Find("A")->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(ObjectModel, ObjectsMarkedToSurviveKeepThroughASceneReset) {
    GameObject* keep = GameObject::Create("Keep");
    keep->AddComponent<Recorder>()->label = "Keep";
    GameObject* lose = GameObject::Create("Lose");
    lose->AddComponent<Recorder>()->label = "Lose";
    DontDestroyOnLoad(keep);
    Ref<GameObject> k(keep), l(lose);
    Take();
    // The reset removes objects before it returns, with no tick needed, and the object that
    // survives gets no hooks at all.
    engine.ResetScene("Next");
    EXPECT_TRUE(k);
    EXPECT_FALSE(l);
    EXPECT_EQ(Take(), (Calls{"Lose.OnDisable", "Lose.OnDestroy"}));
}

TEST_F(ObjectModel, TransformWorldAndLocalStayConsistentAcrossReparenting) {
    GameObject* p = GameObject::Create("P");
    p->transform()->localPosition = {10, 0, 0};
    p->transform()->localScale = {2, 2, 2};
    p->transform()->SetEulerAngles({0, 90, 0});
    GameObject* c = GameObject::Create("C");
    c->transform()->SetPosition({10, 0, 5});
    // Without a second argument the world position is kept. C lies 5 along z from P, which after
    // the turn of 90 degrees and the scale of 2 is a local position of (-2.5, 0, 0).
    c->transform()->SetParent(p->transform());
    EXPECT_NEAR(c->transform()->position().z, 5.0f, 1e-4f);
    EXPECT_NEAR(c->transform()->position().x, 10.0f, 1e-4f);
    EXPECT_EQ(p->transform()->Find("C"), c->transform());
    EXPECT_EQ(engine.activeScene().Find("P/C"), c);
    glm::vec3 fwd = p->transform()->forward();
    EXPECT_NEAR(fwd.x, 1.0f, 1e-4f);  // +z turned 90 degrees about y points to +x
    // A null parent makes C a root again, so it is found by its bare name and no longer as P/C.
    c->transform()->SetParent(nullptr, false);
    EXPECT_EQ(c->parentObject(), nullptr);
    EXPECT_EQ(engine.activeScene().Find("C"), c);
}

TEST_F(ObjectModel, SiblingOrderIsTheUpdateOrder) {
    GameObject* root = GameObject::Create("Root");
    for (const char* n : {"a", "b", "c"}) {
        GameObject* g = GameObject::Create(n, root->transform());
        g->AddComponent<Recorder>()->label = n;
    }
    // c moves from index 2 to 0 and pushes the others back, which gives c, a, b.
    root->transform()->GetChild(2)->SetSiblingIndex(0);
    Take();
    // The first tick also runs the Start hooks; its calls are thrown away so that the next one
    // shows updates alone.
    engine.Tick(0.016f);
    Take();
    engine.Tick(0.016f);
    EXPECT_EQ(Take(), (Calls{"c.Update", "a.Update", "b.Update"}));
}

namespace {
// In its first Update: adds a Recorder to another object and destroys a third at once.
struct Meddler : Behaviour {
    Ref<GameObject> addTo, kill;
    bool done = false;
    void Update() override {
        // Without this the next frame would add another Recorder and try to destroy an object that
        // is already gone.
        if (done) return;
        done = true;
        addTo->AddComponent<Recorder>()->label = "Added";
        DestroyImmediate(kill.Get());
    }
};
}  // namespace

TEST_F(ObjectModel, StructureChangesDuringUpdateApplyFromTheNextFrame) {
    // M is made before Victim, so its Update runs first. The other way round, Victim would still
    // update in the frame that removes it.
    GameObject* m = GameObject::Create("M");
    GameObject* target = GameObject::Create("Target");
    GameObject* victim = GameObject::Create("Victim");
    victim->AddComponent<Recorder>()->label = "Victim";
    auto* meddler = m->AddComponent<Meddler>();
    meddler->addTo = target;
    meddler->kill = victim;
    Take();
    engine.Tick(0.016f);
    // The victim went before its Update; the new Recorder woke at once (before its label was
    // set) and waits for its Start.
    EXPECT_EQ(Take(), (Calls{"Victim.Start", ".Awake", ".OnEnable", "Victim.OnDisable", "Victim.OnDestroy"}));
    engine.Tick(0.016f);
    EXPECT_EQ(Take(), (Calls{"Added.Start", "Added.Update"}));
}

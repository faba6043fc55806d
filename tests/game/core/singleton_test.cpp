// The two singleton bases: which instance stays registered, what a second one does, and the
// hidden object made when the scene holds none.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/DontMonoSingleton.h"
#include "core/MonoSingleton.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// Passing its own type to the base lets Instance() return a Manager* without a cast. The tests
// below need no more than the default field value, so what they observe comes from the base class.
struct Manager : MonoSingleton<Manager> {
    int setting = 7;  // a value the scene would normally set
};

// Asks for Manager from its own creation step, as managers do with one another.
struct EarlyCaller : Behaviour {
    // A Ref rather than a raw pointer, so it can be tested after the object it points to has been
    // destroyed.
    Ref<Manager> seen;
    void Awake() override { seen = Manager::Instance(); }
};

struct Keeper : DontMonoSingleton<Keeper> {};

// A detached object carrying `C`; nothing runs until it joins the scene.
template <class C>
std::unique_ptr<GameObject> Detached(const std::string& name, C** out = nullptr) {
    auto go = MakeDetachedObject(name, false);
    auto c = std::make_unique<C>();
    // The address is taken before the move, because `c` is null afterwards. It stays valid, since
    // moving a unique_ptr hands over ownership and leaves the component where it is.
    if (out) *out = c.get();
    go->AddComponentInstance(std::move(c));
    return go;
}

}  // namespace

TEST(MonoSingletonTest, TheFirstRegisteredStaysAndALaterOneIsDestroyedAtTheEndOfTheFrame) {
    Engine e;
    Manager* first = GameObject::Create("First")->AddComponent<Manager>();
    // Held through a Ref because this object dies during the test and is asked about afterwards; a
    // raw pointer would dangle by then.
    Ref<GameObject> second = GameObject::Create("Second");
    second->AddComponent<Manager>();

    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_TRUE(second) << "the duplicate goes at the end of the frame, not at once";
    e.Tick(0.016f);
    EXPECT_FALSE(second);
    EXPECT_EQ(Manager::Instance(), first);
}

TEST(MonoSingletonTest, AnInstanceFoundBeforeItsOwnCreationStepStaysRegistered) {
    Engine e;
    // EarlyCaller wakes first and finds the Manager that has not woken yet.
    auto root = MakeDetachedObject("Root", false);
    // The order of the two children is the point of the test. With the Manager appended first it
    // would already be awake when the caller asks, and the early lookup would not be exercised.
    root->AppendChildDetached(Detached<EarlyCaller>("Caller"));
    Manager* manager = nullptr;
    root->AppendChildDetached(Detached<Manager>("Manager", &manager));
    // Joining the scene is what starts the creation steps, so both children wake inside this call
    // and the caller's field is filled when it returns.
    e.AddRoot(std::move(root));

    ASSERT_NE(manager, nullptr);
    EarlyCaller* caller = FindObjectOfType<EarlyCaller>();
    EXPECT_EQ(caller->seen.Get(), manager);
    EXPECT_TRUE(manager->awoken());
    // A duplicate is removed at the end of a frame, so a Manager that mistook itself for one would
    // still be there without this tick.
    e.Tick(0.016f);
    EXPECT_NE(FindObjectOfType<Manager>(), nullptr) << "the found instance must not destroy itself";
    EXPECT_EQ(Manager::Instance(), manager);
}

TEST(MonoSingletonTest, WithNoneInTheSceneInstanceMakesOneHiddenObjectWithDefaults) {
    Engine e;
    Manager* made = Manager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->hideFlags, HideFlags_HideAndDontSave);
    EXPECT_EQ(made->gameObject()->name, "");
    EXPECT_EQ(made->setting, 7);
    EXPECT_TRUE(made->awoken());
    EXPECT_EQ(Manager::Instance(), made) << "a second call returns the same object";
    // Three things could have made a Manager by now: the two Instance() calls and a creation step.
    // A count of one shows that the first call alone did.
    EXPECT_EQ(FindObjectsOfType<Manager>().size(), 1u);
}

TEST(MonoSingletonTest, ADestroyedInstanceReadsEmptyAndTheNextLookupFindsAnother) {
    Engine e;
    Ref<Manager> first = GameObject::Create("First")->AddComponent<Manager>();
    ASSERT_EQ(Manager::Instance(), first.Get());
    Destroy(first->gameObject());
    e.Tick(0.016f);
    ASSERT_FALSE(first);

    Manager* next = Manager::Instance();
    ASSERT_NE(next, nullptr);
    // Compared through Refs because raw addresses prove little here: a new object may be allocated
    // where the destroyed one was.
    EXPECT_NE(Ref<Manager>(next), first);
    EXPECT_EQ(next->gameObject()->hideFlags, HideFlags_HideAndDontSave);
}

TEST(MonoSingletonTest, AnInstanceFromAnEarlierEngineIsNotReused) {
    // Declared outside the block so that it outlives the first engine and can show that its target
    // went with it.
    Ref<Manager> old;
    {
        Engine e;
        old = Manager::Instance();
        ASSERT_TRUE(old);
    }
    EXPECT_FALSE(old);
    Engine e;
    Manager* fresh = Manager::Instance();
    ASSERT_NE(fresh, nullptr);
    // A pointer left over from the first engine could also be non-null, so the test asks whether
    // the object is live in the present one.
    EXPECT_TRUE(fresh->gameObject()->isLive());
}

TEST(DontMonoSingletonTest, TheRegisteredRootSurvivesASceneChangeAndASecondIsDestroyedAtOnce) {
    Engine e;
    Keeper* keeper = GameObject::Create("Keeper")->AddComponent<Keeper>();
    EXPECT_EQ(keeper->gameObject()->scene(), &e.persistentScene());

    Ref<GameObject> second = GameObject::Create("Second");
    // No tick follows before the check, which sets this base apart from MonoSingleton, where the
    // duplicate lasts until the frame ends.
    second->AddComponent<Keeper>();
    EXPECT_FALSE(second) << "a second persistent singleton is destroyed immediately";

    // Replaces the active scene. The keeper stays because AddComponent had already moved its
    // object to the persistent scene.
    e.ResetScene("Next");
    EXPECT_EQ(Keeper::Instance(), keeper);
    EXPECT_TRUE(keeper->gameObject()->isLive());
}

TEST(DontMonoSingletonTest, AChildIsRegisteredButNotMovedOutOfItsScene) {
    Engine e;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->transform());
    // Being registered and being made persistent are separate here. Moving a child would tear it
    // from its parent, so it keeps both its parent and its scene, and would not outlive that
    // scene.
    Keeper* keeper = child->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), keeper);
    EXPECT_EQ(child->scene(), &e.activeScene());
    EXPECT_EQ(child->parentObject(), parent);
}

TEST(DontMonoSingletonTest, WithNoneInTheSceneInstanceMakesAHiddenPersistentObject) {
    Engine e;
    Keeper* made = Keeper::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->hideFlags, HideFlags_HideAndDontSave);
    // The object made on demand has no parent, so it is moved like any other root.
    EXPECT_EQ(made->gameObject()->scene(), &e.persistentScene());
    EXPECT_EQ(Keeper::Instance(), made);
}

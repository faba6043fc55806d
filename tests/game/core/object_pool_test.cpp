// The object pool: copies made in advance, lending first in first out, growing when empty,
// taking copies back, and the log lines of the error paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/ActorPool.h"
#include "core/EffectPool.h"
#include "core/IconPool.h"
#include "core/TextPool.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"

using namespace engine;

namespace {

// A snapshot of the scene's copies under one key, split by whether they are active. It is read
// from the scene and not from the pool's own lists, so it also shows copies the pool has lost
// track of.
struct Census {
    int idle = 0;     // inactive copies at the top of the scene
    int onLoan = 0;   // active ones
    int total() const { return idle + onLoan; }
};

class Pool : public ::testing::Test {
protected:
    // A template object named `name`, carrying the pool's element class unless told otherwise.
    GameObject* Template(const std::string& name, bool withElement = true) {
        // A detached object is not among the scene's roots, so templates do not show up in Count,
        // which would otherwise be one too high for each key.
        auto go = MakeDetachedObject(name, false);
        if (withElement) go->AddComponentInstance(std::make_unique<ActorIcon>());
        templates.push_back(std::move(go));
        return templates.back().get();
    }
    // An icon pool whose creation step runs with `infos`, as a scene would set them.
    IconPool* MakePool(std::vector<ObjectInfo> infos, const std::string& name = "IconPool") {
        GameObject* go = GameObject::Create(name);
        // The object is switched off before the component is added, so the pool's creation step
        // waits until SetActive(true). By then _modelInfos is filled; on an active object the step
        // would run with an empty list and make no copies.
        go->SetActive(false);
        auto* pool = go->AddComponent<IconPool>();
        pool->_modelInfos = std::move(infos);
        go->SetActive(true);
        return pool;
    }
    Census Count(const std::string& key) {
        Census c;
        // Looks at root objects alone, so a copy left under some parent is not counted. The exact
        // counts in the tests therefore also prove that copies sit at the top of the scene.
        for (const auto& root : engine.activeScene().roots())
            if (root->name == key) (root->activeSelf() ? c.onLoan : c.idle)++;
        return c;
    }

    Engine engine;
    // Owns the templates for the whole test, because pools are handed plain pointers to them.
    // Growing the vector moves the unique_ptrs but not the objects, so pointers given out earlier
    // stay valid.
    std::vector<std::unique_ptr<GameObject>> templates;
};

}  // namespace

TEST_F(Pool, CreationMakesTheIdleCopiesOfEveryTemplateNamedByTheirKey) {
    IconPool* pool = MakePool({{Template("Icon"), 2}, {Template("Heart"), 1}, {Template("Empty"), 0}});
    EXPECT_EQ(IconPool::Instance(), pool);
    EXPECT_EQ(Count("Icon").idle, 2);
    EXPECT_EQ(Count("Heart").idle, 1);
    EXPECT_EQ(Count("Icon").onLoan + Count("Heart").onLoan, 0);

    ActorIcon* lent = pool->RentalObject("Empty");  // no stock: made on demand
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(lent->gameObject()->name, "Empty");
    EXPECT_TRUE(lent->gameObject()->activeSelf());
    EXPECT_EQ(lent->gameObject()->parentObject(), nullptr);
}

TEST_F(Pool, LendingBeyondTheStockGrowsByOneCopyPerLoanAndAllComeBackToTheOneQueue) {
    IconPool* pool = MakePool({{Template("Icon"), 1}});
    std::vector<Ref<ActorIcon>> lent;
    // The stock is one, so the first loan empties the queue and the next two each make a new copy.
    for (int i = 0; i < 3; ++i) lent.emplace_back(pool->RentalObject("Icon"));
    EXPECT_NE(lent[0], lent[1]);
    EXPECT_NE(lent[1], lent[2]);
    EXPECT_EQ(Count("Icon").onLoan, 3);

    for (auto& r : lent) pool->ReturnObject(r.Get());
    EXPECT_EQ(Count("Icon").idle, 3);

    // Lent again in the order they came back; no fourth copy is made.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pool->RentalObject("Icon"), lent[size_t(i)].Get()) << i;
    EXPECT_EQ(Count("Icon").total(), 3);
}

TEST_F(Pool, AReturnedCopyGoesToTheBackOfItsQueue) {
    IconPool* pool = MakePool({{Template("Icon"), 1}, {Template("Coin"), 2}});
    ActorIcon* a = pool->RentalObject("Icon");
    pool->ReturnObject(a);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(pool->RentalObject("Icon"), a) << "the only idle copy is the one just returned";

    // With copies c1 and c2 the queue goes [c1, c2], then [c2] after the loan, then [c2, c1] after
    // the return. The next loan is c2 and the one after it c1.
    ActorIcon* first = pool->RentalObject("Coin");
    pool->ReturnObject(first);
    ActorIcon* second = pool->RentalObject("Coin");
    EXPECT_NE(second, first) << "first in, first out: the other idle copy comes before the returned one";
    EXPECT_EQ(pool->RentalObject("Coin"), first);
}

TEST_F(Pool, ReturningAnIdleCopyAgainChangesNothingAndLogsNothing) {
    IconPool* pool = MakePool({{Template("Icon"), 1}});
    ActorIcon* a = pool->RentalObject("Icon");
    pool->ReturnObject(a);
    LogCapture log;
    pool->ReturnObject(a);
    // A tick gives any destruction put off to the end of the frame its chance to happen, so the
    // count below would show a copy wrongly thrown away.
    engine.Tick(0.016f);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(Count("Icon").idle, 1);
    EXPECT_EQ(pool->RentalObject("Icon"), a);
    // Had the second return queued the copy again, this loan would hand out the same object while
    // it is already lent.
    EXPECT_NE(pool->RentalObject("Icon"), a) << "it was queued once, not twice";
}

TEST_F(Pool, TwoTemplatesOfOneNameLogOnceAndOnlyTheFirstCountIsMade) {
    LogCapture log;
    // The second entry is dropped whole: its 5 neither replaces the first count nor adds to it, so
    // two copies exist and not seven.
    MakePool({{Template("Icon"), 2}, {Template("Icon"), 5}});
    EXPECT_EQ(log.Count(LogLevel::Error, "Icon is already in originals."), 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(Count("Icon").idle, 2);
}

TEST_F(Pool, UnknownKeysLogTheirErrorAndGiveNothing) {
    IconPool* pool = MakePool({{Template("Icon"), 1}});
    LogCapture log;
    EXPECT_EQ(pool->RentalObject("Nope"), nullptr);
    EXPECT_EQ(pool->Peek("Nope"), nullptr);
    EXPECT_EQ(pool->CreateElement("Nope"), nullptr);
    // RentalObject and Peek each log this line, which makes two; CreateElement has its own
    // wording, checked next.
    EXPECT_EQ(log.Count(LogLevel::Error, "Nope is not existing."), 2);
    EXPECT_EQ(log.Count(LogLevel::Error, "Nope is invalid model."), 1);
    EXPECT_EQ(Count("Nope").total(), 0);
}

TEST_F(Pool, AReturnedObjectWhoseNameIsNoKeyIsDestroyedAtOnce) {
    IconPool* pool = MakePool({{Template("Icon"), 1}});
    Ref<GameObject> stray = GameObject::Create("Stray");
    LogCapture log;
    pool->ReturnObject(stray->AddComponent<ActorIcon>());
    EXPECT_EQ(log.Count(LogLevel::Error, "Stray is not existing."), 1);
    // The Ref turns false once its object is gone. No tick has run, so the destruction cannot have
    // waited for the end of the frame.
    EXPECT_FALSE(stray);
}

TEST_F(Pool, AForeignObjectWithAKnownNameIsLoggedAsInformationAndDestroyedAtTheEndOfTheFrame) {
    IconPool* pool = MakePool({{Template("Icon"), 1}});
    Ref<GameObject> foreign = GameObject::Create("Icon");
    LogCapture log;
    pool->ReturnObject(foreign->AddComponent<ActorIcon>());
    EXPECT_EQ(log.Count(LogLevel::Info, "The game object is not managed by ObjectPool. name : Icon"), 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    ASSERT_TRUE(foreign);
    // A known name with an unknown object is handled more gently than an unknown name: it is
    // switched off now and still exists until the tick below.
    EXPECT_FALSE(foreign->activeSelf());
    engine.Tick(0.016f);
    EXPECT_FALSE(foreign);
    EXPECT_NE(pool->RentalObject("Icon"), nullptr) << "the pool's own copy is untouched";
}

TEST_F(Pool, PeekShowsTheNextLoanWithoutLendingIt) {
    IconPool* pool = MakePool({{Template("Icon"), 1}, {Template("Empty"), 0}});
    ActorIcon* next = pool->Peek("Icon");
    EXPECT_EQ(pool->Peek("Icon"), next);
    EXPECT_FALSE(next->gameObject()->activeSelf());
    EXPECT_EQ(pool->RentalObject("Icon"), next);

    // Peek on an empty queue makes the copy and leaves it queued, so the loan that follows takes
    // that same copy and the total stays at one.
    ActorIcon* made = pool->Peek("Empty");  // an empty queue gets one idle copy
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Count("Empty").idle, 1);
    EXPECT_EQ(pool->RentalObject("Empty"), made);
    EXPECT_EQ(Count("Empty").total(), 1);
}

TEST_F(Pool, ForceReturnAllTakesEveryLoanBackInLendingOrder) {
    IconPool* pool = MakePool({{Template("Icon"), 1}, {Template("Coin"), 1}});
    Ref<ActorIcon> a = pool->RentalObject("Icon");
    // The stock of one is already out, so b is an extra copy. It has to come back like the stocked
    // one, and behind a, since it was lent later.
    Ref<ActorIcon> b = pool->RentalObject("Icon");
    Ref<ActorIcon> c = pool->RentalObject("Coin");
    pool->ForceReturnAllObjects();
    EXPECT_EQ(Count("Icon").idle, 2);
    EXPECT_EQ(Count("Coin").idle, 1);
    EXPECT_EQ(pool->RentalObject("Icon"), a.Get());
    EXPECT_EQ(pool->RentalObject("Icon"), b.Get());
    EXPECT_EQ(pool->RentalObject("Coin"), c.Get());

    LogCapture log;
    pool->ReturnObject(a.Get());  // lent again above, so an ordinary return
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Pool, CopiesDestroyedBehindThePoolsBackAreSkipped) {
    IconPool* pool = MakePool({{Template("Icon"), 2}});
    Ref<ActorIcon> lent = pool->RentalObject("Icon");
    Ref<ActorIcon> idle = pool->Peek("Icon");
    // Both stocked copies are destroyed, one out on loan and one still queued, so the pool holds a
    // dead entry on each side. The next loan must pass over them and make a new copy, which is the
    // single one counted at the end.
    DestroyImmediate(lent->gameObject());
    DestroyImmediate(idle->gameObject());

    pool->ForceReturnAllObjects();
    ActorIcon* fresh = pool->RentalObject("Icon");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->gameObject()->activeSelf());
    EXPECT_EQ(Count("Icon").total(), 1);
}

TEST_F(Pool, ATemplateWithoutTheElementClassLendsNothing) {
    // The capture starts before MakePool because both errors are logged while the pool creates its
    // copies, not at the first loan.
    LogCapture log;
    IconPool* pool = MakePool({{Template("Bare", false), 1}, {nullptr, 1}});
    EXPECT_EQ(log.Count(LogLevel::Error, "Bare has no ActorIcon component."), 1);
    EXPECT_EQ(log.CountContaining(LogLevel::Error, "without a model"), 1);
    EXPECT_EQ(Count("Bare").total(), 0);
    EXPECT_EQ(pool->RentalObject("Bare"), nullptr);
    // Counted again after the failed loan, to show that it left no half-made object in the scene.
    EXPECT_EQ(Count("Bare").total(), 0);
}

TEST_F(Pool, ASecondPoolOfTheSameClassMakesNoCopiesAndGoesAtTheEndOfTheFrame) {
    IconPool* first = MakePool({{Template("Icon"), 1}});
    Ref<IconPool> second = MakePool({{Template("Icon"), 3}}, "IconPool2");
    // One copy and not four: the second pool has already given way at creation, although its
    // object lasts until the tick below.
    EXPECT_EQ(Count("Icon").total(), 1);
    engine.Tick(0.016f);
    EXPECT_FALSE(second);
    EXPECT_EQ(IconPool::Instance(), first);
}

TEST_F(Pool, WithNoPoolInTheSceneInstanceMakesAnEmptyOne) {
    // The pool made here has no templates, so it can be asked for anything but answers with null
    // and an error. A scene that needs effects must bring its own pool.
    ObjectPool<VfxEffect>* made = EffectPool::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->hideFlags, HideFlags_HideAndDontSave);
    EXPECT_TRUE(made->_modelInfos.empty());
    LogCapture log;
    EXPECT_EQ(made->RentalObject("Coin"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Coin is not existing."), 1);
}

// The pools as the scene sets them up: registered by name, templates by asset path.
TEST(PoolSetup, SceneDocumentsSetThePoolsTemplates) {
    Engine engine;
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    const auto dir = std::filesystem::temp_directory_path() / ("idlepark_pools_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    // The unnamed stream is closed at the end of the statement, so the file is complete before any
    // template is loaded from it.
    std::ofstream(dir / "templates" / "IMG_Gold.json") << R"({"name":"IMG_Gold","components":[{"type":"GetGoldText"}]})";
    std::ofstream(dir / "templates" / "Orca.json") << R"({"name":"Orca","components":[{"type":"Actor"}]})";
    // The root is shared by the whole process, so it is kept here and put back at the end for the
    // tests that follow.
    const auto previousRoot = Resources::Root();
    Resources::SetRoot(dir);

    auto scene = SceneLoader::ParseSceneDocument(R"({"objects":[{"name":"Pools","children":[
        {"name":"Text","components":[{"type":"TextPool","_modelInfos":[{"_model":"#templates/IMG_Gold","_poolCount":3}]}]},
        {"name":"Actors","components":[{"type":"ActorPool","_modelInfos":[{"_model":"#templates/Orca"}]}]}]}]})",
                                                 "Pools.json");
    ASSERT_TRUE(scene);
    // The roots must be in the engine before Instance is called; with no pool in the scene it
    // would make an empty one of its own. The check for the name "Text" below rules that out.
    for (auto& r : scene->roots) engine.AddRoot(std::move(r));

    GetGoldText* text = TextPool::Instance()->RentalObject("IMG_Gold");
    Actor* orca = ActorPool::Instance()->RentalObject("Orca");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(orca, nullptr);
    EXPECT_EQ(text->gameObject()->name, "IMG_Gold");
    EXPECT_EQ(TextPool::Instance()->gameObject()->name, "Text");
    int idleTexts = 0, orcas = 0;
    for (const auto& root : engine.activeScene().roots()) {
        // Three copies less the one on loan leaves two idle. Each comparison adds 0 or 1; the Orca
        // line ignores the active state, so its single copy counts although it is lent.
        idleTexts += root->name == "IMG_Gold" && !root->activeSelf();
        orcas += root->name == "Orca";
    }
    EXPECT_EQ(idleTexts, 2);
    EXPECT_EQ(orcas, 1) << "_poolCount defaults to 1";

    Resources::SetRoot(previousRoot);
    std::filesystem::remove_all(dir);
}

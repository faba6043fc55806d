// Scene helpers: path texts, finding children, attaching objects, component lookups.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "text/SceneAssist.h"

using engine::GameObject;
using engine::Transform;

namespace {

// Registered, so that copies of objects carry it.
struct SceneAssistMarker : engine::Behaviour {};
// Not attached to any object here; it serves as the type that a lookup must fail to find.
struct Other : engine::Behaviour {};
using Marker = SceneAssistMarker;

}  // namespace

IDLEPARK_REGISTER_COMPONENT(SceneAssistMarker, engine::Behaviour) {}

// ---- path texts ----

TEST(SceneAssistPaths, FileNameDirectoryAndExtension) {
    struct Case {
        const char* path;
        const char* name;         // GetFileName(path, false)
        const char* bareName;     // GetFileName(path, true)
        const char* ext;          // GetFileExt
        const char* directory;    // GetDirectory
    };
    // Both slashes separate, and the extension runs from the last dot of the file name alone. So
    // the dot in "a.b/c" does not count, "c.tar.gz" loses only ".gz", and ".hidden" is all
    // extension with an empty bare name. A path that ends in a separator has no file name, and
    // "/c.txt" yields an empty directory, not "/".
    const Case cases[] = {
        {"a/b/c.txt", "c.txt", "c", ".txt", "a/b"},
        {"c", "c", "c", "", ""},
        {"a.b/c", "c", "c", "", "a.b"},
        {"a/c.png", "c.png", "c", ".png", "a"},
        {"/c.txt", "c.txt", "c", ".txt", ""},
        {"a\\b\\c.tar.gz", "c.tar.gz", "c.tar", ".gz", "a\\b"},
        {"a/b\\c", "c", "c", "", "a/b"},
        {"a/b/", "", "", "", "a/b"},
        {"a/.hidden", ".hidden", "", ".hidden", "a"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // Adds the path to a failure message, since the checks below are the same lines for every
        // case.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SceneAssist::GetFileName(c.path, false), c.name);
        EXPECT_EQ(SceneAssist::GetFileName(c.path, true), c.bareName);
        EXPECT_EQ(SceneAssist::GetFileExt(c.path), std::optional<std::string>(c.ext));
        EXPECT_EQ(SceneAssist::GetDirectory(c.path), c.directory);
    }
    // An absent path stays absent, which callers can tell from the empty text of a path without
    // extension.
    EXPECT_EQ(SceneAssist::GetFileExt(std::nullopt), std::nullopt);
}

TEST(SceneAssistPaths, CombinePathPutsOneSeparatorBetween) {
    EXPECT_EQ(SceneAssist::CombinePath("a", "b"), "a/b");
    EXPECT_EQ(SceneAssist::CombinePath("a/", "b"), "a/b");
    // With one side empty the other comes back unchanged, so no separator is left dangling.
    EXPECT_EQ(SceneAssist::CombinePath("a", ""), "a");
    EXPECT_EQ(SceneAssist::CombinePath("", "b"), "b");
    EXPECT_EQ(SceneAssist::CombinePath("", ""), "");
    // Only the platform's separator counts as already there.
    EXPECT_EQ(SceneAssist::CombinePath("a\\", "b"), "a\\/b");
}

TEST(SceneAssistPaths, CombinePathNamesTheMissingArgument) {
    // Turns the exception into its text so that the argument name can be searched for. "no error"
    // contains neither name, so a call that does not throw fails the checks.
    auto message = [](std::optional<std::string_view> lh, std::optional<std::string_view> rh) -> std::string {
        try {
            SceneAssist::CombinePath(lh, rh);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_NE(message(std::nullopt, "b").find("lhPath"), std::string::npos);
    EXPECT_NE(message(std::nullopt, std::nullopt).find("lhPath"), std::string::npos) << "lhPath is checked first";
    EXPECT_NE(message("a", std::nullopt).find("rhPath"), std::string::npos);
}

// ---- scene ----

class SceneAssistScene : public ::testing::Test {
protected:
    // Root
    //   A          (Marker)
    //     X  "deep"
    //       Y
    //   B
    //     C
    //       X  "deeper"
    //   X  "child"
    SceneAssistScene() {
        // The order of creation is the sibling order: A, B, then X. The child X comes last on
        // purpose for the search tests, since a plain depth-first walk would meet the X under A
        // before it.
        root = GameObject::Create("Root");
        a = GameObject::Create("A", root->transform());
        a->AddComponent<Marker>();
        deepX = GameObject::Create("X", a->transform());
        y = GameObject::Create("Y", deepX->transform());
        b = GameObject::Create("B", root->transform());
        c = GameObject::Create("C", b->transform());
        deeperX = GameObject::Create("X", c->transform());
        childX = GameObject::Create("X", root->transform());
    }
    static Transform* T(GameObject* go) { return go->transform(); }

    // Members are built before the constructor body runs, so the engine is already there for the
    // first Create.
    engine::Engine engine;
    GameObject* root;
    GameObject* a;
    GameObject* deepX;
    GameObject* y;
    GameObject* b;
    GameObject* c;
    GameObject* deeperX;
    GameObject* childX;
};

TEST_F(SceneAssistScene, FindChildTransformAndEntityUseNamesAndPaths) {
    EXPECT_EQ(SceneAssist::FindChildTransform(T(root), "A"), T(a));
    // A slash steps down one level at a time, so each part must be a direct child of the one
    // before. The lookup does not search deeper by itself.
    EXPECT_EQ(SceneAssist::FindChildTransform(T(root), "A/X/Y"), T(y));
    EXPECT_EQ(SceneAssist::FindChildTransform(T(root), "Y"), nullptr) << "not a direct child";
    EXPECT_EQ(SceneAssist::FindChildTransform(T(root), "A/Z"), nullptr);
    EXPECT_EQ(SceneAssist::FindChildTransform(nullptr, "A"), nullptr);
    EXPECT_EQ(SceneAssist::FindChildEntity(T(root), "B/C"), c);
    EXPECT_EQ(SceneAssist::FindChildEntity(T(root), "D"), nullptr);
    EXPECT_EQ(SceneAssist::FindChildEntity(nullptr, "B"), nullptr);

    b->SetActive(false);
    EXPECT_EQ(SceneAssist::FindChildEntity(T(root), "B/C"), c) << "inactive objects are found too";
}

TEST_F(SceneAssistScene, FindChildDeepPrefersTheNearerLevel) {
    EXPECT_EQ(SceneAssist::FindChildDeep(T(root), "X"), T(childX)) << "a child beats a deeper X of an earlier branch";
    EXPECT_EQ(SceneAssist::FindChildDeep(T(root), "Y"), T(y)) << "a grandchild when no child matches";
    EXPECT_EQ(SceneAssist::FindChildDeep(T(b), "X"), T(deeperX));
    // The path has no match directly under Root, but it has one from B, whose child is C.
    EXPECT_EQ(SceneAssist::FindChildDeep(T(root), "C/X"), T(deeperX)) << "paths are tried at every level";

    // Takes the near match away, leaving the X under A and the one under B/C.
    childX->name = "Z";
    EXPECT_EQ(SceneAssist::FindChildDeep(T(root), "X"), T(deepX)) << "then the first branch in sibling order";
    EXPECT_EQ(SceneAssist::FindChildDeep(T(root), "Nowhere"), nullptr);
    EXPECT_EQ(SceneAssist::FindChildDeep(nullptr, "X"), nullptr);
}

TEST_F(SceneAssistScene, ChildAndComponentLookups) {
    EXPECT_EQ(SceneAssist::NextChildTransform(T(root)), T(a));
    // Y has no children, so there is no first one to return.
    EXPECT_EQ(SceneAssist::NextChildTransform(T(y)), nullptr);
    EXPECT_EQ(SceneAssist::NextChildTransform(nullptr), nullptr);

    Marker* marker = a->GetComponent<Marker>();
    EXPECT_EQ(SceneAssist::FindChildComponent<Marker>(T(root), "A"), marker);
    EXPECT_EQ(SceneAssist::FindChildComponent<Marker>(T(root), "B"), nullptr) << "child without the component";
    EXPECT_EQ(SceneAssist::FindChildComponent<Marker>(T(root), "Q"), nullptr) << "no such child";

    EXPECT_EQ(SceneAssist::GetComponent<Marker>(a), marker);
    // Given a component, the lookup goes to the object it sits on, so a marker finds itself.
    EXPECT_EQ(SceneAssist::GetComponent<Marker>(static_cast<const engine::Component*>(marker)), marker);
    EXPECT_EQ(SceneAssist::GetComponent<Other>(a), nullptr);
    // The cast chooses the overload; a bare nullptr would fit both pointer types.
    EXPECT_EQ(SceneAssist::GetComponent<Marker>(static_cast<const GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(SceneAssist::GetComponent<Marker>(static_cast<const engine::Component*>(nullptr)), nullptr);
}

TEST_F(SceneAssistScene, GetActiveNeedsAnEnabledBehaviourOnAnActiveBranch) {
    Marker* marker = a->GetComponent<Marker>();
    EXPECT_TRUE(SceneAssist::GetActive(marker));
    marker->SetEnabled(false);
    EXPECT_FALSE(SceneAssist::GetActive(marker));
    // Switched on again so that the next false can come only from the parent, not from the
    // marker's own flag.
    marker->SetEnabled(true);
    root->SetActive(false);
    EXPECT_FALSE(SceneAssist::GetActive(marker)) << "a parent switched off";
    EXPECT_FALSE(SceneAssist::GetActive(nullptr));
}

TEST_F(SceneAssistScene, AttachObjectResetsPlacementAndTakesTheParentsLayer) {
    // The values set from here on differ from what attaching must leave behind, so a step that was
    // skipped would show in the checks.
    root->layer = 5;
    GameObject* item = GameObject::Create("Item");
    item->layer = 2;
    item->transform()->localPosition = {1, 2, 3};
    item->transform()->SetLocalEulerAngles({0, 0, 30});
    item->transform()->localScale = {2, 2, 2};
    T(root)->localPosition = {10, 0, 0};

    // The last argument chooses between attaching the object itself (false) and a copy (true). The
    // returned pointer is the one that was attached.
    EXPECT_EQ(SceneAssist::AttachObject(T(root), item, false), item);
    EXPECT_EQ(T(item)->parent(), T(root));
    EXPECT_EQ(T(item)->localPosition, glm::vec3(0.0f));
    // The quaternion takes w first, so this is no rotation.
    EXPECT_EQ(T(item)->localRotation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(T(item)->localScale, glm::vec3(1.0f));
    // A local position of zero under a parent at x = 10 places the item at the parent, wherever it
    // was before.
    EXPECT_EQ(T(item)->position(), glm::vec3(10, 0, 0));
    EXPECT_EQ(item->layer, 5);
}

TEST_F(SceneAssistScene, AttachObjectWithAbsentSides) {
    GameObject* item = GameObject::Create("Item");
    item->transform()->localPosition = {1, 2, 3};
    // Without an object there is nothing to attach or copy, whatever the other arguments are.
    EXPECT_EQ(SceneAssist::AttachObject(nullptr, nullptr, true), nullptr);
    EXPECT_EQ(SceneAssist::AttachObject(T(root), nullptr, true), nullptr);
    // Without a parent the object comes back with its placement kept; the reset belongs to
    // attaching.
    EXPECT_EQ(SceneAssist::AttachObject(nullptr, item, false), item);
    EXPECT_EQ(T(item)->parent(), nullptr);
    EXPECT_EQ(T(item)->localPosition, glm::vec3(1, 2, 3)) << "left as it was";

    // A copy is still made when there is no parent, and it lives in the scene as a root object.
    GameObject* copy = SceneAssist::AttachObject(nullptr, item, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, item);
    EXPECT_TRUE(copy->isLive());
    EXPECT_EQ(T(copy)->parent(), nullptr);
}

TEST_F(SceneAssistScene, AttachObjectCopiesATemplateAndLeavesItWhole) {
    // A detached object is outside the scene and owned by this pointer, so the test can tell the
    // template from its live copy.
    std::unique_ptr<GameObject> tmpl = engine::MakeDetachedObject("Icon", false);
    tmpl->AddComponent<Marker>();
    tmpl->transform()->localPosition = {4, 5, 6};
    b->layer = 7;

    GameObject* copy = SceneAssist::AttachObject(T(b), tmpl.get(), true);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, tmpl.get());
    EXPECT_TRUE(copy->isLive());
    EXPECT_EQ(T(copy)->parent(), T(b));
    EXPECT_EQ(T(copy)->localPosition, glm::vec3(0.0f));
    EXPECT_EQ(copy->layer, 7);
    ASSERT_NE(copy->GetComponent<Marker>(), nullptr);
    // The copy's behaviours have been through Awake by the time the call returns, so the caller
    // can use them at once.
    EXPECT_TRUE(copy->GetComponent<Marker>()->awoken());
    EXPECT_EQ(tmpl->transform()->localPosition, glm::vec3(4, 5, 6)) << "the template is untouched";

    // Started after the copy was made, so the count below covers the refused call alone.
    engine::LogCapture log;
    // The template belongs to `tmpl`, so it is not placed in the scene. The call returns it with
    // no parent and logs one error.
    EXPECT_EQ(SceneAssist::AttachObject(T(b), tmpl.get(), false), tmpl.get()) << "a template is only attached as a copy";
    EXPECT_EQ(tmpl->transform()->parent(), nullptr);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST_F(SceneAssistScene, AttachObjectRefusesAParentInsideTheObject) {
    engine::LogCapture log;
    // Y lies under A, by way of X, so this would make A its own ancestor. The refusal returns the
    // object, keeps its old parent and logs one error.
    EXPECT_EQ(SceneAssist::AttachObject(T(y), a, false), a);
    EXPECT_EQ(T(a)->parent(), T(root));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

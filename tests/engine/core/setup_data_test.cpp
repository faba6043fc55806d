// Set-up documents: a bad file fails whole with one error naming file, object path and field.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TreeDump.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;

namespace {
// One field of each kind the loader is tested with: integer, float, string, vector, colour, list
// and reference. The initial values differ from those in the documents below, so a field that was
// not loaded shows up.
struct Tuned : Behaviour {
    int count = 0;
    float speed = 1;
    std::string label;
    glm::vec3 offset{0};
    Color tint;
    std::vector<int> steps;
    Ref<Transform> target;
};
}  // namespace

// These strings are the keys a document may use for the component. A key outside the list, such as
// "cuont" in the cases below, is reported as an unknown field.
IDLEPARK_REGISTER_COMPONENT(Tuned, Behaviour) {
    t.Field("count", &Tuned::count);
    t.Field("speed", &Tuned::speed);
    t.Field("label", &Tuned::label);
    t.Field("offset", &Tuned::offset);
    t.Field("tint", &Tuned::tint);
    t.Field("steps", &Tuned::steps);
    t.Field("target", &Tuned::target);
}

// One broken document and the full text of the error it must give. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct BadCase {
    const char* name;
    const char* doc;
    const char* message;
};

class SetupData : public ::testing::TestWithParam<BadCase> {
protected:
    Engine engine;
};

// The same message must arrive twice, in the log and in the returned result's error, and the log
// must hold just one error, so a failure may not set off follow-up errors.
TEST_P(SetupData, BrokenDocumentGivesOneClearError) {
    LogCapture log;
    auto scene = SceneLoader::ParseSceneDocument(GetParam().doc, "Broken.json");
    EXPECT_FALSE(scene);
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(log.Entries()[0].text, GetParam().message);
    EXPECT_EQ(scene.error, GetParam().message);
}

// Each message is built as file, object path, then component and field. The path runs from the
// root, so a fault in the child B of A reads "A/B". A fault on the object itself, such as
// hideFlags, has no component part.
INSTANTIATE_TEST_SUITE_P(Cases, SetupData, ::testing::Values(
    BadCase{"UnknownType", R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]}]})",
            "Broken.json: A/B: Nope: unknown component type"},
    BadCase{"UnknownField", R"({"objects":[{"name":"A","components":[{"type":"Tuned","cuont":1}]}]})",
            "Broken.json: A: Tuned.cuont: unknown field"},
    BadCase{"WrongValueType", R"({"objects":[{"name":"A","components":[{"type":"Tuned","count":"three"}]}]})",
            "Broken.json: A: Tuned.count: expected an integer, got a string"},
    BadCase{"BrokenReference", R"({"objects":[{"name":"A","components":[{"type":"Tuned","target":"@A/Missing"}]}]})",
            "Broken.json: A: Tuned.target: broken reference @A/Missing"},
    BadCase{"BadVector", R"({"objects":[{"name":"A","transform":{"position":[1,2]}}]})",
            "Broken.json: A: Transform.position: expected an array of 3 numbers, got an array"},
    BadCase{"BadHideFlags", R"({"objects":[{"name":"A","hideFlags":9}]})",
            "Broken.json: A: hideFlags: expected an integer 0..3"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parser's own text follows; check the line's start.
TEST(SetupDataText, InvalidJsonNamesTheFile) {
    Engine engine;
    LogCapture log;
    EXPECT_FALSE(SceneLoader::ParseSceneDocument("{\"objects\":[", "Broken.json"));
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
    // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
    // with".
    EXPECT_EQ(log.Entries()[0].text.rfind("Broken.json: not valid JSON", 0), 0u);
}

// Valid JSON holding what no field can take, and trees too deep to build, fail as a bad file does.
TEST(SetupDataText, ValuesBeyondAFieldsRangeAndDeepTreesFailWithOneLine) {
    Engine engine;
    std::string deep;
    // Each pass opens one object and its children array, and the later loop closes both, so the
    // text is valid JSON nested 20000 objects deep around an empty object. The failure must
    // therefore come from the depth limit and not from the syntax.
    for (int i = 0; i < 20000; ++i) deep += R"({"name":"N","children":[)";
    deep += "{}";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    // Only the start and one fragment of the message are compared, because the rest may hold
    // parser text or a very long object path.
    struct Case {
        std::string doc;
        const char* starts;  // the error line's start
        const char* names;   // and what it must name
    };
    // The numbers sit just outside or far outside what a field can hold. 4294967296 is 2 to the
    // power 32 and would become 0 if cut to 32 bits; -9223372036854775809 is one below the
    // smallest signed 64-bit value; 1e999 overflows a double, so the parser itself refuses it.
    const Case cases[] = {
        {R"({"objects":[{"name":"A","components":[{"type":"Tuned","count":1e30}]}]})", "Broken.json: A: Tuned.count", "count"},
        {R"({"objects":[{"name":"A","components":[{"type":"Tuned","count":-9223372036854775809}]}]})", "Broken.json: A: Tuned.count",
         "count"},
        {R"({"objects":[{"name":"A","layer":4294967296}]})", "Broken.json: A: layer", "layer"},
        {R"({"objects":[{"name":"A","hideFlags":18446744073709551615}]})", "Broken.json: A: hideFlags", "hideFlags"},
        {R"({"objects":[{"name":"A","components":[{"type":"Tuned","count":1e999}]}]})", "Broken.json: not valid JSON", "1e999"},
        {R"({"objects":[)" + deep + "]}", "Broken.json: N/N/N", "nested more than 256 levels deep"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the count of one error from including those of earlier
        // cases.
        LogCapture log;
        // The deep document has over 500000 characters, so failure messages print only its
        // beginning.
        EXPECT_FALSE(SceneLoader::ParseSceneDocument(c.doc, "Broken.json")) << c.doc.substr(0, 80);
        ASSERT_EQ(log.CountLevel(LogLevel::Error), 1) << c.doc.substr(0, 80);
        EXPECT_EQ(log.Entries()[0].text.rfind(c.starts, 0), 0u) << log.Entries()[0].text.substr(0, 200);
        EXPECT_NE(log.Entries()[0].text.find(c.names), std::string::npos) << log.Entries()[0].text.substr(0, 200);
    }
}

TEST(SetupDataText, FieldsLoadAndDumpRoundTrips) {
    Engine engine;
    auto scene = SceneLoader::ParseSceneDocument(R"({"objects":[{"name":"A","layer":3,"tag":"Player","hideFlags":2,
        "transform":{"position":[1,2,3],"rotation":[0,90,0]},
        "components":[{"type":"Tuned","count":4,"speed":2.5,"label":"hi","offset":[1,0,0],"tint":"#FF000080",
                       "steps":[1,2,3],"target":"@A/Kid"}],
        "children":[{"name":"Kid"}]}]})", "Good.json");
    ASSERT_TRUE(scene);
    // The scene owns its root objects. The raw pointers taken here are usable only while scene is
    // alive.
    GameObject* a = scene->roots[0].get();
    auto* t = a->GetComponent<Tuned>();
    EXPECT_EQ(t->count, 4);
    EXPECT_FLOAT_EQ(t->speed, 2.5f);
    EXPECT_EQ(t->label, "hi");
    EXPECT_EQ(t->steps, (std::vector<int>{1, 2, 3}));
    // The last two hex digits of the tint are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(t->tint.a, 128 / 255.0f, 1e-6f);
    // The component names A/Kid before the document has described that child, so references can be
    // resolved only once the tree has been built.
    EXPECT_EQ(t->target.Get(), a->transform()->GetChild(0));
    EXPECT_EQ(a->layer, 3);
    EXPECT_FLOAT_EQ(a->transform()->localPosition.y, 2.0f);
    EXPECT_EQ(a->tag, "Player");
    EXPECT_EQ(a->hideFlags, unsigned(HideFlags_DontSave));
    Json dump = DumpTree(*a);
    // A reference is dumped as its path and not as a pointer, which is what allows the dump to be
    // loaded again.
    EXPECT_EQ(dump["components"][0]["target"], "@A/Kid");
    EXPECT_EQ(dump["components"][0]["count"], 4);
    // What is written loads back as the same tree.
    auto again = SceneLoader::ParseSceneDocument(Json{{"objects", Json::array({dump})}}.dump(), "Again.json");
    ASSERT_TRUE(again) << again.error;
    // Comparing the two dumps covers everything the dump writes, including the reference, without
    // listing the fields again.
    EXPECT_EQ(DumpTree(*again->roots[0]), dump);
}

TEST(SetupDataText, NothingOfAFailedSceneLoadIsKept) {
    Engine engine;
    GameObject::Create("Existing");
    LogCapture log;
    // The failed load must leave the active scene as it was: the object made beforehand is still
    // found, and one error is logged.
    EXPECT_FALSE(engine.LoadScene("scenes/DoesNotExist"));
    EXPECT_NE(engine.activeScene().Find("Existing"), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST(SetupDataText, TemplateInstanceNodesAreCopiesWithOverridesAndReferencesResolveIntoThem) {
    Engine engine;
    // The process id keeps test processes running at the same time from sharing, or deleting, each
    // other's directory.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("idlepark_tpl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream(dir / "templates" / "Box.json")
            << R"({"name":"Box","components":[{"type":"Tuned","count":7,"target":"@Box/Lid"}],"children":[{"name":"Lid"}]})";
    }
    Resources::SetRoot(dir);
    auto scene = SceneLoader::ParseSceneDocument(R"({"objects":[
        {"name":"Crate","template":"#templates/Box","transform":{"position":[5,0,0]}},
        {"name":"User","components":[{"type":"Tuned","target":"@Crate/Lid"}]}]})", "Scene.json");
    // The root is put back and the directory deleted before the first ASSERT. A failing ASSERT
    // leaves the test at once, and later tests would then look for resources in the temporary
    // directory.
    Resources::SetRoot(IDLEPARK_TEST_ASSETS);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(scene);
    GameObject* crate = scene->roots[0].get();
    EXPECT_EQ(crate->name, "Crate");
    EXPECT_FLOAT_EQ(crate->transform()->localPosition.x, 5.0f);
    auto* tuned = crate->GetComponent<Tuned>();
    ASSERT_NE(tuned, nullptr);
    EXPECT_EQ(tuned->count, 7);
    // The template's own reference is written "@Box/Lid", yet the instance is named Crate. It must
    // still point to the Lid of this instance.
    EXPECT_EQ(tuned->target.Get(), crate->transform()->GetChild(0));  // into the copy, not the template
    // A reference from another object in the scene, "@Crate/Lid", finds the same copied child
    // through the instance's new name.
    EXPECT_EQ(scene->roots[1]->GetComponent<Tuned>()->target.Get(), crate->transform()->GetChild(0));
}

// The park's art: every picture is an SVG the renderer's rasteriser can read, and every model
// and world template loads and carries the nodes other code looks up by name.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/world/CameraView.h"
#include "engine/world/Light.h"
#include "engine/world/MeshRenderer.h"
#include "tests/support/XmlReader.h"

namespace fs = std::filesystem;

namespace {

using testsupport::XmlElement;
using testsupport::XmlReader;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error, so the caller's own checks have to notice it.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Elements the rasteriser draws, or carries quietly (containers, gradient parts).
const std::set<std::string>& DrawableElements() {
    // Built on the first call and shared afterwards. Names are matched exactly, capitals included,
    // so "lineargradient" would be refused.
    static const std::set<std::string> names{
        "svg", "g", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon",
        "defs", "linearGradient", "radialGradient", "stop", "title", "desc"};
    return names;
}

// Walks the whole tree, the root included. The set keeps a name once however often it occurs, so a
// picture with forty bad elements of one kind gives one failure and not forty.
void CollectElementNames(const XmlElement& e, std::set<std::string>& names) {
    names.insert(e.name);
    for (const auto& c : e.children) CollectElementNames(c, names);
}

fs::path AssetsRoot() { return fs::path(IDLEPARK_TEST_ASSETS); }

TEST(ArtAssets, XmlReaderTellsWellFormedFromBroken) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The first two rows are valid and cover the XML declaration, a comment and single quotes. The
    // others break one rule apiece, so a wrong answer points straight at the rule the reader
    // misses.
    const Case cases[] = {
        {R"(<?xml version="1.0"?><svg viewBox="0 0 1 1"><g><path d="M0 0"/></g></svg>)", true},
        {R"(<svg a="1"><!-- note --><rect x='1'/></svg>)", true},
        {R"(<svg><g></svg>)", false},                     // unclosed element
        {R"(<svg a="1" a="2"/>)", false},                 // attribute twice
        {R"(<svg a=1/>)", false},                         // unquoted value
        {R"(<svg title="a & b"/>)", false},               // bare ampersand
        {R"(<svg/><svg/>)", false},                       // two roots
    };
    for (const auto& c : cases) {
        XmlElement root;
        std::string error;
        EXPECT_EQ(XmlReader(c.text).Read(root, error), c.ok) << c.text << ": " << error;
    }
}

// Every picture: well-formed, an <svg> root with a viewBox of positive size, and only the
// elements the rasteriser draws (no text, filters, images or style sheets).
TEST(ArtAssets, EveryPictureIsAnSvgTheRasteriserReads) {
    const fs::path dir = AssetsRoot() / "pictures";
    // Checked first because directory_iterator throws on a missing directory, which would hide the
    // path that this message prints.
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".svg") continue;
        ++seen;
        const std::string name = entry.path().filename().string();
        XmlElement root;
        std::string error;
        const std::string text = ReadFile(entry.path());
        // A malformed picture ends the whole test, as there is no tree to inspect. The later
        // checks that use EXPECT carry on, so one run can list the faults of several pictures.
        ASSERT_TRUE(XmlReader(text).Read(root, error)) << name << ": " << error;
        EXPECT_EQ(root.name, "svg") << name;
        const std::string* viewBox = root.Attribute("viewBox");
        ASSERT_NE(viewBox, nullptr) << name << " has no viewBox";
        // The four numbers must be separated by white space. "0 0 64 64" reads fully, while
        // "0,0,64,64" gives x = 0 and then fails at the first comma, leaving the stream in the
        // failed state tested below.
        std::istringstream in(*viewBox);
        float x = 0, y = 0, w = 0, h = 0;
        in >> x >> y >> w >> h;
        EXPECT_FALSE(in.fail()) << name << ": viewBox \"" << *viewBox << "\"";
        EXPECT_GT(w, 0) << name;
        EXPECT_GT(h, 0) << name;
        std::set<std::string> names;
        CollectElementNames(root, names);
        for (const auto& n : names) EXPECT_TRUE(DrawableElements().count(n)) << name << " uses <" << n << ">";
        // Searches the raw text and not the parsed tree, so "style=" is also refused inside an XML
        // comment or at the end of a longer attribute name.
        EXPECT_EQ(text.find("style="), std::string::npos) << name << " uses a style attribute";
    }
    // An empty directory would pass the loop without checking anything; this makes it fail.
    EXPECT_GT(seen, 0);
}

TEST(ArtAssets, ThePicturesTheGameNamesExist) {
    std::vector<std::string> names{"coin", "heart", "jewel", "egg", "incubator", "btn_build", "btn_shop", "btn_spin",
                                   "btn_animals", "btn_settings", "close", "panel", "pill", "button", "gauge_bg",
                                   "gauge_fill", "badge", "title_logo", "penguin", "orca", "gift", "roulette_wheel",
                                   "roulette_pointer", "chest_common", "chest_reward", "chest_common_base",
                                   "chest_common_lid", "chest_reward_base", "chest_reward_lid", "chest_flash"};
    for (int s = 1; s <= 8; ++s) {
        names.push_back("stage" + std::to_string(s));
        names.push_back("ground" + std::to_string(s));
    }
    for (const auto& n : names) EXPECT_TRUE(fs::exists(AssetsRoot() / "pictures" / (n + ".svg"))) << n;
}

// ---------------------------------------------------------------- templates
class ArtTemplates : public ::testing::Test {
protected:
    // Unloading after the root is set drops whatever an earlier test had loaded, so templates are
    // read afresh from this root. TearDown does the same for the tests that follow.
    void SetUp() override {
        engine::Resources::SetRoot(IDLEPARK_TEST_ASSETS);
        engine::Resources::UnloadAll();
    }
    void TearDown() override { engine::Resources::UnloadAll(); }

    // Loads a template and expects no error line.
    engine::GameObject* Load(const std::string& path) {
        // The capture lives for this one call, so an error line counts against the template being
        // loaded and not against an earlier one. A failed load is recorded here and returned as
        // null; callers stop or skip without reporting it again.
        engine::LogCapture log;
        engine::GameObject* t = engine::Resources::LoadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << path;
        return t;
    }

    // Both a null root and a path that leads nowhere give null, so a lookup can be passed straight
    // to an EXPECT_NE. The path is relative to the root and uses slashes, as in "Views/View1".
    static engine::GameObject* Child(engine::GameObject* root, const std::string& path) {
        engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }

    // (stage, kind) of every row of the animal table.
    static std::vector<std::pair<int, int>> AnimalKinds() {
        std::vector<std::pair<int, int>> kinds;
        // A table that cannot be read becomes empty text and so an empty list, which the caller
        // must check for, or its loop would pass without testing an animal.
        auto text = engine::Resources::LoadText("LocalSpec/CharacterData");
        std::istringstream lines(text.value_or(""));
        std::string line;
        std::getline(lines, line);  // header: Index,Rno,ChaIdx,...
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            std::istringstream cells(line);
            std::string index, rno, chaIdx;
            // The first cell is read just to step past it: a row starting "7,2,3," gives the pair
            // (2, 3). A cell that does not start with a number makes std::stoi throw, which fails
            // the test.
            std::getline(cells, index, ',');
            std::getline(cells, rno, ',');
            std::getline(cells, chaIdx, ',');
            kinds.emplace_back(std::stoi(rno), std::stoi(chaIdx));
        }
        return kinds;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the engine exists
    // whenever resources are loaded or unloaded.
    engine::Engine engine;
};

// The animals, the eggs and the visitors: each loads under its own name, stands on drawn
// primitives, and has the animator states the creatures and the showcase shows play.
TEST_F(ArtTemplates, ModelsLoadWithTheirAnimatorStates) {
    const auto kinds = AnimalKinds();
    ASSERT_FALSE(kinds.empty());
    std::vector<std::pair<std::string, std::vector<std::string>>> models;
    // State names are looked up exactly as written here, "Mnuch" included, so a new spelling has
    // to change in the models and in this list together.
    const std::vector<std::string> animalStates{"Idle A", "Run", "Fear", "Fly", "Spin", "Swim", "Jump", "Mnuch"};
    for (auto [stage, kind] : kinds)
        models.push_back({"animals/Animal_" + std::to_string(stage) + "_" + std::to_string(kind), animalStates});
    // Egg files are numbered 0 to 7, unlike the habitats and stage pictures, which run from 1 to
    // 8.
    for (int s = 0; s < 8; ++s) models.push_back({"eggs/Egg_" + std::to_string(s), {"Idle A"}});
    models.push_back({"models/Penguin", animalStates});
    models.push_back({"models/Orca", {"Idle A", "Swim", "Jump"}});
    models.push_back({"models/Gift", {"Idle A"}});

    for (const auto& [path, states] : models) {
        engine::GameObject* t = Load("templates/" + path);
        if (!t) continue;
        // The expected name is the last part of the path: "eggs/Egg_3" must load an object called
        // "Egg_3".
        EXPECT_EQ(t->name, fs::path(path).filename().string()) << path;
        EXPECT_GE(t->GetComponentsInChildren<engine::MeshRenderer>(true).size(), 5u) << path;
        auto* animator = t->GetComponentInChildren<engine::Animator>(true);
        ASSERT_NE(animator, nullptr) << path;
        EXPECT_NE(animator->gameObject(), t) << path << ": the animator belongs on the \"Model\" child";
        for (const auto& s : states) EXPECT_TRUE(animator->HasState(s)) << path << " lacks \"" << s << "\"";
    }
}

// The park: the nodes the builders, the spawner, the egg stand and the main screen find by
// path, with the ground on layer 8 and walk points inside their habitat's fence.
TEST_F(ArtTemplates, ParkHasTheNodesTheGameLooksUp) {
    engine::GameObject* park = Load("templates/Park");
    ASSERT_NE(park, nullptr);
    EXPECT_EQ(park->name, "Park");

    engine::GameObject* ground = Child(park, "Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->layer, 8);
    EXPECT_NE(ground->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_NE(Child(park, "EggStand"), nullptr);
    EXPECT_NE(park->GetComponentInChildren<engine::Light>(true), nullptr);

    for (int s = 1; s <= 8; ++s) {
        const std::string stage = "Habitats/Stage" + std::to_string(s);
        engine::GameObject* habitat = Child(park, stage);
        ASSERT_NE(habitat, nullptr) << stage;
        EXPECT_NE(Child(habitat, "Showcase"), nullptr) << stage;
        // The drinking trough is scenery: a body that stood still on layer 10 would stop every
        // animal idling south of it each time it set off (the body probe looks along +z).
        engine::GameObject* trough = Child(habitat, "Trough");
        ASSERT_NE(trough, nullptr) << stage;
        EXPECT_EQ(trough->layer, 0) << stage;
        EXPECT_EQ(trough->GetComponentInChildren<engine::BoxCollider>(true), nullptr) << stage;
        engine::GameObject* build = Child(habitat, "Build");
        ASSERT_NE(build, nullptr) << stage;
        EXPECT_GE(build->transform()->childCount(), 3) << stage;
        for (int p = 0; p < build->transform()->childCount(); ++p)
            EXPECT_EQ(build->transform()->GetChild(p)->gameObject()->name, "Part" + std::to_string(p + 1)) << stage;
        engine::GameObject* walk = Child(habitat, "WalkPoints");
        ASSERT_NE(walk, nullptr) << stage;
        ASSERT_GE(walk->transform()->childCount(), 2) << stage;
        for (int p = 0; p < walk->transform()->childCount(); ++p) {
            engine::Transform* point = walk->transform()->GetChild(p);
            EXPECT_EQ(point->gameObject()->name, "P" + std::to_string(p)) << stage;
            glm::vec3 local = point->position() - habitat->transform()->position();
            EXPECT_LT(std::abs(local.x), 10.0f) << stage << "/P" << p;
            EXPECT_LT(std::abs(local.z), 10.0f) << stage << "/P" << p;
        }
    }

    // View0, the whole park, belongs to the main scene's camera rig; these start inactive.
    for (int v = 1; v <= 9; ++v) {
        engine::GameObject* view = Child(park, "Views/View" + std::to_string(v));
        ASSERT_NE(view, nullptr) << v;
        EXPECT_NE(view->GetComponent<engine::CameraView>(), nullptr) << v;
        EXPECT_FALSE(view->activeSelf()) << "View" << v;
    }
}

// A tap anywhere on the park's lawn, paths or tiles finds the ground on layer 8.
TEST_F(ArtTemplates, GroundTapsHitTheLawn) {
    engine::GameObject* park = Load("templates/Park");
    ASSERT_NE(park, nullptr);
    // Puts a copy of the park into the scene, which is what the rays below are cast against.
    engine::Instantiate(*park);
    // Bit 8 alone, the value 256. The troughs are on layer 10, so they cannot take a hit meant for
    // the ground.
    const int groundMask = 1 << 8;
    const glm::vec3 spots[] = {{0, 0, -8}, {-15.5f, 0, 12}, {15.5f, 0, 84}, {0, 0, 50}, {-28, 0, 95}};
    for (const auto& spot : spots) {
        engine::RaycastHit hit;
        // Starts 50 above the spot and points straight down: {-15.5, 0, 12} is tested from (-15.5,
        // 50, 12). The hit must then lie within 0.01 of height zero, so a raised or sunken
        // collider is caught too.
        engine::Ray down{spot + glm::vec3(0, 50, 0), glm::vec3(0, -1, 0)};
        ASSERT_TRUE(engine::Physics::Raycast(down, hit, engine::Physics::kInfinity, groundMask))
            << spot.x << "," << spot.z;
        EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
        ASSERT_NE(hit.gameObject(), nullptr);
        EXPECT_EQ(hit.gameObject()->name, "Ground");
    }
}

}  // namespace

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

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- a small XML reader
// Enough XML to tell a well-formed SVG file: elements, attributes, comments, declarations and
// character data. It keeps each element's name and attributes; text is checked, not kept.
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;

    const std::string* Attribute(const std::string& key) const {
        for (const auto& [k, v] : attributes)
            if (k == key) return &v;
        return nullptr;
    }
};

class XmlReader {
public:
    explicit XmlReader(const std::string& text) : s_(text) {}

    // The root element; `error` names the first fault when the text is not well-formed.
    bool Read(XmlElement& root, std::string& error) {
        SkipProlog();
        if (!Element(root)) {
            error = error_;
            return false;
        }
        SkipMisc();
        if (ok_ && pos_ != s_.size()) Fail("content after the root element");
        error = error_;
        return ok_;
    }

private:
    bool Fail(const std::string& what) {
        if (ok_) error_ = what + " at offset " + std::to_string(pos_);
        ok_ = false;
        return false;
    }
    bool StartsWith(const char* p) const { return s_.compare(pos_, std::char_traits<char>::length(p), p) == 0; }
    void SkipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    bool SkipPast(const char* end) {
        size_t at = s_.find(end, pos_);
        if (at == std::string::npos) return Fail(std::string("unterminated, expected ") + end);
        pos_ = at + std::char_traits<char>::length(end);
        return true;
    }
    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (StartsWith("<!--")) {
                if (!SkipPast("-->")) return;
            } else if (StartsWith("<?")) {
                if (!SkipPast("?>")) return;
            } else {
                return;
            }
        }
    }
    void SkipProlog() {
        SkipMisc();
        if (StartsWith("<!DOCTYPE")) SkipPast(">");
        SkipMisc();
    }
    static bool NameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':' || c == '.';
    }
    std::string Name() {
        size_t start = pos_;
        if (pos_ < s_.size() && (std::isalpha(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' || s_[pos_] == ':')) {
            while (pos_ < s_.size() && NameChar(s_[pos_])) ++pos_;
        }
        return s_.substr(start, pos_ - start);
    }
    bool CheckText(const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '<') return Fail("'<' in text");
            if (text[i] != '&') continue;
            size_t end = text.find(';', i);
            if (end == std::string::npos) return Fail("unterminated entity");
            std::string ref = text.substr(i + 1, end - i - 1);
            static const std::set<std::string> named{"amp", "lt", "gt", "quot", "apos"};
            if (!named.count(ref) && !(ref.size() > 1 && ref[0] == '#')) return Fail("unknown entity &" + ref + ";");
            i = end;
        }
        return true;
    }
    bool Element(XmlElement& out) {
        if (!StartsWith("<")) return Fail("expected an element");
        ++pos_;
        out.name = Name();
        if (out.name.empty()) return Fail("expected an element name");
        for (;;) {
            size_t before = pos_;
            SkipSpace();
            if (StartsWith("/>")) {
                pos_ += 2;
                return true;
            }
            if (StartsWith(">")) {
                ++pos_;
                break;
            }
            if (pos_ == before) return Fail("expected a space before an attribute");
            std::string key = Name();
            if (key.empty()) return Fail("expected an attribute name in <" + out.name + ">");
            SkipSpace();
            if (!StartsWith("=")) return Fail("expected '=' after " + key);
            ++pos_;
            SkipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) return Fail("unquoted value of " + key);
            char quote = s_[pos_++];
            size_t end = s_.find(quote, pos_);
            if (end == std::string::npos) return Fail("unterminated value of " + key);
            std::string value = s_.substr(pos_, end - pos_);
            pos_ = end + 1;
            if (!CheckText(value)) return false;
            if (out.Attribute(key)) return Fail("attribute " + key + " twice in <" + out.name + ">");
            out.attributes.emplace_back(key, value);
        }
        for (;;) {
            size_t next = s_.find('<', pos_);
            if (next == std::string::npos) return Fail("unterminated <" + out.name + ">");
            if (!CheckText(s_.substr(pos_, next - pos_))) return false;
            pos_ = next;
            if (StartsWith("<!--")) {
                if (!SkipPast("-->")) return false;
            } else if (StartsWith("</")) {
                pos_ += 2;
                std::string closing = Name();
                SkipSpace();
                if (closing != out.name || !StartsWith(">")) return Fail("</" + closing + "> closes <" + out.name + ">");
                ++pos_;
                return true;
            } else {
                out.children.emplace_back();
                if (!Element(out.children.back())) return false;
            }
        }
    }

    const std::string& s_;
    size_t pos_ = 0;
    bool ok_ = true;
    std::string error_;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Elements the rasteriser draws, or carries quietly (containers, gradient parts).
const std::set<std::string>& DrawableElements() {
    static const std::set<std::string> names{
        "svg", "g", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon",
        "defs", "linearGradient", "radialGradient", "stop", "title", "desc"};
    return names;
}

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
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".svg") continue;
        ++seen;
        const std::string name = entry.path().filename().string();
        XmlElement root;
        std::string error;
        const std::string text = ReadFile(entry.path());
        ASSERT_TRUE(XmlReader(text).Read(root, error)) << name << ": " << error;
        EXPECT_EQ(root.name, "svg") << name;
        const std::string* viewBox = root.Attribute("viewBox");
        ASSERT_NE(viewBox, nullptr) << name << " has no viewBox";
        std::istringstream in(*viewBox);
        float x = 0, y = 0, w = 0, h = 0;
        in >> x >> y >> w >> h;
        EXPECT_FALSE(in.fail()) << name << ": viewBox \"" << *viewBox << "\"";
        EXPECT_GT(w, 0) << name;
        EXPECT_GT(h, 0) << name;
        std::set<std::string> names;
        CollectElementNames(root, names);
        for (const auto& n : names) EXPECT_TRUE(DrawableElements().count(n)) << name << " uses <" << n << ">";
        EXPECT_EQ(text.find("style="), std::string::npos) << name << " uses a style attribute";
    }
    EXPECT_GT(seen, 0);
}

TEST(ArtAssets, ThePicturesTheGameNamesExist) {
    std::vector<std::string> names{"coin", "heart", "jewel", "egg", "incubator", "btn_build", "btn_shop", "btn_spin",
                                   "btn_animals", "btn_settings", "close", "panel", "pill", "button", "gauge_bg",
                                   "gauge_fill", "badge", "title_logo", "penguin", "orca", "gift", "roulette_wheel",
                                   "roulette_pointer"};
    for (int s = 1; s <= 8; ++s) {
        names.push_back("stage" + std::to_string(s));
        names.push_back("ground" + std::to_string(s));
    }
    for (const auto& n : names) EXPECT_TRUE(fs::exists(AssetsRoot() / "pictures" / (n + ".svg"))) << n;
}

// ---------------------------------------------------------------- templates
class ArtTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(IDLEPARK_TEST_ASSETS);
        engine::Resources::UnloadAll();
    }
    void TearDown() override { engine::Resources::UnloadAll(); }

    // Loads a template and expects no error line.
    engine::GameObject* Load(const std::string& path) {
        engine::LogCapture log;
        engine::GameObject* t = engine::Resources::LoadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << path;
        return t;
    }

    static engine::GameObject* Child(engine::GameObject* root, const std::string& path) {
        engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }

    // (stage, kind) of every row of the animal table.
    static std::vector<std::pair<int, int>> AnimalKinds() {
        std::vector<std::pair<int, int>> kinds;
        auto text = engine::Resources::LoadText("LocalSpec/CharacterData");
        std::istringstream lines(text.value_or(""));
        std::string line;
        std::getline(lines, line);  // header: Index,Rno,ChaIdx,...
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            std::istringstream cells(line);
            std::string index, rno, chaIdx;
            std::getline(cells, index, ',');
            std::getline(cells, rno, ',');
            std::getline(cells, chaIdx, ',');
            kinds.emplace_back(std::stoi(rno), std::stoi(chaIdx));
        }
        return kinds;
    }

    engine::Engine engine;
};

// The animals, the eggs and the visitors: each loads under its own name, stands on drawn
// primitives, and has the animator states the creatures and the showcase shows play.
TEST_F(ArtTemplates, ModelsLoadWithTheirAnimatorStates) {
    const auto kinds = AnimalKinds();
    ASSERT_FALSE(kinds.empty());
    std::vector<std::pair<std::string, std::vector<std::string>>> models;
    const std::vector<std::string> animalStates{"Idle A", "Run", "Fear", "Fly", "Spin", "Swim", "Jump", "Mnuch"};
    for (auto [stage, kind] : kinds)
        models.push_back({"animals/Animal_" + std::to_string(stage) + "_" + std::to_string(kind), animalStates});
    for (int s = 0; s < 8; ++s) models.push_back({"eggs/Egg_" + std::to_string(s), {"Idle A"}});
    models.push_back({"models/Penguin", animalStates});
    models.push_back({"models/Orca", {"Idle A", "Swim", "Jump"}});
    models.push_back({"models/Gift", {"Idle A"}});

    for (const auto& [path, states] : models) {
        engine::GameObject* t = Load("templates/" + path);
        if (!t) continue;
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
    engine::Instantiate(*park);
    const int groundMask = 1 << 8;
    const glm::vec3 spots[] = {{0, 0, -8}, {-15.5f, 0, 12}, {15.5f, 0, 84}, {0, 0, 50}, {-28, 0, 95}};
    for (const auto& spot : spots) {
        engine::RaycastHit hit;
        engine::Ray down{spot + glm::vec3(0, 50, 0), glm::vec3(0, -1, 0)};
        ASSERT_TRUE(engine::Physics::Raycast(down, hit, engine::Physics::kInfinity, groundMask))
            << spot.x << "," << spot.z;
        EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
        ASSERT_NE(hit.gameObject(), nullptr);
        EXPECT_EQ(hit.gameObject()->name, "Ground");
    }
}

}  // namespace

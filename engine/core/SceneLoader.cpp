/*
 * Turns a JSON document into a tree of detached game objects, or into one error line. The loaders
 * parse the text, then a builder makes each node recursively: the object, its own keys, its
 * components, its children. References met on the way can be deferred until the roots are known,
 * since they may point at objects built later. Failures travel as SetupError and gain their path
 * and field on the way up; the public loaders catch them, log the line and return no scene or
 * root.
 */
#include "engine/core/SceneLoader.h"

#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/TreeCopy.h"

namespace engine {
namespace {

// Rethrows the parser's exception as SetupError, the one type the public loaders catch.
Json ParseDocument(const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {  // a syntax error, or a number beyond a double (out_of_range)
        throw SetupError(std::string("not valid JSON: ") + e.what());
    }
}

// Builds one document. Errors are thrown as SetupError carrying the object path and field.
class DocumentBuilder final : public LoadContext {
public:
    explicit DocumentBuilder(std::string file) : file_(std::move(file)) {}

    // Deeper trees are refused: building, copying and destroying objects recurse per level.
    static constexpr int kMaxDepth = 256;

    // Returns the finished subtree, owned by the caller. Any Fail unwinds through the recursion,
    // and the unique_ptr at each level frees what was built so far.
    std::unique_ptr<GameObject> BuildNode(const Json& node, const std::string& parentPath, bool parentIsRect) {
        // Counts this level for as long as the call lasts; the destructor takes it back on a throw
        // as well as on return.
        struct Level {
            int& depth;
            explicit Level(int& d) : depth(++d) {}
            ~Level() { --depth; }
        } level(depth_);
        if (depth_ > kMaxDepth) Fail(parentPath, "children", "objects nested more than " + std::to_string(kMaxDepth) + " levels deep");
        if (!node.is_object()) Fail(parentPath, "", "expected an object node");
        std::string name = "GameObject";
        if (auto it = node.find("name"); it != node.end()) {
            if (!it->is_string()) Fail(parentPath, "name", "expected a string");
            name = it->get<std::string>();
        }
        // Once a parent is a rect, every plain node below it becomes one too, with or without a
        // "rect" key.
        bool rect = parentIsRect || node.contains("rect");
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::unique_ptr<GameObject> go;
        if (auto it = node.find("template"); it != node.end()) {
            // An instance of a template: a copy of it stands here, and the node's own keys
            // (name, active, transform, components, children) apply on top.
            if (!it->is_string() || it->get<std::string>().rfind("#", 0) != 0)
                Fail(path, "template", "expected a template reference \"#templates/Name\"");
            // substr(1) drops the "#". The first use of a template loads its document here, in a
            // builder of its own, so its depth count starts afresh.
            GameObject* tpl = Resources::LoadTemplate(it->get<std::string>().substr(1));
            if (!tpl) Fail(path, "template", "cannot load " + it->get<std::string>());
            // The cached template is shared by every instance, so the node's keys must be applied
            // to a copy.
            go = CloneTree(*tpl);
            // Without a name of its own the node keeps the template's, and the error path has to
            // follow that name.
            if (node.contains("name")) go->name = name;
            else path = parentPath.empty() ? go->name : parentPath + "/" + go->name;
        } else {
            go = MakeDetachedObject(name, rect);
        }
        // For an instance the template's transform decides, not the parent or the "rect" key, and
        // the children inherit this answer.
        rect = go->transform()->isRect();

        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            // These four are handled outside the loop; any other key that the chain below does not
            // know fails the document, so a misspelt key cannot pass unnoticed.
            if (key == "name" || key == "children" || key == "components" || key == "template") continue;
            if (key == "active") {
                if (!v.is_boolean()) Fail(path, "active", "expected a boolean");
                go->SetActive(v.get<bool>());
            } else if (key == "layer") {
                // Compared as 64-bit: a value beyond int must not wrap into the range.
                if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 31 ||
                    (v.is_number_unsigned() && v.get<std::uint64_t>() > 31))
                    Fail(path, "layer", "expected an integer 0..31");
                go->layer = v.get<int>();
            } else if (key == "hideFlags") {
                if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > int(HideFlags_HideAndDontSave) ||
                    (v.is_number_unsigned() && v.get<std::uint64_t>() > 3))
                    Fail(path, "hideFlags", "expected an integer 0..3");
                go->hideFlags = v.get<unsigned>();
            } else if (key == "tag") {
                if (!v.is_string()) Fail(path, "tag", "expected a string");
                go->tag = v.get<std::string>();
            } else if (key == "transform" || key == "rect") {
                LoadFields(*go->transform(), v, path, key);
            } else {
                Fail(path, key, "unknown key");
            }
        }
        // Components are added in document order, after the object's own keys and before its
        // children.
        if (auto it = node.find("components"); it != node.end()) {
            if (!it->is_array()) Fail(path, "components", "expected an array");
            for (const Json& c : *it) BuildComponent(*go, c, path);
        }
        if (auto it = node.find("children"); it != node.end()) {
            if (!it->is_array()) Fail(path, "children", "expected an array");
            for (const Json& c : *it) {
                auto child = BuildNode(c, path, rect);
                go->AppendChildDetached(std::move(child));
            }
        }
        return go;
    }

    // Must run after the roots are registered with AddRoot, or "@" references find nothing.
    void ResolveAll() {
        // Deferred fixes may defer more (a template loaded by a reference); run until none are left.
        while (!deferred_.empty()) {
            // A fix may call Defer, which would grow the vector during the loop, so the batch is
            // moved out first and new entries wait for the next round.
            auto list = std::move(deferred_);
            deferred_.clear();
            for (auto& [where, fix] : list) {
                try {
                    fix();
                } catch (const SetupError& e) {
                    // The fix runs long after its field was read, so the place recorded with it is
                    // put in front of the message.
                    throw SetupError(where + ": " + e.what());
                }
            }
        }
    }

    void AddRoot(GameObject* root) { roots_.push_back(root); }
    const std::string& file() const { return file_; }

    // "#templates/Icon" gives the cached template itself, not a copy. "@HUD/Gold/Icon" looks for a
    // root named "HUD" and then "Gold/Icon" below it. Empty, malformed and unmatched references
    // all give nullptr, and it is left to the caller to decide whether that is an error.
    GameObject* ResolveObject(std::string_view ref) override {
        if (ref.empty()) return nullptr;
        if (ref.front() == '#') return Resources::LoadTemplate(ref.substr(1));
        if (ref.front() != '@') return nullptr;
        ref.remove_prefix(1);
        size_t slash = ref.find('/');
        std::string_view first = ref.substr(0, slash);
        for (GameObject* r : roots_) {
            if (r->name != first) continue;
            // No slash means the root itself is meant. With one, a root that lacks the rest of the
            // path does not end the search: a later root of the same name is tried too.
            if (slash == std::string_view::npos) return r;
            if (Transform* t = r->transform()->Find(ref.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }

    Object* ResolveAsset(std::type_index type, std::string_view ref) override {
        if (ref.empty() || ref.front() != '#') return nullptr;
        return AssetTypes::Load(type, ref.substr(1));
    }

    // Stores a copy of the current location with the fix, because location_ is overwritten by the
    // next field.
    void Defer(std::function<void()> fix) override { deferred_.emplace_back(location_, std::move(fix)); }

    [[noreturn]] void Fail(const std::string& path, const std::string& field, const std::string& what) {
        throw SetupError(path + ": " + (field.empty() ? "" : field + ": ") + what);
    }

private:
    int depth_ = 0;
    // Writes each key of `v` into the component through its type's field table. `label` names the
    // key or type in the error when `v` is not an object.
    void LoadFields(Component& c, const Json& v, const std::string& path, const std::string& label) {
        const TypeInfo* info = c.GetTypeInfo();
        if (!v.is_object()) Fail(path, label, "expected an object");
        for (auto it = v.begin(); it != v.end(); ++it) {
            // Read by BuildComponent, so they are not looked up as fields.
            if (it.key() == "type" || it.key() == "enabled") continue;
            const TypeInfo* owner = nullptr;
            const FieldInfo* f = info->FindField(it.key(), &owner);
            std::string field = info->name + "." + it.key();
            if (!f) Fail(path, field, "unknown field");
            // Set before the load, since the field's loader may call Defer, which records it.
            location_ = path + ": " + field;
            try {
                // The field may be declared by another type than the component's own, so the
                // pointer is converted for the type that owns the field.
                f->load(owner->fromComponent(&c), it.value(), *this);
            } catch (const SetupError& e) {
                // The loader's message says only what is wrong; this adds the object and the
                // field.
                Fail(path, field, e.what());
            }
        }
    }

    void BuildComponent(GameObject& go, const Json& c, const std::string& path) {
        if (!c.is_object()) Fail(path, "components", "expected an object with a \"type\"");
        auto t = c.find("type");
        if (t == c.end() || !t->is_string()) Fail(path, "components", "a component needs a \"type\" string");
        std::string typeName = t->get<std::string>();
        const TypeInfo* info = TypeRegistry::Find(typeName);
        if (!info) Fail(path, typeName, "unknown component type");
        if (!info->create) Fail(path, typeName, "component type cannot be created (abstract)");
        // The object already has its transform, chosen when it was made; a second one must not be
        // added.
        if (typeName == "Transform" || typeName == "RectTransform") Fail(path, typeName, "use the node's \"transform\" or \"rect\" key");
        // Attached before its fields are read, so the object already owns the component if a field
        // fails.
        Component* comp = go.AddComponentInstance(info->create());
        if (auto e = c.find("enabled"); e != c.end()) {
            if (!e->is_boolean()) Fail(path, typeName + ".enabled", "expected a boolean");
            // On a component that is not a Behaviour the key is checked for type and otherwise
            // ignored.
            if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabled(e->get<bool>());
        }
        LoadFields(*comp, c, path, typeName);
    }

    std::string file_;
    std::string location_;
    // Not owned: the trees belong to the scene or template being built and must outlive
    // ResolveAll.
    std::vector<GameObject*> roots_;
    std::vector<std::pair<std::string, std::function<void()>>> deferred_;
};

// Reads and parses the document of an asset path, or fails with a SetupError.
Json ReadDocument(std::string_view assetPath, std::string& fileName) {
    auto located = Resources::Locate(assetPath);
    // Set before the throw below, because the caller's error line starts with it.
    fileName = located ? located->filename().string() : std::string(assetPath) + ".json";
    if (!located) throw SetupError("file not found under " + Resources::Root().string());
    // A file that was found but gives no text is parsed as an empty string, which is not valid
    // JSON, so it fails like any bad document.
    return ParseDocument(ReadWholeFile(*located).value_or(std::string()));
}

LoadedScene BuildScene(const Json& doc, const std::string& fileName) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw SetupError("a scene is {\"name\": ..., \"objects\": [...]}");
    DocumentBuilder b(fileName);
    LoadedScene scene;
    scene.name = doc.value("name", fileName);
    for (const Json& node : doc["objects"]) {
        scene.roots.push_back(b.BuildNode(node, "", false));
        // The object stays at this address when the vector of roots grows; only the unique_ptr
        // moves.
        b.AddRoot(scene.roots.back().get());
    }
    // Only now, with every root in place, can an "@" reference in the first root reach an object
    // in the last.
    b.ResolveAll();
    return scene;
}

// The one line a failed document reports: logged, and returned to the caller.
std::string Report(const std::string& file, const std::string& what) {
    std::string error = file + ": " + what;
    Debug::LogError(error);
    return error;
}

}  // namespace

SceneLoad SceneLoader::ParseSceneDocument(const std::string& text, const std::string& fileName) {
    SceneLoad out;
    try {
        out.scene = BuildScene(ParseDocument(text), fileName);
    } catch (const SetupError& e) {
        out.error = Report(fileName, e.what());
    }
    return out;
}

SceneLoad SceneLoader::LoadSceneDocument(std::string_view assetPath) {
    SceneLoad out;
    std::string fileName;
    try {
        // BuildScene takes the name by reference, so it sees what ReadDocument wrote whichever
        // argument is evaluated first.
        out.scene = BuildScene(ReadDocument(assetPath, fileName), fileName);
    } catch (const SetupError& e) {
        out.error = Report(fileName, e.what());
    }
    return out;
}

TemplateLoad SceneLoader::LoadTemplateDocument(std::string_view assetPath) {
    TemplateLoad out;
    std::string fileName;
    try {
        Json doc = ReadDocument(assetPath, fileName);
        DocumentBuilder b(fileName);
        std::unique_ptr<GameObject> root = b.BuildNode(doc, "", false);
        // The template's own root is the only one known here, so "@" paths inside a template begin
        // with its name.
        b.AddRoot(root.get());
        b.ResolveAll();
        // Handed over after the references are resolved; a failure before this leaves the result
        // empty and frees the tree.
        out.root = std::move(root);
    } catch (const SetupError& e) {
        out.error = Report(fileName, e.what());
    }
    return out;
}

}  // namespace engine

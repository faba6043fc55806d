/*
 * Writes an object tree as JSON, one node per object, with children nested by recursion. DumpNode
 * leaves out settings that hold their default and lets the type registry write the component
 * fields. Reference fields come back to TreeDump::RefText, which turns a pointer into text.
 */
#include "engine/core/TreeDump.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

class TreeDump final : public DumpContext {
public:
    std::string RefText(const Object* target) const override {
        const GameObject* go = dynamic_cast<const GameObject*>(target);
        // A component is written as its object; on loading, the field's own type picks the
        // component again.
        if (!go)
            if (auto* c = dynamic_cast<const Component*>(target)) go = c->gameObject();
        if (!go) return "#asset";
        const GameObject* root = go;
        while (root->parentObject()) root = root->parentObject();
        std::string tpl = Resources::TemplatePath(root);
        // The "#" form is for the root object of a template; other objects are written by path.
        if (!tpl.empty() && root == go) return "#" + tpl;
        return "@" + go->Path();
    }
};

Json DumpNode(const GameObject& go, TreeDump& ctx) {
    Json node = Json::object();
    node["name"] = go.name;
    if (!go.activeSelf()) node["active"] = false;
    if (go.layer) node["layer"] = go.layer;
    if (go.tag != "Untagged") node["tag"] = go.tag;
    if (go.hideFlags != HideFlags_None) node["hideFlags"] = go.hideFlags;
    Json comps = Json::array();
    for (size_t i = 0; i < go.components().size(); ++i) {
        const Component* c = go.components()[i].get();
        const TypeInfo* info = c->GetTypeInfo();
        Json fields = Json::object();
        if (info) {
            info->ForEachField([&](const TypeInfo& owner, const FieldInfo& f) {
                // Indexing by name creates the entry that dump fills. Base fields come first, so a
                // derived field of the same name replaces the base's.
                f.dump(owner.fromComponent(const_cast<Component*>(c)), fields[f.name], ctx);
            });
        }
        if (i == 0) {
            // The transform has a key of its own instead of a "type" entry; the key tells which
            // kind it is.
            node[go.transform()->isRect() ? "rect" : "transform"] = fields;
            continue;
        }
        fields["type"] = info ? info->name : "?";
        if (auto* b = dynamic_cast<const Behaviour*>(c); b && !b->enabled()) fields["enabled"] = false;
        comps.push_back(fields);
    }
    if (!comps.empty()) node["components"] = comps;
    if (!go.children().empty()) {
        Json kids = Json::array();
        for (const auto& c : go.children()) kids.push_back(DumpNode(*c, ctx));
        node["children"] = kids;
    }
    return node;
}

}  // namespace

Json DumpTree(const GameObject& root) {
    TreeDump ctx;
    return DumpNode(root, ctx);
}

}  // namespace engine

/*
 * Copies an object tree in two passes over one shared map. CopyNode first builds all the objects
 * and components and records which copy belongs to which source; CopyFields then copies the
 * described fields and sends references through Map. The passes can't be merged, because a field
 * may refer to an object that comes later in the tree and has no copy yet.
 */
#include "engine/core/TreeCopy.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

class TreeCopy final : public CopyContext {
public:
    Object* Map(Object* source) const override {
        auto it = map_.find(source);
        return it == map_.end() ? source : it->second;
    }

    std::unique_ptr<GameObject> CopyNode(const GameObject& src) {
        auto dst = MakeDetachedObject(src.name, src.transform()->isRect());
        dst->layer = src.layer;
        dst->tag = src.tag;
        dst->hideFlags = src.hideFlags;
        if (!src.activeSelf()) dst->SetActive(false);
        map_[const_cast<GameObject*>(&src)] = dst.get();
        pairs_.emplace_back(src.transform(), dst->transform());
        map_[src.transform()] = dst->transform();
        // Starts at 1 because component 0 is the transform, which came with the new object and was
        // paired above.
        for (size_t i = 1; i < src.components().size(); ++i) {
            Component* sc = src.components()[i].get();
            const TypeInfo* info = sc->GetTypeInfo();
            if (!info || !info->create) {
                Debug::LogError("Instantiate: component of '" + src.Path() + "' has an unregistered type; not copied");
                continue;
            }
            Component* dc = dst->AddComponentInstance(info->create());
            // dc was created from sc's own type info, so it is a Behaviour whenever sc is one.
            if (auto* sb = dynamic_cast<Behaviour*>(sc)) static_cast<Behaviour*>(dc)->SetEnabled(sb->enabled());
            map_[sc] = dc;
            pairs_.emplace_back(sc, dc);
        }
        for (const auto& child : src.children()) {
            auto c = CopyNode(*child);
            dst->AppendChildDetached(std::move(c));
        }
        return dst;
    }

    void CopyFields() {
        for (auto& pair : pairs_) {
            Component* s = pair.first;
            Component* d = pair.second;
            const TypeInfo* info = s->GetTypeInfo();
            if (!info) continue;
            info->ForEachField([&](const TypeInfo& owner, const FieldInfo& f) {
                // The field accessors cast from void* to the declaring type, so the pointer has to
                // come from that owner's fromComponent, not from the most derived type.
                f.copy(owner.fromComponent(d), owner.fromComponent(s), *this);
            });
        }
    }

private:
    std::unordered_map<Object*, Object*> map_;
    std::vector<std::pair<Component*, Component*>> pairs_;
};

}  // namespace

std::unique_ptr<GameObject> CloneTree(const GameObject& original) {
    TreeCopy copy;
    auto root = copy.CopyNode(original);
    copy.CopyFields();
    return root;
}

}  // namespace engine

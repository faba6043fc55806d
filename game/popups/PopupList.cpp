/*
 * Turns two parallel lists into a map during Awake and answers GetPopup from that map. Before
 * Awake has run, a lookup finds nothing.
 */
#include "popups/PopupList.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT_AS(Qo::PopupList, "PopupList", Qo_PopupList, engine::Behaviour) {
    t.Field("listPopupObject", &Qo::PopupList::listPopupObject);
    t.Field("listPopupType", &Qo::PopupList::listPopupType);
}

namespace Qo {

void PopupList::Awake() {
    dicPopupList.clear();
    for (size_t i = 0; i < listPopupType.size(); ++i) {
        const PopupType type = listPopupType[i];
        // With three kinds and two templates the loop stops at i = 2, and the kinds at 0 and 1
        // stay usable. Surplus templates are ignored, since the loop counts kinds.
        if (i >= listPopupObject.size()) {
            engine::Debug::LogErrorFormat(
                "PopupList: listPopupType[{}] ({}) has no template: listPopupObject holds {} entries; "
                "the kinds from here on are not registered",
                i, PopupTypeName(type), listPopupObject.size());
            return;
        }
        if (dicPopupList.count(type)) {
            engine::Debug::LogErrorFormat(
                "PopupList: listPopupType[{}] registers {} a second time; the kinds from here on are not registered", i,
                PopupTypeName(type));
            return;
        }
        dicPopupList.emplace(type, listPopupObject[i]);
    }
}

engine::GameObject* PopupList::GetPopup(PopupType type) const {
    auto it = dicPopupList.find(type);
    // nullptr also results when the kind is registered with an empty template reference;
    // PopupManager treats both cases alike.
    return it == dicPopupList.end() ? nullptr : it->second.Get();
}

}  // namespace Qo

#pragma once
// The registry from popup kind to popup template. It lives on the registry template that the
// popup manager copies at start-up; its two lists come from that template's set-up data and are
// parallel (entry i of listPopupType is the kind of template i of listPopupObject). The map is
// built from them in the creation step. Only the manager holds the registry: it does not
// register itself as the class-wide instance.
#include <map>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "popups/PopupType.h"

namespace Qo {

class PopupList : public MonoSingleton<PopupList> {
public:
    std::map<PopupType, engine::Ref<engine::GameObject>> dicPopupList;
    std::vector<engine::Ref<engine::GameObject>> listPopupObject;
    std::vector<PopupType> listPopupType;

    // Builds dicPopupList. A kind named twice, or a kind without a template, stops the
    // registration there with an error; the entries before it stay registered.
    void Awake() override;

    // The template registered for `type`, or nullptr.
    engine::GameObject* GetPopup(PopupType type) const;
};

}  // namespace Qo

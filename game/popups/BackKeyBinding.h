#pragma once
// Binds the back key (Escape on desktop, the back button on phones) to methods named in set-up
// data, as a button binds its click:
//
//   {"type": "BackKeyBinding", "onBackKey": [{"target": "@Popups", "method": "OnPressEscape"}]}
//
// Every frame in which the back key went down, while the behaviour is enabled and its object
// active, onBackKey runs once.
#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace Qo {

class BackKeyBinding : public engine::Behaviour {
public:
    engine::UiEvent onBackKey;

    void Update() override;
};

}  // namespace Qo

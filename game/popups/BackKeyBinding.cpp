/*
 * Polls the back key in every Update and fires the event on the frame it goes down, leaving the
 * response to data.
 */
#include "popups/BackKeyBinding.h"

#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"

IDLEPARK_REGISTER_COMPONENT_AS(Qo::BackKeyBinding, "BackKeyBinding", Qo_BackKeyBinding, engine::Behaviour) {
    t.Field("onBackKey", &Qo::BackKeyBinding::onBackKey);
}

namespace Qo {

void BackKeyBinding::Update() {
    if (engine::Input::GetBackKeyDown()) onBackKey.Invoke();
}

}  // namespace Qo

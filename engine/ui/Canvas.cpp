/*
 * Finds a canvas's rect and its place among nested canvases, and hands layout on to the UiSystem
 * service.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

namespace engine {

RectTransform* Canvas::rectTransform() const {
    Transform* t = transform();
    // Null for a plain Transform; the isRect test is what makes the static_cast valid.
    return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
}

bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject()->parentObject(); p; p = p->parentObject())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Awake() { Engine::Current().Get<UiSystem>(); }

void Canvas::ForceUpdateCanvases() { Engine::Current().Get<UiSystem>().Layout(); }

IDLEPARK_REGISTER_COMPONENT(Canvas, Behaviour) { t.Field("sortOrder", &Canvas::sortOrder); }

}  // namespace engine

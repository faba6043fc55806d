/*
 * Decides when a button reacts and which tint it shows. Pointer handlers keep two flags, down and
 * inside, and a press counts only while both are set. Each query walks up the parents for canvas
 * groups, so nothing is cached and a changed group takes effect at once. A click passes the same
 * interactable test that picks the disabled tint before it reaches onClick.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::GroupsAllowInteraction(const GameObject* from) {
    for (const GameObject* go = from; go; go = go->parentObject()) {
        if (!go->HasUiKind(UiKind::CanvasGroup)) continue;
        for (const auto& c : go->components()) {
            if (c->uiKind() != UiKind::CanvasGroup) continue;
            const auto* g = static_cast<const CanvasGroup*>(c.get());
            if (!g->enabled()) continue;
            // Tested before ignoreParentGroups, so a group that is not interactable and also
            // ignores its parents still blocks.
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

bool Button::IsInteractable() const { return interactable && GroupsAllowInteraction(gameObject()); }

Color Button::CurrentTint() const {
    if (transition != Transition::ColorTint) return Color::White();
    // Disabled is tested before pressed: a button held down while a group turns it off shows
    // disabledColor.
    if (!IsInteractable()) return disabledColor;
    if (isPressed()) return pressedColor;
    return normalColor;
}

Color Button::TintWhenGroupsAllow(bool groupsAllow) const {
    if (transition != Transition::ColorTint) return Color::White();
    if (!interactable || !groupsAllow) return disabledColor;
    if (isPressed()) return pressedColor;
    return normalColor;
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// Without this, a button disabled in mid-press would still count as pressed when enabled again.
void Button::OnDisable() { pointerDown_ = pointerInside_ = false; }

void Button::OnPointerDown(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left) pointerDown_ = true;
}
void Button::OnPointerUp(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left) pointerDown_ = false;
}
// Inside is kept apart from down, so sliding off a held button drops the pressed tint and sliding
// back restores it.
void Button::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Button::OnPointerExit(PointerEventData&) { pointerInside_ = false; }

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

IDLEPARK_REGISTER_COMPONENT(Button, Behaviour) {
    t.Field("interactable", &Button::interactable);
    t.Field("targetGraphic", &Button::targetGraphic);
    t.Field("transition", &Button::transition);
    t.Field("normalColor", &Button::normalColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
    t.Field("onClick", &Button::onClick);
}

}  // namespace engine

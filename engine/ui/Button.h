#pragma once
// A pressable widget. A click (press and release over the button) runs onClick when the button
// is interactable: its own flag and every CanvasGroup above it. The target graphic (by default
// the Graphic on the same object) is tinted by the state: pressed or not interactable.
//
//   auto id = button->onClick.AddListener([this] { OnTap(); });
//   button->onClick.RemoveListener(id);   // or RemoveAllListeners(): code listeners only
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Behaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    UiKind uiKind() const override { return UiKind::Button; }
    using ButtonClickedEvent = UiEvent;
    enum class Transition { None = 0, ColorTint = 1 };

    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    ButtonClickedEvent onClick;

    // The button's own flag and every canvas group above it (up to one that ignores its parents).
    bool IsInteractable() const;
    // What the enabled canvas groups on `go` and above it allow: the first that is not
    // interactable or ignores its parents decides, none allows (nullptr: none).
    static bool GroupsAllowInteraction(const GameObject* go);
    bool isPressed() const { return pointerDown_ && pointerInside_; }
    // The tint its target graphic is drawn with now.
    Color CurrentTint() const;
    // The same, given what the canvas groups on the button's object and above it allow (the UI
    // walk knows it from the groups it passed on the way down).
    Color TintWhenGroupsAllow(bool groupsAllow) const;

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

private:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

}  // namespace engine

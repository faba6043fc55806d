/*
 * Registers the sizing components and fits a rect to its content: the object's enabled layout
 * group, or failing that its text, gives the wanted size, and only the fitted axes are written
 * back.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace engine {

IDLEPARK_REGISTER_COMPONENT(LayoutElement, Behaviour) {
    t.Field("ignoreLayout", &LayoutElement::ignoreLayout);
    t.Field("preferredWidth", &LayoutElement::preferredWidth);
    t.Field("preferredHeight", &LayoutElement::preferredHeight);
}

void ContentSizeFitter::Apply(RectTransform& self, glm::vec2 parentSize) const {
    FitMode modes[2] = {horizontalFit, verticalFit};
    if (modes[0] == FitMode::Unconstrained && modes[1] == FitMode::Unconstrained) return;
    glm::vec2 current = self.RectFor(parentSize).size();
    glm::vec2 wanted(-1.0f);
    if (LayoutGroup* g = self.GetComponent<LayoutGroup>(); g && g->enabled()) {
        wanted = g->PreferredSize(self, current);
    } else if (Text* t = self.GetComponent<Text>(); t && t->enabled()) {
        // Wrapped text whose width stays put is measured at that width, so its height allows for
        // the line breaks.
        float limit = horizontalFit == FitMode::Unconstrained && t->wrap ? current.x : -1.0f;
        wanted = t->PreferredSize(limit);
    }
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained || wanted[axis] < 0) continue;
        // Stretched anchors already supply part of the size, so the delta holds the rest: wanted
        // 300 in a parent of 400 with anchors 0 to 1 stores -100.
        StoreLayout(self.sizeDelta[axis], wanted[axis] - parentSize[axis] * (self.anchorMax[axis] - self.anchorMin[axis]));
    }
}

IDLEPARK_REGISTER_COMPONENT(ContentSizeFitter, Behaviour) {
    t.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    t.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine

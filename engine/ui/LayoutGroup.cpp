#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"

namespace engine {

void RectOffset::Describe(TypeBuilder<RectOffset>& t) {
    t.Field("left", &RectOffset::left);
    t.Field("right", &RectOffset::right);
    t.Field("top", &RectOffset::top);
    t.Field("bottom", &RectOffset::bottom);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren(const RectTransform& self) const {
    std::vector<RectTransform*> out;
    for (int i = 0; i < self.childCount(); ++i) {
        Transform* c = self.GetChild(i);
        if (!c->isRect() || !c->gameObject()->activeSelf()) continue;
        LayoutElement* le = c->GetComponent<LayoutElement>();
        if (le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(static_cast<RectTransform*>(c));
    }
    return out;
}

float LayoutGroup::PreferredOf(const RectTransform& child, int axis, glm::vec2 parentSize) {
    glm::vec2 current = child.RectFor(parentSize).size();
    if (LayoutElement* le = child.GetComponent<LayoutElement>(); le && le->enabled()) {
        float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
        if (v >= 0) return v;
    }
    if (LayoutGroup* g = child.GetComponent<LayoutGroup>(); g && g->enabled()) return g->PreferredSize(child, current)[axis];
    if (Text* t = child.GetComponent<Text>(); t && t->enabled()) {
        float v = t->PreferredSize(axis == 1 && t->wrap ? current.x : -1.0f)[axis];
        if (v >= 0) return v;
    }
    return current[axis];
}

void LayoutGroup::Place(RectTransform& child, int axis, float pos, float size) {
    child.anchorMin[axis] = axis == 0 ? 0.0f : 1.0f;
    child.anchorMax[axis] = child.anchorMin[axis];
    child.sizeDelta[axis] = size;
    child.anchoredPosition[axis] = axis == 0 ? pos + size * child.pivot.x : -pos - size * (1.0f - child.pivot.y);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = int(childAlignment);
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

void LayoutGroup::DescribeBase(TypeBuilder<LayoutGroup>& t) {
    t.Field("padding", &LayoutGroup::padding);
    t.Field("childAlignment", &LayoutGroup::childAlignment);
}

IDLEPARK_REGISTER_COMPONENT(LayoutGroup, Behaviour) { LayoutGroup::DescribeBase(t); }

}  // namespace engine

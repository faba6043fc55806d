/*
 * Walks object trees to switch renderers, layers and particle systems, maps positions between UI
 * rectangles, and supplies routines that run over several frames. The tree functions share one
 * depth-first walk; those that act on components gather them all before touching the first, while
 * SetLayers writes during the walk. IsUiWidgetHit uses the shared list hitRayCastResult as scratch
 * space and leaves it empty. The routines do their work one step per frame.
 */
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/world/MeshRenderer.h"
#include "text/Utils.h"

namespace {

constexpr float kRadToDeg = 57.29578f;

// `obj`, then depth first every descendant whose own flag is on along the way (or every
// descendant with `includeInactive`).
template <class Fn>
void ForEachInTree(engine::GameObject& obj, bool includeInactive, const Fn& fn) {
    fn(obj);
    // The flag tested is the child's own, so an inactive root is still visited, whereas an
    // inactive child hides its whole branch.
    for (const auto& child : obj.children())
        if (includeInactive || child->activeSelf()) ForEachInTree(*child, includeInactive, fn);
}

template <class T, class Fn>
void ForEachComponentInTree(engine::GameObject* obj, bool includeInactive, const Fn& fn) {
    if (obj == nullptr) return;
    // Collect first: a switch may run hooks that change the tree.
    std::vector<engine::Ref<T>> found;
    ForEachInTree(*obj, includeInactive, [&](engine::GameObject& go) {
        for (T* c : go.GetComponents<T>()) found.emplace_back(c);
    });
    // A hook run for an earlier component may destroy a later one, so each Ref is resolved just
    // before use and a dead one is skipped.
    for (const engine::Ref<T>& c : found)
        if (T* live = c.Get()) fn(*live);
}

// The pivot is a fraction of the size: a rect from (0, 0) of 100 x 40 with pivot (0.5, 1) gives
// (50, 40).
glm::vec2 PivotOffset(const engine::RectTransform& rt) {
    const engine::Rect r = rt.rect();
    return r.min() + r.size() * rt.pivot;
}

engine::Coroutine TurnAlongMotion(engine::Ref<engine::Transform> item, float throwFlyingTime) {
    if (!item) co_return;
    glm::vec3 previous = item->position();
    float elapsed = 0.0f;
    while (elapsed < throwFlyingTime) {
        co_await engine::NextFrame();
        // The item can be destroyed during the wait, so it is tested again after each resume.
        if (!item) co_return;
        const float dt = engine::Time::deltaTime();
        elapsed += dt;
        const glm::vec3 position = item->position();
        // A frame of zero length would divide by zero below.
        if (dt > 0.0f) {
            const glm::vec3 velocity = (position - previous) / dt;
            const glm::vec3 ahead = item->InverseTransformPoint(position + velocity);
            // atan2(x, y) measures the angle from local +y towards +x. Motion along local +x gives
            // 90, and turning by -90 about z brings +y onto it.
            item->Rotate({0.0f, 0.0f, -std::atan2(ahead.x, ahead.y) * kRadToDeg});
        }
        previous = position;
    }
}

}  // namespace

std::string Utils::GetResourcesStringFile(std::string_view fileName) {
    return engine::Resources::LoadText(fileName).value_or(std::string());
}

// Inactive branches are included here but not in DisableAllSpriteRenderer, which leaves renderers
// below an inactive child as they were.
void Utils::EnableAllSpriteRenderer(engine::GameObject* obj) {
    ForEachComponentInTree<engine::MeshRenderer>(obj, true, [](engine::MeshRenderer& r) { r.SetEnabled(true); });
}

void Utils::DisableAllSpriteRenderer(engine::GameObject* obj) {
    ForEachComponentInTree<engine::MeshRenderer>(obj, false, [](engine::MeshRenderer& r) { r.SetEnabled(false); });
}

void Utils::SetLayers(engine::GameObject* obj, int layer) {
    if (obj == nullptr) return;
    ForEachInTree(*obj, false, [layer](engine::GameObject& go) { go.layer = layer; });
}

void Utils::PlayChildrenParticleSystem(engine::GameObject* obj) {
    ForEachComponentInTree<engine::ParticleSystem>(obj, false, [](engine::ParticleSystem& p) { p.Play(false); });
}

void Utils::RestartChildrenParticleSystem(engine::GameObject* obj) {
    // Each system is cleared, rewound and started before the next one is touched.
    ForEachComponentInTree<engine::ParticleSystem>(obj, false, [](engine::ParticleSystem& p) {
        p.Clear(false);
        p.Rewind(true);
        p.Play(false);
    });
}

glm::vec2 Utils::GetUiRectPosition(const engine::RectTransform& from) {
    return glm::vec2(from.TransformPoint(glm::vec3(PivotOffset(from), 0.0f)));
}

// The world position of the pivot of `from` is taken as a screen point, mapped into `to`, and
// measured from the pivot of `to`. If the mapping fails, the rectangle's own origin stands in for
// the point.
glm::vec2 Utils::SwitchToUiRect(const engine::RectTransform& from, const engine::RectTransform& to) {
    glm::vec2 local{0.0f};
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(to, GetUiRectPosition(from), local))
        local = glm::vec2(0.0f);
    return local - PivotOffset(to);
}

bool Utils::IsUiWidgetHit(glm::vec2 _scrPos) {
    if (engine::Engine::CurrentOrNull() == nullptr) return false;
    hitRayCastResult.clear();
    hitRayCastResult = engine::EventSystem::current()->RaycastAll(_scrPos);
    // A single hit does not count: one result gives false, two give true.
    const bool hit = hitRayCastResult.size() > 1;
    hitRayCastResult.clear();
    return hit;
}

void Utils::StartVibrate() { engine::Debug::Log("StartVibrate: this device has no vibration"); }

// The condition must hold without a break until the summed unscaled time exceeds `delay`; one
// false frame starts the count again. With a delay of 0.5 and frames of 0.25 s, the third true
// frame in a row is the last one needed. A negative delay ends at once without asking.
engine::Coroutine Utils::WaitFor(std::function<bool()> Action, float delay) {
    if (!Action) {
        engine::Debug::LogError("WaitFor: no condition to wait for");
        co_return;
    }
    float timer = 0.0f;
    while (timer <= delay) {
        if (Action()) timer += engine::Time::unscaledDeltaTime();
        else timer = 0.0f;
        co_await engine::NextFrame();
    }
}

engine::Coroutine Utils::LookAtTarget(engine::GameObject* objThrowItem, float throwFlyingTime) {
    // A routine starts when it is handed to StartCoroutine, which may be later than this call:
    // the object is held by a Ref from here on.
    return TurnAlongMotion(objThrowItem ? objThrowItem->transform() : nullptr, throwFlyingTime);
}

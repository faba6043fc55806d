/*
 * Places objects in the hierarchy and works out their world matrices. Ownership sits in the child
 * lists and scene root lists, so changing parent or order moves a unique_ptr between or within
 * lists and then tells the engine. World matrices are cached per transform and checked on demand:
 * each holds the local values and the parent's version it was made from. Local fields can thus be
 * written directly, with no dirty flag. Inside a WorldPass each transform is checked once, and the
 * result is reused until the pass ends.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/EngineLifecycle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// Angles in degrees. The product turns a vector about z first, then x, then y; EulerFromQuat
// relies on this order.
glm::quat QuatFromEuler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
    // Inverse of Y * X * Z.
    glm::mat3 m = glm::mat3_cast(q);
    // glm indexes by column, so this is row 1 of column 2, which holds -sin(x) for this order of
    // turns.
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x close to 90 or -90 degrees, the y and z turns share one axis and cannot be told
        // apart. z is set to 0 and y takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // Brings angles into [0, 360): -90 becomes 270. A tiny negative such as -0.000001 rounds
        // to exactly 360 here, and the next line makes it 0.
        if (deg[i] < 0) deg[i] += 360.0f;
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent_;
    return p ? p->transform() : nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform*>(t);
}

// Moves the object, with its subtree, to the end of the new parent's children, or of a scene's
// roots when newParent is null. Without worldPositionStays the local values are kept, so the
// object shifts with its new parent.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    GameObject* np = newParent ? newParent->gameObject() : nullptr;
    // Nothing to do under the same parent, or for a root that is in a scene already. An object
    // with neither parent nor scene goes on to the ownership check.
    if (np == go->parent_ && (np || go->scene_)) return;
    assert(!(newParent && newParent->IsChildOf(this)) && "SetParent: a transform cannot be parented under itself");
    // Repeats the assert's test for builds without asserts: a cycle would make every walk up the
    // parents endless.
    if (newParent && newParent->IsChildOf(this)) return;

    // Read before the links change, as all of these depend on the old parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    bool wasActive = go->activeInHierarchy() && go->isLive();

    // Take the object out of its current owner.
    std::unique_ptr<GameObject> owned;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == go; });
        // Ownership is taken before the erase, which would otherwise destroy the object.
        if (it != list.end()) { owned = std::move(*it); list.erase(it); }
    };
    Scene* scene = go->scene_;
    if (go->parent_) take(go->parent_->children_);
    else if (scene) take(scene->roots_);
    if (!owned) {
        // A detached object not yet owned by anyone: callers adopt it through Engine::AddRoot.
        assert(false && "SetParent on an object that is owned by nothing; use Engine::AddRoot first");
        return;
    }

    // The parent's scene decides, even when it is null. A child made a root stays in its scene,
    // and one without a scene goes to the active scene.
    Scene* newScene = np ? np->scene_ : (scene ? scene : (Engine::CurrentOrNull() ? &Engine::Current().activeScene() : nullptr));
    go->parent_ = np;
    if (np) np->children_.push_back(std::move(owned));
    else newScene->roots_.push_back(std::move(owned));
    // Scene membership follows the new owner (a template child stays a template).
    if (go->scene_ != newScene) go->SetSceneOfTree(newScene);

    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        // Divided per axis: world scale 2 under a parent of 4 gives 0.5. An axis where the
        // parent's scale is 0 keeps the world value, to avoid dividing by zero.
        localScale = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }

    // Compared with the state before the move, so activation or deactivation runs only on a real
    // change.
    bool nowActive = go->activeInHierarchy() && go->isLive();
    if (Engine* e = Engine::CurrentOrNull()) {
        EngineLifecycle::MarkMoved(*e, *go);
        if (!wasActive && nowActive) EngineLifecycle::Activate(*e, *go);
        else if (wasActive && !nowActive) EngineLifecycle::Deactivate(*e, *go);
    }
}

int Transform::childCount() const { return int(gameObject()->children_.size()); }

Transform* Transform::GetChild(int index) const {
    const auto& ch = gameObject()->children_;
    if (index < 0 || index >= int(ch.size())) return nullptr;
    return ch[size_t(index)]->transform();
}

// The list that owns the object: its parent's children or its scene's roots. Null for an object
// with neither, which callers must handle.
static std::vector<std::unique_ptr<GameObject>>* SiblingList(GameObject* go) {
    if (go->parentObject()) return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&go->parentObject()->children());
    if (go->scene()) return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&go->scene()->roots());
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    auto* list = SiblingList(gameObject());
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == gameObject()) return int(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto* list = SiblingList(gameObject());
    if (!list) return;
    int from = GetSiblingIndex();
    // The list holds at least this object, so the upper bound is never below 0.
    index = std::clamp(index, 0, int(list->size()) - 1);
    if (from == index) return;
    auto owned = std::move((*list)[size_t(from)]);
    list->erase(list->begin() + from);
    // The index counts after the removal, so it is the final place: in A B C D, moving A to 2
    // gives B C A D.
    list->insert(list->begin() + index, std::move(owned));
    if (Engine* e = Engine::CurrentOrNull()) EngineLifecycle::MarkMoved(*e, *gameObject());
}

void Transform::SetAsLastSibling() {
    auto* list = SiblingList(gameObject());
    if (list) SetSiblingIndex(int(list->size()) - 1);
}

// Walks down one name per step, taking the first child that matches without trying later ones of
// the same name. Empty steps are skipped, so "a//b" equals "a/b", and an empty path gives this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* cur = gameObject();
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty()) continue;
        const GameObject* next = nullptr;
        for (const auto& c : cur->children())
            if (c->name == step) { next = c.get(); break; }
        if (!next) return nullptr;
        cur = next;
    }
    return cur->transform();
}

// A transform counts as a child of itself, which is what lets SetParent refuse that case too.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

namespace {
// Bit for bit, so that equal inputs make the matrix made before (-0 and 0, NaN).
template <typename T>
bool SameBits(const T& a, const T& b) {
    static_assert(sizeof(T) % sizeof(std::uint32_t) == 0);
    constexpr std::size_t kWords = sizeof(T) / sizeof(std::uint32_t);
    std::uint32_t x[kWords], y[kWords];
    std::memcpy(x, &a, sizeof(T));
    std::memcpy(y, &b, sizeof(T));
    std::uint32_t differ = 0;
    for (std::size_t i = 0; i < kWords; ++i) differ |= x[i] ^ y[i];
    return differ == 0;
}
// One counter for all transforms, so a version is never shared by two matrices. A change of parent
// therefore always shows as a different number, and 0 is left to mean no matrix or no parent.
std::uint64_t g_lastWorldVersion = 0;
// The WorldPass in force (0: none), the last one begun, and how deep they nest.
std::uint64_t g_worldPass = 0;
std::uint64_t g_lastWorldPass = 0;
int g_worldPassDepth = 0;
}  // namespace

Transform::WorldPass::WorldPass() {
    // Only the outermost pass takes a new number; nested ones share its checks. A fresh number
    // makes the marks of earlier passes stale without visiting any transform.
    if (g_worldPassDepth++ == 0) g_worldPass = ++g_lastWorldPass;
}

Transform::WorldPass::~WorldPass() {
    if (--g_worldPassDepth == 0) g_worldPass = 0;
}

const Transform::WorldCache& Transform::World() const {
    WorldCache& c = world_;
    // A local value written after the first check in a pass is not seen here until the pass is
    // over.
    if (g_worldPass != 0 && c.pass == g_worldPass) return c;  // checked already in this pass
    const WorldCache* above = nullptr;
    // The parent is brought up to date first, so its version below reflects changes anywhere
    // higher up.
    if (Transform* p = parent()) above = &p->World();
    std::uint64_t parentVersion = above ? above->version : 0;
    c.pass = g_worldPass;
    const bool sameLocal =
        c.version != 0 && SameBits(c.position, localPosition) && SameBits(c.rotation, localRotation) && SameBits(c.scale, localScale);
    if (sameLocal && c.parent == parentVersion) return c;
    // The local matrix is made again only when the local values changed: where only the parent
    // moved (an animated body under its meshes, say), it holds.
    if (!sameLocal) {
        c.local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                  glm::scale(glm::mat4(1.0f), localScale);
        c.position = localPosition;
        c.rotation = localRotation;
        c.scale = localScale;
    }
    c.world = above ? above->world * c.local : c.local;
    c.parent = parentVersion;
    // The new version is how children and the cached inverse learn that this matrix changed.
    c.version = ++g_lastWorldVersion;
    return c;
}

glm::mat4 Transform::localToWorldMatrix() const { return World().world; }

glm::mat4 Transform::worldToLocalMatrix() const {
    const WorldCache& w = World();
    // Made on first use, so transforms that are never asked for an inverse do not carry one.
    if (!inverse_) inverse_ = std::make_unique<InverseCache>();
    if (inverse_->version != w.version) {
        inverse_->inverse = glm::inverse(w.world);
        inverse_->version = w.version;
    }
    return inverse_->inverse;
}

glm::vec3 Transform::position() const {
    // Uses the parent's matrix alone, so moving this object does not rebuild its own matrix just
    // to read its position.
    if (Transform* p = parent()) return glm::vec3(p->World().world * glm::vec4(localPosition, 1.0f));
    return localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    if (Transform* p = parent()) localPosition = glm::vec3(p->worldToLocalMatrix() * glm::vec4(world, 1.0f));
    else localPosition = world;
}

glm::quat Transform::rotation() const {
    if (Transform* p = parent()) return p->rotation() * localRotation;
    return localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    // Undoes the parent's rotation; normalizing keeps rounding errors from building up over
    // repeated calls.
    if (Transform* p = parent()) localRotation = glm::normalize(glm::inverse(p->rotation()) * world);
    else localRotation = world;
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(QuatFromEuler(d)); }
glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { localRotation = QuatFromEuler(d); }

// Multiplies scales axis by axis and ignores rotations between the levels, so it is inexact under
// a rotated, unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    if (Transform* p = parent()) return p->lossyScale() * localScale;
    return localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplied on the right, so the turn is about the object's own axes, not the parent's.
    localRotation = glm::normalize(localRotation * QuatFromEuler(eulerDegrees));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at the object's own place gives no direction, and normalizing it would yield NaN;
    // the rotation is left alone.
    if (glm::length(dir) < 1e-6f) return;
    // The left-handed form turns the object's +z axis towards the target.
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

}  // namespace engine

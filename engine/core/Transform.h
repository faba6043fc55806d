#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy.
// Local values are relative to the parent; world values are derived through the parents.
// Children are ordered (the sibling index); in UI later children draw on top.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class Transform : public Component {
public:
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    Transform* parent() const;
    // worldPositionStays keeps the world pose (the default, as when dragging in an editor);
    // false keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;

    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // "a/b/c" below this transform; nothing when any step is missing. Finds inactive objects too.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;            // degrees
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;       // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    // Changes whenever the world pose may have changed (this transform or one above it was
    // moved, turned, scaled or re-parented): an equal value means the same world pose, so
    // whatever was derived from it still holds.
    std::uint64_t worldVersion() const { return World().version; }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    void Translate(const glm::vec3& delta) { SetPosition(position() + delta); }
    void Rotate(const glm::vec3& eulerDegrees);   // about the local axes
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

    bool isRect() const { return isRect_; }

    // While one lives, nothing may change a transform's local values or parent (reading is
    // all the code inside does): each transform's world matrix is checked against what it was
    // made from once, at the first ask, and later asks in the pass take it as it stands. A
    // frame's draw list asks for a hundred thousand meshes' matrices, most of them under a few
    // parents, which would otherwise each check their whole chain of parents. Passes nest.
    class WorldPass {
    public:
        WorldPass();
        ~WorldPass();
        WorldPass(const WorldPass&) = delete;
        WorldPass& operator=(const WorldPass&) = delete;
    };
    // Asks the memory for what the next world-matrix ask reads (a walk over many transforms).
    void PrefetchWorld() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&localScale);
        // Every line the cache touches, its last one too (it need not start on a line).
        const char* first = reinterpret_cast<const char*>(&world_);
        for (const char* at = first; at < first + sizeof(world_) + 63; at += 64) __builtin_prefetch(at);
    }

protected:
    bool isRect_ = false;  // a RectTransform

private:
    // The world matrix as last made, with the local values (and their matrix) and the parent's
    // version it was made from: it is made again only when this node or one above it has moved,
    // and the local matrix only when this node has. Versions are unique in the process, so an
    // equal parent version means the same parent matrix.
    struct WorldCache {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        std::uint64_t parent = 0;   // the parent's version (0: no parent)
        std::uint64_t version = 0;  // 0: not made yet
        std::uint64_t pass = 0;     // the WorldPass in which it was last checked (0: none)
        glm::mat4 world{1.0f};
        glm::mat4 local{1.0f};      // of position, rotation and scale
    };
    const WorldCache& World() const;
    mutable WorldCache world_;
    // The inverse of the world matrix of version `version`, made on first use (few transforms
    // are asked for it: the parents of what is placed by world position).
    struct InverseCache {
        std::uint64_t version = 0;
        glm::mat4 inverse{1.0f};
    };
    mutable std::unique_ptr<InverseCache> inverse_;
};

// Degrees in and out, in the engine's convention: rotation order Z, then X, then Y.
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);

}  // namespace engine

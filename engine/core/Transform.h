#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

enum class Space { Self, World };

// Position, rotation and scale relative to the parent. x right, y up, z forward; angles in degrees.
// Euler angles apply z, then x, then y (q = qy * qx * qz).
class Transform : public Component {
public:
    glm::vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const { return EulerAnglesOf(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& e) { SetLocalRotation(FromEuler(e)); }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const { return EulerAnglesOf(Rotation()); }
    void SetEulerAngles(const glm::vec3& e) { SetRotation(FromEuler(e)); }
    // The product of the scales up the chain, ignoring rotation (exact without skew).
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    void SetForward(const glm::vec3& forward) { SetRotation(LookRotation(forward)); }

    // Points +z at the target, with the given world up.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    void Rotate(const glm::vec3& eulerAngles, Space space = Space::Self);
    void Rotate(const glm::vec3& axis, float angle, Space space = Space::Self);
    void Translate(const glm::vec3& delta, Space space = Space::Self);

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    // Rotation only.
    glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }
    // Rotation and scale, no translation.
    glm::vec3 TransformVector(const glm::vec3& v) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    // Hierarchy, stored on the owning SceneObject.
    Transform* Parent() const;
    void SetParent(Transform* parent, bool keepWorldPosition = true);
    size_t ChildCount() const;
    Transform& Child(size_t index) const;
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Set when the transform or an ancestor changes; cleared by whoever consumes it (physics sync).
    bool HasChanged() const { return hasChanged_; }
    void ClearChanged() { hasChanged_ = false; }

    void Reflect(Fields& fields) override;

    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 EulerAnglesOf(const glm::quat& q);
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
    static glm::quat AngleAxis(float degrees, const glm::vec3& axis);

private:
    friend class SceneObject;
    void MarkChanged();

    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    bool hasChanged_ = true;

    // The local-to-world matrix as last computed, with what it was computed from: the local values,
    // the parent and the parent's matrix (by its generation, unique in the process). Checking those
    // is a few comparisons a level where computing it is a matrix product a level, and it holds
    // however the local values were written (content loading and cloning write them directly).
    const glm::mat4& WorldMatrix() const;
    struct WorldCache {
        glm::mat4 matrix{1.f};
        glm::vec3 position{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 scale{1.f};
        const Transform* parent = nullptr;
        uint64_t parentGeneration = 0;
        uint64_t generation = 0; // 0: never computed
    };
    mutable WorldCache world_;
};

} // namespace engine

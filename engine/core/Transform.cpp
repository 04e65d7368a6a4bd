/*
 * Computes the pose of a scene node from its local position, rotation and scale and from the
 * parents above it. World getters climb the parent chain; world setters convert into the parent's
 * space and finish in the local setters, which flag the subtree as changed. The world matrix is
 * cached and checked against its inputs at each read, so no setter has to invalidate it. Hierarchy
 * calls are forwarded to the owning SceneObject.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// Brings an angle into 0 up to but not including 360. fmod keeps the sign, so -90 stays -90 and
// becomes 270. A tiny negative angle such as -1e-9 rounds to exactly 360 when 360 is added, which
// the last line turns into 0.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.f);
    if (wrapped < 0.f)
        wrapped += 360.f;
    return wrapped >= 360.f ? 0.f : wrapped;
}

Transform* TransformOf(SceneObject* o) {
    return o ? &o->GetTransform() : nullptr;
}

} // namespace

// The axis may have any length except zero, which cannot be normalized.
glm::quat Transform::AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::quat Transform::FromEuler(const glm::vec3& e) {
    return AngleAxis(e.y, {0, 1, 0}) * AngleAxis(e.x, {1, 0, 0}) * AngleAxis(e.z, {0, 0, 1});
}

// Reads the angles back from where the axes land. With q = qy * qx * qz, forward is (cos x sin y,
// -sin x, cos x cos y), right.y is cos x sin z and up.y is cos x cos z. x comes out between -90
// and 90 before wrapping, so other angles may return for the same rotation: (100, 0, 0) gives (80,
// 180, 180).
glm::vec3 Transform::EulerAnglesOf(const glm::quat& q) {
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    const glm::vec3 right = q * glm::vec3(1, 0, 0);
    const glm::vec3 up = q * glm::vec3(0, 1, 0);
    // asin(-forward.y), written as atan2 so that it keeps its precision near ±90.
    const float x = std::atan2(-forward.y, std::sqrt(forward.x * forward.x + forward.z * forward.z));
    float y, z;
    if (std::abs(forward.y) > 0.99999f) {
        // Looking straight up or down: yaw and roll turn about the same axis, so all of it goes to yaw.
        const float s = -forward.y > 0.f ? 1.f : -1.f;
        // Looking down, up.x and up.z hold the sine and cosine of y - z, so (90, 30, 10) returns
        // as (90, 20, 0). Looking up they hold those of y + z with the sign turned, which s
        // undoes.
        y = std::atan2(s * up.x, s * up.z);
        z = 0.f;
    } else {
        y = std::atan2(forward.x, forward.z);
        z = std::atan2(right.y, up.y);
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

// Builds right, up and forward as the columns of a rotation matrix. A forward shorter than about
// 1e-6 has no usable direction and gives the identity.
glm::quat Transform::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f)
        return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = glm::normalize(forward);
    glm::vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Forward is along up: any right is as good; take the one that keeps Euler x at ±90 with no roll.
        const glm::vec3 alternative =
            std::abs(z.y) > 0.9f ? glm::vec3(0, 0, z.y > 0 ? -1.f : 1.f) : glm::vec3(0, 1, 0);
        x = glm::cross(alternative, z);
    }
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

void Transform::MarkChanged() {
    Owner().Walk([](SceneObject& o) { o.GetTransform().hasChanged_ = true; });
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkChanged();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalizing keeps rounding errors from building up over repeated Rotate calls; the matrix
    // conversion expects a unit quaternion.
    localRotation_ = glm::normalize(q);
    MarkChanged();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkChanged();
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    return WorldMatrix();
}

// Each computed matrix gets a number from one shared counter. When a parent recomputes, its number
// changes, say from 7 to 12, and a child that stored 7 sees the difference at its next read.
// Reading writes the cache and the counter without a lock, so calls must stay on one thread.
const glm::mat4& Transform::WorldMatrix() const {
    static uint64_t generations = 0;
    const Transform* parent = Parent();
    const glm::mat4* parentMatrix = parent ? &parent->WorldMatrix() : nullptr;
    // Must follow the parent's WorldMatrix() call above, which may recompute and so change this
    // number.
    const uint64_t parentGeneration = parent ? parent->world_.generation : 0;
    WorldCache& c = world_;
    if (c.generation != 0 && c.parent == parent && c.parentGeneration == parentGeneration &&
        c.position == localPosition_ && c.rotation == localRotation_ && c.scale == localScale_)
        return c.matrix;
    // Applies scale first, then rotation, then translation: with scale 2 and position (5, 0, 0),
    // the unrotated point (1, 0, 0) lands at (7, 0, 0).
    const glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.f), localScale_);
    c.matrix = parentMatrix ? *parentMatrix * local : local;
    c.position = localPosition_;
    c.rotation = localRotation_;
    c.scale = localScale_;
    c.parent = parent;
    c.parentGeneration = parentGeneration;
    c.generation = ++generations;
    return c.matrix;
}

glm::vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

glm::quat Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    const Transform* parent = Parent();
    // Solves world = parent * local for local: under a parent with yaw 90, a wanted world yaw of
    // 120 is stored as 30.
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

glm::vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 direction = target - Position();
    // A target at the transform's own position leaves the rotation as it is, where LookRotation
    // would reset it to the identity.
    if (glm::dot(direction, direction) > 1e-12f)
        SetRotation(LookRotation(direction, worldUp));
}

void Transform::Rotate(const glm::vec3& eulerAngles, Space space) {
    const glm::quat e = FromEuler(eulerAngles);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * e);
    else
        SetRotation(e * Rotation());
}

void Transform::Rotate(const glm::vec3& axis, float angle, Space space) {
    const glm::quat e = AngleAxis(angle, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * e);
    else
        SetRotation(e * Rotation());
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // A Self delta is rotated but not scaled, so 2 along z moves 2 world units whatever the scale.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    // Needs an invertible matrix, so no scale up the chain may be zero on an axis.
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(p, 1.f));
}

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::mat3(LocalToWorldMatrix()) * v;
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    return glm::inverse(glm::mat3(LocalToWorldMatrix())) * v;
}

Transform* Transform::Parent() const {
    return TransformOf(Owner().Parent());
}

void Transform::SetParent(Transform* parent, bool keepWorldPosition) {
    Owner().SetParent(parent ? &parent->Owner() : nullptr, keepWorldPosition);
}

size_t Transform::ChildCount() const {
    return Owner().ChildCount();
}
Transform& Transform::Child(size_t index) const {
    return Owner().Child(index).GetTransform();
}
size_t Transform::SiblingIndex() const {
    return Owner().SiblingIndex();
}
void Transform::SetSiblingIndex(size_t index) {
    Owner().SetSiblingIndex(index);
}
void Transform::SetAsLastSibling() {
    Owner().SetAsLastSibling();
}
void Transform::SetAsFirstSibling() {
    Owner().SetAsFirstSibling();
}
Transform* Transform::Find(const std::string& path) const {
    return TransformOf(Owner().Find(path));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this object, so a transform counts as a child of itself.
    for (const SceneObject* o = &Owner(); o; o = o->Parent())
        if (o == &ancestor.Owner())
            return true;
    return false;
}

} // namespace engine

#include "engine/core/FieldCodec.h"
#include "engine/core/Fields.h"

namespace engine {

// Content writes the rotation as Euler degrees; the codec of glm::quat reads and writes that form.
void Transform::Reflect(Fields& f) {
    // Loading writes these members directly, past the setters: hasChanged_ is not set and the
    // rotation is not normalized here. The cached matrix still follows, because it compares the
    // values.
    f("Position", localPosition_).Alias("position");
    f("Rotation", localRotation_).Alias("rotation");
    f("Scale", localScale_).Alias("scale");
}

} // namespace engine

/*
 * Supplies three built-in debug views: collider shapes, the contacts of the last physics step, and
 * the camera views of the rig. Static registrars near the end hand each draw function to
 * DebugViews, which calls it with a World and a canvas. Each function looks its system up with
 * FindService and draws nothing when the World has none. They keep no state between calls:
 * everything is read afresh from the World, and the canvas receives shapes in world space plus
 * notes that sum them up.
 */
#include "engine/devtools/EngineDebugViews.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraRigSystem.h"
#include "engine/camera/CameraView.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/devtools/DebugViews.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <set>

namespace engine {
namespace {

// Evenly spread hues: each next layer is a golden-ratio turn of the colour wheel from the last.
Color Hue(float h, float saturation, float value) {
    // Only the fraction of h counts, so any number of turns is accepted; times 6 it gives the
    // sector (whole part) and the position within it.
    const float hue = (h - std::floor(h)) * 6.f;
    // c is the spread between the strongest and weakest channel, x the middle channel's share of
    // it, and m the amount added to all three so that the strongest reaches `value`.
    const float c = value * saturation;
    const float x = c * (1.f - std::fabs(std::fmod(hue, 2.f) - 1.f));
    const float m = value - c;
    const std::array<glm::vec3, 6> sectors{
        {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}}};
    // For a tiny negative h the fraction can round up to 1, making hue 6; the cap keeps the index
    // at 5 or below.
    const glm::vec3 rgb = sectors[static_cast<size_t>(std::min(hue, 5.999f))] + m;
    return {rgb.x, rgb.y, rgb.z, 1.f};
}

void DrawCapsule(DebugViewCanvas& canvas, const CapsuleCollider& capsule, const Transform& t,
                 const Color& color) {
    const glm::vec3 scale = glm::abs(t.LossyScale());
    // The direction's number indexes both `axes` and `scale`, so it has to be 0, 1 or 2 in the
    // order right, up, forward. The other two axes follow by wrapping: for 1 (up) the sides are 2
    // (forward) and 0 (right).
    const int axis = static_cast<int>(capsule.Direction());
    const std::array<glm::vec3, 3> axes{t.Right(), t.Up(), t.Forward()};
    const glm::vec3 along = axes[static_cast<size_t>(axis)];
    const glm::vec3 sideA = axes[static_cast<size_t>((axis + 1) % 3)];
    const glm::vec3 sideB = axes[static_cast<size_t>((axis + 2) % 3)];
    // The cross-section stays round under uneven scale by taking the larger of the two sideways
    // factors.
    const float radius = capsule.Radius() * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    // Half the distance between the cap centres. Height 2 and radius 0.5 at scale 1 give 0.5, so
    // the caps end 1 from the centre. A height below twice the radius gives 0, and the capsule
    // becomes a ball.
    const float half = std::max(capsule.Height() * scale[axis] * 0.5f - radius, 0.f);
    const glm::vec3 centre = t.TransformPoint(capsule.Center());
    const glm::vec3 top = centre + along * half, bottom = centre - along * half;
    canvas.Circle(top, sideA, sideB, radius, color);
    canvas.Circle(bottom, sideA, sideB, radius, color);
    for (const glm::vec3& side : {sideA, -sideA, sideB, -sideB})
        canvas.Line(bottom + side * radius, top + side * radius, color);
    // The end caps as half circles through the axis.
    canvas.Circle(top, sideA, along, radius, color, 24);
    canvas.Circle(bottom, sideB, along, radius, color, 24);
}

void DrawColliders(World& world, DebugViewCanvas& canvas) {
    PhysicsWorld* physics = world.FindService<PhysicsWorld>();
    if (!physics)
        return;
    // Indexing creates a missing layer with both counts at 0, and the map's order lists the notes
    // by ascending layer number.
    std::map<int, std::pair<int, int>> perLayer; // solid, trigger
    for (const Collider* collider : physics->Colliders()) {
        const SceneObject& owner = collider->Owner();
        const Transform& t = owner.GetTransform();
        const bool trigger = collider->IsTrigger();
        const Color color = DebugLayerColor(owner.Layer(), trigger);
        (trigger ? perLayer[owner.Layer()].second : perLayer[owner.Layer()].first)++;
        if (const auto* box = dynamic_cast<const BoxCollider*>(collider)) {
            // The absolute scale keeps half extents positive on mirrored objects: size 2 at scale
            // -3 gives 3.
            const glm::vec3 half = box->Size() * glm::abs(t.LossyScale()) * 0.5f;
            canvas.Box(t.TransformPoint(box->Center()), half, t.Right(), t.Up(), t.Forward(), color);
        } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(collider)) {
            const glm::vec3 scale = glm::abs(t.LossyScale());
            // A sphere stays a sphere under uneven scale, sized by the largest factor: radius 0.5
            // at scale (1, 2, 1) draws as 1.
            const float radius = sphere->Radius() * std::max({scale.x, scale.y, scale.z});
            canvas.Sphere(t.TransformPoint(sphere->Center()), radius, color);
        } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(collider)) {
            DrawCapsule(canvas, *capsule, t, color);
        } else {
            // A convex mesh shows as its world bounds.
            const Bounds bounds = collider->WorldBounds();
            canvas.Box(bounds.Center(), bounds.Extents(), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, color);
        }
    }
    for (const auto& [layer, counts] : perLayer) {
        // A layer without a name falls back to its number, as in "layer 9: 3 solid, 1 trigger".
        std::string name = LayerMask::LayerToName(layer);
        canvas.Note((name.empty() ? "layer " + std::to_string(layer) : name) + ": " +
                    std::to_string(counts.first) + " solid, " + std::to_string(counts.second) + " trigger");
    }
}

// False for a null collider, one without a rigid body, and one whose body is kinematic.
bool Moves(const Collider* collider) {
    const RigidBody* body = collider ? collider->AttachedRigidbody() : nullptr;
    return body && !body->IsKinematic();
}

void DrawContacts(World& world, DebugViewCanvas& canvas) {
    PhysicsWorld* physics = world.FindService<PhysicsWorld>();
    if (!physics)
        return;
    const Color point{1.f, 0.25f, 0.2f, 1.f}, normal{1.f, 0.9f, 0.2f, 1.f};
    const std::vector<ContactPoint> contacts = physics->LastStepContacts();
    for (const ContactPoint& contact : contacts) {
        canvas.Cross(contact.point, 0.12f, point);
        // The stored normal points toward the pair's first collider; drawn toward the one that moves, a
        // body resting on the ground shows its normal up.
        const bool towardOther = Moves(contact.otherCollider) && !Moves(contact.thisCollider);
        // Flipped only when the other collider alone moves; if both move or neither does, the
        // stored direction stays.
        const glm::vec3 direction = towardOther ? -contact.normal : contact.normal;
        canvas.Line(contact.point, contact.point + direction * 0.4f, normal);
    }
    canvas.Note(std::to_string(contacts.size()) + " contact points in step " +
                std::to_string(physics->StepCount()));
}

constexpr float kAtTheCamera = 0.25f; // metres

void DrawCameraViews(World& world, DebugViewCanvas& canvas) {
    CameraRigSystem* rig = world.FindService<CameraRigSystem>();
    if (!rig)
        return;
    // A set, because several brains may have the same view live.
    std::set<const CameraView*> live;
    for (const CameraBrain* brain : world.FindAll<CameraBrain>())
        if (brain->IsActiveAndEnabled() && brain->LiveView())
            live.insert(brain->LiveView());
    const Camera* eye = Camera::main();
    // A copy, so sorting leaves the rig's own order alone. The sort puts the highest priority
    // first and, being stable, keeps equal priorities in the rig's order.
    std::vector<CameraView*> views = rig->Views();
    std::stable_sort(views.begin(), views.end(),
                     [](const CameraView* a, const CameraView* b) { return a->Priority > b->Priority; });
    for (const CameraView* view : views) {
        const bool isLive = live.count(view) > 0;
        const Color color = isLive ? Color{0.3f, 1.f, 0.4f, 1.f} : Color{0.6f, 0.7f, 1.f, 0.8f};
        const CameraPose pose = view->Pose();
        const std::string text =
            view->Owner().Name() + " (" + std::to_string(view->Priority) + ")" + (isLive ? " live" : "");
        // Noted before the distance test, so a view whose frustum is skipped is still listed.
        canvas.Note(text);
        // The view the camera is at cannot be seen from it: its line says enough.
        if (eye && glm::distance(eye->GetTransform().Position(), pose.position) < kAtTheCamera)
            continue;
        const glm::vec3 forward = pose.rotation * glm::vec3(0, 0, 1);
        const glm::vec3 right = pose.rotation * glm::vec3(1, 0, 0);
        const glm::vec3 up = pose.rotation * glm::vec3(0, 1, 0);
        // A small frustum one metre deep at the view's angle, drawn from where the view puts the camera.
        const float depth = 1.f;
        // The field of view is the full vertical angle in degrees: 60 gives a half height of about
        // 0.577 and a half width of about 0.325.
        const float halfHeight = depth * std::tan(glm::radians(pose.fieldOfView) * 0.5f);
        const float halfWidth = halfHeight * 0.5625f; // the phone's 9:16
        const glm::vec3 far = pose.position + forward * depth;
        const std::array<glm::vec3, 4> corners{
            far + right * halfWidth + up * halfHeight, far - right * halfWidth + up * halfHeight,
            far - right * halfWidth - up * halfHeight, far + right * halfWidth - up * halfHeight};
        // Four edges run from the camera position to the corners and four close the far rectangle.
        // The corners are listed going round it, so joining each to the next, with the last
        // wrapping to the first, draws no diagonal.
        for (size_t i = 0; i < corners.size(); ++i) {
            canvas.Line(pose.position, corners[i], color);
            canvas.Line(corners[i], corners[(i + 1) % corners.size()], color);
        }
        canvas.Label(far + up * halfHeight, text, color);
    }
}

// Within one source file statics initialise from top to bottom, so these three lines also set the
// order of the three toggles.
const DebugViewRegistrar kColliders(kCollidersView, &DrawColliders);
const DebugViewRegistrar kContacts(kContactsView, &DrawContacts);
const DebugViewRegistrar kCameraViews(kCameraViewsView, &DrawCameraViews);

} // namespace

Color DebugLayerColor(int layer, bool trigger) {
    // Layer 0 gets hue 0.12, an orange; layer 1 gets 0.738, a blue-violet. Stepping by this
    // fraction keeps neighbouring layer numbers far apart in colour. Triggers share their layer's
    // hue but are paler, through the lower saturation.
    const float h = 0.12f + static_cast<float>(layer) * 0.618034f;
    return trigger ? Hue(h, 0.35f, 1.f) : Hue(h, 0.85f, 0.95f);
}

} // namespace engine

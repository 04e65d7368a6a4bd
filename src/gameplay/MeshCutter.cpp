/*
 * Cuts objects that touch the blade and turns the pieces into loose physics bodies. OnTriggerEnter
 * checks the layer and passes the object to Cut, which is public and applies no mask itself. Cut
 * slices first, then drops the old collider, then sets up bodies and colliders if addRigidbody is
 * on, and last schedules the destruction of both halves.
 */
#include "src/gameplay/MeshCutter.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshSlicer.h"

namespace volley {

ENGINE_COMPONENT(MeshCutter);

void MeshCutter::Reflect(Fields& f) {
    f("LayerMask", layerMask).Alias("layerMask");
    f("CutMaterial", cutMaterial).Alias("cutMaterial");
    f("AddRigidbody", addRigidbody).Alias("addRigidbody");
    f("UseGravity", useGravity).Alias("useGravity");
    f("CollisionDetectionMode", collisionDetectionMode).Alias("collisionDetectionMode");
    f("Force", force).Alias("force");
    f("RandomDirectionTorque", randomDirectionTorque).Alias("randomDirectionTorque");
    f("ColliderType", colliderType).Alias("colliderType");
    f("DestroyAfter", destroyAfter).Alias("destroyAfter");
}

void MeshCutter::OnTriggerEnter(Collider& other) {
    if (layerMask.Contains(other.Owner().Layer()))
        Cut(other.Owner());
}

void MeshCutter::Cut(SceneObject& victim) {
    std::shared_ptr<Material> capMaterial = cutMaterial;
    // Looked up before slicing, while the renderer still belongs to the whole object. Without a
    // renderer the material stays null.
    if (!capMaterial)
        if (auto* renderer = victim.GetComponent<MeshRenderer>())
            capMaterial = renderer->sharedMaterial();
    const Transform& blade = GetTransform();
    const std::vector<SceneObject*> halves =
        MeshSlicer::SliceObject(victim, blade.Position(), blade.Right(), capMaterial);
    // Fewer than two pieces means there was no cut, so the victim keeps its collider and gets no
    // push.
    if (halves.size() < 2)
        return;
    World& world = World::Current();
    // This collider was shaped for the whole object and would reach into the space of the other
    // half.
    if (auto* collider = halves[0]->GetComponent<Collider>())
        world.Destroy(collider);
    if (addRigidbody) {
        // Read once and given to both, so the new half lands on the victim's layer.
        const int layer = halves[0]->Layer();
        // The victim keeps the side behind the blade's normal and goes that way.
        MakeBody(*halves[0], layer, -1.f);
        MakeBody(*halves[1], layer, 1.f);
        AddCollider(*halves[0]);
        AddCollider(*halves[1]);
    }
    if (destroyAfter > 0.f) {
        world.Destroy(halves[0], destroyAfter);
        world.Destroy(halves[1], destroyAfter);
    }
}

void MeshCutter::MakeBody(SceneObject& half, int layer, float side) {
    // A victim that already had a body keeps it; adding a second one is avoided.
    RigidBody* body = half.GetComponent<RigidBody>();
    if (!body)
        body = &half.AddComponent<RigidBody>();
    // Forces don't move a kinematic body, so this must be off for the impulses below to work.
    body->SetIsKinematic(false);
    body->SetUseGravity(useGravity);
    body->SetCollisionDetection(collisionDetectionMode);
    half.SetLayer(layer);
    body->AddTorque(Random::OnUnitSphere() * randomDirectionTorque, ForceMode::Impulse);
    // With force at 3, side -1 pushes by 3 against the blade's right direction and side 1 by 3
    // along it.
    body->AddForce(GetTransform().Right() * (side * force), ForceMode::Impulse);
}

void MeshCutter::AddCollider(SceneObject& half) {
    const auto* renderer = half.GetComponent<MeshRenderer>();
    const std::shared_ptr<const Mesh> mesh = renderer ? renderer->mesh() : nullptr;
    switch (colliderType) {
    case volley::ColliderType::none:
        break;
    case volley::ColliderType::meshCollider: {
        auto& collider = half.AddComponent<MeshCollider>();
        // Without a mesh the collider is still added, but keeps its default shape.
        if (mesh)
            collider.SetPoints(mesh->HullPoints());
        break;
    }
    case volley::ColliderType::boxCollider: {
        auto& collider = half.AddComponent<BoxCollider>();
        // Fitted to the half, as a box added to a mesh would be.
        if (mesh) {
            // A half's mesh need not be centred on its origin, so the box needs the centre as well
            // as the size.
            collider.SetCenter(mesh->GetBounds().Center());
            collider.SetSize(mesh->GetBounds().Size());
        }
        break;
    }
    }
}

} // namespace volley

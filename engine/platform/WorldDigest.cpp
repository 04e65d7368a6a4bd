/*
 * Condenses a World's state into named hashes, so that two runs can be compared item by item. Take
 * adds the clock and the random generator, then lets DigestBodies walk each scene's hierarchy from
 * its roots, and finally calls the program's extra function on the same digest.
 */
#include "engine/platform/WorldDigest.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"

#include <map>

namespace engine {
namespace {

void DigestBodies(const std::vector<std::unique_ptr<SceneObject>>& objects, const std::string& parent,
                  StateDigest& digest) {
    std::map<std::string, int> seen;
    for (const auto& object : objects) {
        // The place is counted before inactive objects are skipped, so switching one sibling off
        // does not rename the others. Of three siblings called Arrow with the second inactive, the
        // first is still "Arrow" and the third "Arrow#2".
        const int place = seen[object->Name()]++;
        // Skipping here leaves out the object's whole subtree. A disabled body further down skips
        // only itself, and the children are still visited.
        if (!object->ActiveInHierarchy() || object->IsMarkedForDestruction())
            continue;
        std::string path = parent;
        path.append("/").append(object->Name());
        if (place > 0)
            path.append("#").append(std::to_string(place));
        // Several bodies on one object are added under the same label, one after the other.
        for (const RigidBody* body : object->GetComponents<RigidBody>()) {
            if (!body->IsActiveAndEnabled())
                continue;
            StateDigest::Hasher hasher;
            hasher.Add(body->Position()).Add(body->Rotation()).Add(body->Velocity()).Add(body->AngularVelocity());
            hasher.Add(body->IsKinematic()).Add(body->IsSleeping());
            digest.Add(std::string("body ").append(path), hasher);
        }
        DigestBodies(object->Children(), path, digest);
    }
}

} // namespace

StateDigest WorldDigest::Take(World& world, const Extra& extra) {
    StateDigest digest;
    const TimeState& time = world.GetTime();
    digest.Add("time", StateDigest::Hasher()
                           .Add(time.frameCount)
                           .Add(time.time)
                           .Add(time.timeScale)
                           .Add(time.fixedDeltaTime)
                           .Add(time.unscaledDeltaTime));
    const Random::State random = Random::GetState();
    digest.Add("random", StateDigest::Hasher().Add(random.x).Add(random.y).Add(random.z).Add(random.w));
    for (const Scene* scene : world.Scenes())
        DigestBodies(scene->Roots(), scene->Name(), digest);
    // Calling an empty std::function throws, and the default argument is an empty one.
    if (extra)
        extra(world, digest);
    return digest;
}

} // namespace engine

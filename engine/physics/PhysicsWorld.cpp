/*
 * Creates and tears down the Bullet world and holds the settings that apply to it as a whole:
 * gravity, sleep thresholds and one 32-bit collision mask per layer. Of and Current are the way in
 * and run Setup on first use, which takes the collision matrix from the content settings if there
 * is one. Changes to the masks are only stored and flagged here, while the gravity and sleep
 * setters call Bullet directly. The masks are kept symmetric by always editing both layers of a
 * pair.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/ContentPath.h"
#include "engine/core/Errors.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

// The physics world's jobs live in a file each: this one (the service and its settings),
// PhysicsMembership.cpp, PhysicsBuild.cpp, PhysicsStep.cpp, PhysicsContacts.cpp and PhysicsQueries.cpp.

namespace engine {

using bullet::ToBt;

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    collidesWith_.fill(~0u);
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the service goes; whatever is left is taken out of Bullet here.
    for (Joint* j : joints_)
        if (j->constraint_) {
            // Constraints go first because a Bullet constraint refers to the bodies it joins,
            // which are removed below.
            impl_->world.removeConstraint(j->constraint_.get());
            j->constraint_.reset();
            j->world_ = nullptr;
        }
    for (const auto& b : bodies_) {
        if (b->inBullet)
            impl_->world.removeRigidBody(b->body.get());
        // The record is destroyed along with this service, so a component that outlives it must
        // not keep the pointer.
        b->component.record_ = nullptr;
    }
    for (const auto& [component, c] : colliders_) {
        if (c->object && c->inBullet)
            impl_->world.removeCollisionObject(c->object.get());
        c->component.record_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    PhysicsWorld& physics = world.Service<PhysicsWorld>();
    if (!physics.world_)
        physics.Setup(world);
    return physics;
}

PhysicsWorld& PhysicsWorld::Current() {
    return Of(World::Current());
}

btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() {
    return impl_->world;
}

void PhysicsWorld::Setup(World& world) {
    // A set world_ also marks the setup as done; Of and OnPhysicsStep test it before calling
    // Setup.
    world_ = &world;
    const Settings& settings = Settings::Of(world);
    const std::filesystem::path file = ContentPath::File(world.ContentDir(), Settings::kPath);
    std::error_code error;
    // The error_code overload reports failure as false instead of throwing. Without a settings
    // file every layer keeps colliding with every other.
    if (!std::filesystem::is_regular_file(file, error))
        return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text yields a discarded value, which is no object, so
    // the default matrix stays in place.
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_object())
        if (auto it = document.find("collisionMatrix"); it != document.end())
            SetCollisionMatrix(ParseCollisionMatrix(*it, settings));
}

std::array<uint32_t, 32> PhysicsWorld::ParseCollisionMatrix(const nlohmann::json& matrix,
                                                            const Settings& settings) {
    std::array<uint32_t, 32> collides;
    collides.fill(~0u);
    const std::string field = "collisionMatrix";
    if (!matrix.is_object())
        throw ContentError(Settings::kPath, "", field, "expected {\"ignore\": [[layer, layer], ...]}");
    // Unknown keys are refused so that a misspelt "ignore" is reported instead of passing for an
    // empty list.
    for (const auto& [key, value] : matrix.items())
        if (key != "ignore")
            throw ContentError(Settings::kPath, "", field + "." + key, "unknown key (keys: ignore)");
    const auto ignore = matrix.find("ignore");
    if (ignore == matrix.end())
        return collides;
    if (!ignore->is_array())
        throw ContentError(Settings::kPath, "", field + ".ignore", "expected a list of layer pairs");
    for (size_t i = 0; i < ignore->size(); ++i) {
        const std::string at = field + ".ignore[" + std::to_string(i) + "]";
        const nlohmann::json& pair = (*ignore)[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            throw ContentError(Settings::kPath, "", at, "a pair is two layer names");
        int layers[2];
        for (int k = 0; k < 2; ++k) {
            try {
                layers[k] = settings.IndexOf(pair[k].get<std::string>());
            } catch (const MissingKeyError&) {
                throw ContentError(Settings::kPath, "", at,
                                   "'" + pair[k].get<std::string>() + "' is no layer");
            }
        }
        // For layers 3 and 5 this clears bit 5 in mask 3 and bit 3 in mask 5. A repeated pair
        // changes nothing further, and a layer paired with itself stops colliding with its own
        // kind.
        collides[layers[0]] &= ~(1u << layers[1]);
        collides[layers[1]] &= ~(1u << layers[0]);
    }
    return collides;
}

void PhysicsWorld::SetCollisionMatrix(const std::array<uint32_t, 32>& collidesWith) {
    collidesWith_ = collidesWith;
    // PairFilter reads the masks stored in Bullet's proxies, not this array, so without the flags
    // the old masks would stay in force.
    filtersDirty_ = dirty_ = true;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The check must come before the shifts and the array access, since shifting a 32-bit value by
    // 32 or more, or by a negative count, is undefined.
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32)
        throw IndexOutOfRangeError("Layers are 0 to 31.");
    if (ignore) {
        collidesWith_[layerA] &= ~(1u << layerB);
        collidesWith_[layerB] &= ~(1u << layerA);
    } else {
        collidesWith_[layerA] |= 1u << layerB;
        collidesWith_[layerB] |= 1u << layerA;
    }
    filtersDirty_ = dirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32)
        throw IndexOutOfRangeError("Layers are 0 to 31.");
    // Reading one side is enough only while the matrix is symmetric; SetCollisionMatrix stores
    // what it is given without checking that.
    return !(collidesWith_[layerA] & (1u << layerB));
}

LayerMask PhysicsWorld::CollidesWith(int layer) const {
    // A negative layer becomes a huge index in the cast, so at() throws std::out_of_range for it
    // just as for 32 and above.
    return LayerMask(collidesWith_.at(static_cast<size_t>(layer)));
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    impl_->world.setGravity(ToBt(gravity));
    for (const auto& b : bodies_)
        if (b->component.UseGravity() && !b->component.IsKinematic())
            b->body->activate(true);
}

void PhysicsWorld::SetSleepThresholds(float linear, float angular) {
    linearSleep_ = linear;
    angularSleep_ = angular;
    // Each Bullet body holds its own thresholds, so changing the members alone would leave
    // existing bodies on the old values.
    for (const auto& b : bodies_)
        b->body->setSleepingThresholds(linear, angular);
}

} // namespace engine

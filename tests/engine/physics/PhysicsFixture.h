/*
 * Shared ground for the physics tests: a world set to a fixed step of 1/60 s, short helpers that
 * create objects with colliders and bodies, and a component that records contact events. Tests
 * build a scene with the helpers, call world.Step and look at poses or at the journal. Logs
 * attached through the fixture write to one journal, so events of several objects appear in the
 * order they were delivered.
 */
#pragma once

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace physicstest {

using namespace engine;

// Notes every contact event as "<receiver object>.<event>(<other collider's object>)".
class ContactLog : public Component {
public:
    // Not owned. While it is null no text is written, but enters, stays and onEnter still work.
    std::vector<std::string>* journal = nullptr;
    std::vector<Collision> enters;
    // Runs after the journal entry, for trigger and collision enters alike.
    std::function<void(ContactLog&)> onEnter;
    int stays = 0;

    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override {
        enters.push_back(c);
        Note("CollisionEnter", *c.collider);
    }
    void OnCollisionStay(const Collision& c) override {
        // Stays are counted and not journalled, so the journal's length does not depend on how
        // long a contact lasts.
        ++stays;
        (void)c;
    }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider); }

private:
    void Note(const char* event, Collider& other) {
        if (journal)
            journal->push_back(Owner().Name() + "." + event + "(" + other.Owner().Name() + ")");
        // Calls a copy, so the action may replace or clear onEnter without destroying the function
        // that is running. The suffix test lets both enter events through and keeps the exits out.
        if (auto action = onEnter; action && std::string(event).ends_with("Enter"))
            action(*this);
    }
};

// One physics step per frame, so a test counts steps in frames.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { world.GetTime().fixedDeltaTime = 1.f / 60.f; }

    PhysicsWorld& Physics() { return PhysicsWorld::Of(world); }

    SceneObject& Object(const std::string& name, const glm::vec3& position, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent);
        o.GetTransform().SetPosition(position);
        return o;
    }
    BoxCollider& Box(SceneObject& o, const glm::vec3& size) {
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }
    SphereCollider& Sphere(SceneObject& o, float radius) {
        auto& sphere = o.AddComponent<SphereCollider>();
        sphere.SetRadius(radius);
        return sphere;
    }
    // Works before or after the object's colliders are added; the tests do both.
    RigidBody& Body(SceneObject& o, float mass = 1.f, bool gravity = true) {
        auto& body = o.AddComponent<RigidBody>();
        body.SetMass(mass);
        body.SetUseGravity(gravity);
        return body;
    }
    // A static floor whose top face is at y = 0.
    SceneObject& Ground() {
        SceneObject& ground = Object("Ground", {0, -0.5f, 0});
        Box(ground, {40, 1, 40});
        return ground;
    }
    ContactLog& Log(SceneObject& o) {
        auto& log = o.AddComponent<ContactLog>();
        log.journal = &journal;
        return log;
    }

    TestWorld world;
    std::vector<std::string> journal;
};

} // namespace physicstest

/*
 * Decides from the contact normals of a collision whether the character touched a ceiling. Each
 * normal is compared with the object's own down direction, and the chosen method says which
 * contacts count. A hit only ever sets ceilingWasHit; no check here clears it.
 */
#include "src/movement/CeilingDetector.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/render/DebugDraw.h"
#include "src/movement/MoverMath.h"

namespace arcade {

ENGINE_COMPONENT(CeilingDetector);

void CeilingDetector::Reflect(Fields& f) {
    f("CeilingAngleLimit", ceilingAngleLimit).Alias("ceilingAngleLimit");
    f("CeilingDetectionMethod", ceilingDetectionMethod).Alias("ceilingDetectionMethod");
    f("IsInDebugMode", isInDebugMode).Alias("isInDebugMode");
    f("DebugDrawDuration", debugDrawDuration).Alias("debugDrawDuration");
}

void CeilingDetector::OnCreate() {
    tr = &GetTransform();
}

void CeilingDetector::CheckCollisionAngles(const Collision& collision) {
    // Needed by what follows: front() and the average both require at least one contact.
    if (collision.contacts.empty())
        return;
    // Covers a collision that arrives before OnCreate has run.
    if (!tr)
        tr = &GetTransform();
    const glm::vec3 down = -tr->Up();
    // Drawing happens as an angle is taken, so debug mode shows just the contacts the method looks
    // at.
    auto angleOf = [&](const ContactPoint& contact) {
        if (isInDebugMode)
            DebugDraw::Ray(contact.point, contact.normal, Color{1.f, 0.f, 0.f, 1.f}, debugDrawDuration);
        return MoverMath::AngleBetween(down, contact.normal);
    };

    switch (ceilingDetectionMethod) {
    case CeilingDetectionMethod::OnlyCheckFirstContact:
        // A normal pointing straight down gives 0 and one from a wall about 90, so a smaller angle
        // means a flatter ceiling. An angle equal to the limit is no hit.
        if (angleOf(collision.contacts.front()) < ceilingAngleLimit)
            ceilingWasHit = true;
        break;
    case CeilingDetectionMethod::CheckAllContacts:
        for (const ContactPoint& contact : collision.contacts)
            if (angleOf(contact) < ceilingAngleLimit)
                ceilingWasHit = true;
        break;
    case CeilingDetectionMethod::CheckAverageOfAllContacts: {
        float sum = 0.f;
        for (const ContactPoint& contact : collision.contacts)
            sum += angleOf(contact);
        // Contacts at 4 and 20 average 12 and miss a limit of 10, though CheckAllContacts would
        // accept the first.
        if (sum / float(collision.contacts.size()) < ceilingAngleLimit)
            ceilingWasHit = true;
        break;
    }
    }
}

} // namespace arcade

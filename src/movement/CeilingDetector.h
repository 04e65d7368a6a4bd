/*
 * Latches ceiling hits for other code to poll. Both collision callbacks feed one check, and the
 * flag stays set until ResetFlags is called, so a reader must reset it before waiting for a new
 * hit.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "src/ArcadeNamespace.h"

#include <cstdint>

namespace arcade {

// Watches the character's contacts and notes when it bumps its head, so that a jump can end.
class CeilingDetector : public Component {
public:
    // The methods can disagree on the same collision: the first depends on contact order, the
    // second needs one fitting contact, the third weighs them together.
    enum class CeilingDetectionMethod : int32_t {
        OnlyCheckFirstContact = 0,
        CheckAllContacts = 1,
        CheckAverageOfAllContacts = 2,
    };

    bool HitCeiling() const { return ceilingWasHit; }
    void ResetFlags() { ceilingWasHit = false; }

    void OnCreate() override;
    void OnCollisionEnter(const Collision& collision) override { CheckCollisionAngles(collision); }
    void OnCollisionStay(const Collision& collision) override { CheckCollisionAngles(collision); }
    void Reflect(Fields& f) override;

    bool ceilingWasHit = false;
    // Largest tilt from straight down, itself excluded.
    float ceilingAngleLimit = 10.f;
    CeilingDetectionMethod ceilingDetectionMethod = CeilingDetectionMethod::OnlyCheckFirstContact;
    bool isInDebugMode = false;
    float debugDrawDuration = 2.f;

private:
    void CheckCollisionAngles(const Collision& collision);

    // Cached transform of the owner, not owned here.
    Transform* tr = nullptr;
};

ENGINE_ENUM_NAMES(CeilingDetector::CeilingDetectionMethod, "OnlyCheckFirstContact", "CheckAllContacts",
                  "CheckAverageOfAllContacts");

} // namespace arcade

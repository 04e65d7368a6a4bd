#pragma once

#include "src/ArcadeNamespace.h"
#include "src/generation/GenerationManagerModifier.h"

#include <set>
#include <string>

namespace arcade {

// Keeps generating while the reference target is closer than Distance to where the content ends.
class EndlessGenerationManagerModifier : public GenerationManagerModifier {
public:
    static constexpr float _MAX_REASONABLE_DISTANCE = 10000.f;

    float Distance() const { return _distance; }
    // Clamped to [0, _MAX_REASONABLE_DISTANCE].
    void SetDistance(float value);

    // A piece that does not move the end point would keep the loop going for ever: it ends the loop for
    // this frame, with one warning per template.
    void OnUpdate() override;
    // A loaded distance is clamped as a set one is.
    void OnCreate() override;
    void Reflect(Fields& fields) override;

private:
    float _distance = 100.f;
    std::set<std::string> warnedTemplates;
};

} // namespace arcade

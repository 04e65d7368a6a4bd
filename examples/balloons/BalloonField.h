#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "src/input/InputPanel.h"

#include <glm/vec2.hpp>
#include <vector>

namespace balloons {

// Balloons rise from the bottom of the field, one every SpawnEvery seconds, each in its own colour;
// a tap on one pops it for a point (the framework's ScoreManager). One that floats off the top is gone
// without a point.
class BalloonField : public engine::Component {
public:
    engine::Ref<arcade::InputPanel> Input;
    engine::Ref<engine::RichTextLabel> ScoreText; // shows "Score N"
    float SpawnEvery = 0.8f;
    float RiseSpeed = 240.f; // pixels per second
    float Size = 140.f;      // pixels

    // The balloons in the air, oldest first.
    const std::vector<engine::Ref<engine::RectTransform>>& Balloons() const { return balloons_; }
    int Popped() const { return popped_; }
    // A tap in screen pixels: pops the newest balloon under it, if any.
    void Tap(glm::vec2 pixels);

    void OnEnable() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    void Spawn();

    std::vector<engine::Ref<engine::RectTransform>> balloons_;
    float untilNext_ = 0.f;
    int popped_ = 0;
    int spawned_ = 0;
};

} // namespace balloons

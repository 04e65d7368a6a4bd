/*
 * Spawns balloons on a countdown, moves them up each frame and removes those past the top, while
 * taps from the input panel pop the newest one hit. All of this works on one list of references,
 * oldest first, and a destroyed balloon's entry is taken out with it.
 */
#include "BalloonField.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/UiImage.h"
#include "src/core/ScoreManager.h"

#include <algorithm>

namespace balloons {

ENGINE_COMPONENT(BalloonField);

namespace {

const engine::Color kColours[] = {{0.93f, 0.27f, 0.3f},
                                  {0.98f, 0.75f, 0.2f},
                                  {0.3f, 0.7f, 0.95f},
                                  {0.45f, 0.85f, 0.4f},
                                  {0.75f, 0.45f, 0.9f}};

} // namespace

void BalloonField::Reflect(engine::Fields& f) {
    f("Input", Input);
    f("ScoreText", ScoreText);
    f("SpawnEvery", SpawnEvery);
    f("RiseSpeed", RiseSpeed);
    f("Size", Size);
}

void BalloonField::OnEnable() {
    if (!Input)
        return;
    // Ends by itself when the field is disabled or destroyed.
    Listen(Input->OnTapPixels, [this](glm::vec2 pixels) { Tap(pixels); });
}

void BalloonField::OnUpdate() {
    untilNext_ -= engine::Time::deltaTime();
    // The countdown starts at zero, so the first update spawns. Adding SpawnEvery rather than
    // assigning it carries the overshoot: from -0.01 the next wait is 0.79 s.
    if (untilNext_ <= 0.f) {
        Spawn();
        untilNext_ += SpawnEvery;
    }
    const float top = engine::World::Current().GetInput().screenSize.y;
    for (auto& balloon : balloons_) {
        if (!balloon)
            continue;
        glm::vec2 at = balloon->AnchoredPosition();
        at.y += RiseSpeed * engine::Time::deltaTime();
        balloon->SetAnchoredPosition(at);
        // Gone once the lower edge clears the screen: with Size 140 and a height of 1280, past y
        // 1350.
        if (at.y - Size / 2 > top) {
            engine::World::Current().Destroy(&balloon->Owner());
            balloon = nullptr;
        }
    }
    // Entries are only nulled in the loop above, since erasing there would invalidate its
    // iterators.
    std::erase_if(balloons_, [](const auto& balloon) { return !balloon; });
}

void BalloonField::Spawn() {
    engine::SceneObject& balloon =
        engine::World::Current().CreateObject("Balloon " + std::to_string(++spawned_), &Owner());
    auto& rect = balloon.AddComponent<engine::RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetSizeDelta({Size, Size});
    const float width = engine::World::Current().GetInput().screenSize.x;
    // A width of 720 gives x from 70 to 650; the max keeps the range from inverting on a screen
    // narrower than a balloon.
    rect.SetAnchoredPosition(
        {engine::Random::Range(Size / 2, std::max(Size / 2, width - Size / 2)), -Size / 2});
    auto& image = balloon.AddComponent<engine::UiImage>();
    // spawned_ already went up for the name, so the first balloon takes index 1 and the fifth
    // wraps to 0.
    image.SetColor(kColours[spawned_ % std::size(kColours)]);
    image.RaycastTarget = false; // taps go through to the input panel under the field
    balloons_.emplace_back(&rect);
}

void BalloonField::Tap(glm::vec2 pixels) {
    for (auto it = balloons_.rbegin(); it != balloons_.rend(); ++it) {
        if (!*it || !(*it)->ContainsScreenPoint(pixels, nullptr))
            continue;
        engine::World::Current().Destroy(&(*it)->Owner());
        // A reverse iterator's base() lies one element further on, so stepping once first yields
        // the balloon itself.
        balloons_.erase(std::next(it).base());
        ++popped_;
        if (engine::Ref<arcade::ScoreManager> score = arcade::ScoreManager::Instance()) {
            score->SetScore(score->Score() + 1);
            if (ScoreText)
                ScoreText->SetText("Score " + std::to_string(score->Score()));
        }
        return;
    }
}

} // namespace balloons

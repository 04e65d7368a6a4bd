/*
 * Carries a batch of coins along a curve to the counter. Launch holds the batch back on the panel,
 * updates move the object, and the batch is handed over once, by Land on arrival or by OnDestroy
 * before it.
 */
#include "src/screens/CoinFlyer.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/ui/RectTransform.h"
#include "src/core/TimeScaleManager.h"
#include "src/screens/CoinsPanel.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace volley {

ENGINE_COMPONENT(CoinFlyer);

void CoinFlyer::Reflect(Fields& f) {
    f("Duration", Duration);
    f("Arc", Arc);
}

void CoinFlyer::Launch(CoinsPanel& target, int count) {
    counter = Ref<CoinsPanel>(&target);
    coins = count;
    start = GetTransform().Position();
    elapsed = 0.f;
    target.Hold(count);
}

void CoinFlyer::OnUpdate() {
    if (landed || !counter || !counter->CoinIcon)
        return;
    elapsed += TimeScaleManager::PlayUnscaledDeltaTime();
    // Capped at 1 so the last step ends exactly on the icon; a Duration of zero or less lands on
    // the first update.
    const float t = Duration > 0.f ? std::min(elapsed / Duration, 1.f) : 1.f;
    // Read anew on each update, so the flight still ends on the icon if it moves.
    const glm::vec3 end = counter->CoinIcon->GetTransform().Position();
    // A quadratic curve through a control point off the middle of the line: the coin swings out
    // and speeds into the counter.
    const glm::vec3 line = end - start;
    // The line turned a quarter: (3, 4) gives (-0.8, 0.6). A line of almost no length has no
    // direction to normalize, so it gets no bow.
    const glm::vec3 side =
        glm::length(line) > 1e-3f ? glm::normalize(glm::vec3(-line.y, line.x, 0.f)) : glm::vec3(0.f);
    // The curve reaches half the control point's offset: an Arc of 140 bows it 70 at s = 0.5.
    const glm::vec3 control = start + line * 0.5f + side * Arc;
    const float s = EaseValue(Ease::InQuad, t);
    const glm::vec3 position = (1.f - s) * (1.f - s) * start + 2.f * (1.f - s) * s * control + s * s * end;
    GetTransform().SetPosition(position);
    if (t >= 1.f)
        Land();
}

void CoinFlyer::Land() {
    // Set before the object is destroyed, so OnDestroy does not release the same coins again.
    landed = true;
    if (counter)
        counter->Land(coins);
    Destroy(&Owner());
}

void CoinFlyer::OnDestroy() {
    if (!landed && counter)
        counter->Release(coins);
    landed = true;
}

} // namespace volley

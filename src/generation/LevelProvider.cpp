/*
 * Passes template requests to the partner selector, which reads the lists and keeps its history in
 * this component. Separately, validation looks for a level number that would get no template. It
 * fails the content with the first such number.
 */
#include "src/generation/LevelProvider.h"

#include "engine/core/ContentReader.h"
#include "engine/core/Fields.h"
#include "src/ArcadeNamespace.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace arcade {

ENGINE_COMPONENT(LevelProvider);

Ref<SceneObject> LevelProvider::Provide() {
    return Partner(selector).Select();
}

Ref<SceneObject> LevelProvider::Provide(int level) {
    return Partner(selector).Select(level);
}

void LevelProvider::AddEditorLevel(const Ref<SceneObject>& go) {
    specialLevels.push_back(SpecialPiece{go, 1, 1});
}

void LevelProvider::Reflect(Fields& fields) {
    Provider::Reflect(fields);
    fields("Levels", levels).Alias("levels");
    fields("SpecialLevels", specialLevels).Alias("specialLevels");
}

std::optional<int> LevelProvider::FirstLevelWithoutTemplate() const {
    // One set regular level is enough: the selector falls back to the regular list whenever no
    // special piece applies.
    if (std::any_of(levels.begin(), levels.end(), [](const Ref<SceneObject>& level) { return bool(level); }))
        return std::nullopt;
    // Past the last From, which pieces apply repeats with the least common multiple of the repeats: a
    // level without a piece shows up within one such period, or within the cap for a huge period.
    constexpr int64_t kLongestSearch = 1'000'000;
    int64_t lastFrom = 1;
    int64_t period = 1;
    for (const SpecialPiece& piece : specialLevels) {
        if (!piece.Template)
            continue;
        lastFrom = std::max<int64_t>(lastFrom, piece.From);
        // A zero repeat would turn the multiple into 0, so it is left out. Capping at each step
        // keeps the next multiple within 64 bits.
        if (piece.Repeat != 0)
            period = std::min<int64_t>(std::lcm(period, std::abs(int64_t{piece.Repeat})), kLongestSearch);
    }
    // Pieces from 1 every 2 and from 4 every 3 give lastFrom 4 and period 6, so levels 1 to 10 are
    // tried.
    const int64_t end = std::min<int64_t>(lastFrom + period, kLongestSearch);
    for (int64_t level = 1; level <= end; ++level)
        if (std::none_of(specialLevels.begin(), specialLevels.end(), [&](const SpecialPiece& piece) {
                return piece.Template && piece.AppliesTo(static_cast<int>(level));
            }))
            return static_cast<int>(level);
    return std::nullopt;
}

void LevelProvider::Validate(ContentReader& reader) {
    const std::optional<int> missing = FirstLevelWithoutTemplate();
    if (!missing)
        return;
    auto scope = reader.EnterField("levels");
    reader.Fail(std::string(levels.empty() ? "the list of levels is empty" : "no level of the list is set") +
                ", and no special piece takes level " + std::to_string(*missing) +
                ": every level needs a template");
}

} // namespace arcade

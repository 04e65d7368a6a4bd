#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/devtools/DebugViews.h"
#include "src/generation/DoublePointInterval.h"
#include "src/generation/LevelInfo.h"
#include "src/generation/LevelPositioner.h"

#include <cstdio>
#include <string>

namespace arcade {
namespace {

// Each built level's beginning and ending markers, the pivot between them and the level it is, so a
// designer sees where the next level will be laid on.
void DrawGenerationIntervals(World& world, DebugViewCanvas& canvas) {
    const Color beginning{0.25f, 0.95f, 0.4f, 1.f}, ending{1.f, 0.35f, 0.3f, 1.f}, pivot{1.f, 1.f, 1.f, 0.9f};
    int count = 0;
    for (LevelInfo* info : world.FindAll<LevelInfo>()) {
        const DoublePointInterval interval = LevelPositioner::IntervalOf(info->Owner());
        if (!interval.Pivot || !interval.Beginning || !interval.Ending)
            continue;
        const glm::vec3 b = interval.Beginning->Position(), e = interval.Ending->Position();
        const glm::vec3 p = interval.Pivot->Position();
        const glm::vec3 up{0.f, 1.5f, 0.f};
        const std::string level = "level " + std::to_string(info->Level());
        const bool markers = interval.Beginning != interval.Pivot || interval.Ending != interval.Pivot;
        if (!markers) {
            // Without markers the pivot is both ends: one label, not two written over each other.
            canvas.Line(p, p + up, pivot);
            canvas.Cross(p, 0.6f, pivot);
            canvas.Label(p + up, level + " pivot (no markers)", pivot);
            canvas.Note(info->Owner().Name() + " (" + level + "): no markers, the pivot stands for both");
            ++count;
            continue;
        }
        canvas.Line(b, b + up, beginning);
        canvas.Cross(b, 0.6f, beginning);
        canvas.Line(e, e + up, ending);
        canvas.Cross(e, 0.6f, ending);
        canvas.Line(b, e, pivot);
        canvas.Cross(p, 0.3f, pivot);
        canvas.Label(b + up, level + " beginning", beginning);
        canvas.Label(e + up, level + " ending", ending);
        char length[32];
        std::snprintf(length, sizeof length, "%.1f m", interval.Distance());
        canvas.Note(info->Owner().Name() + " (" + level + "): " + length);
        ++count;
    }
    if (count == 0)
        canvas.Note("no level is built");
}

const DebugViewRegistrar kGenerationIntervals("Generation intervals", &DrawGenerationIntervals);

} // namespace
} // namespace arcade

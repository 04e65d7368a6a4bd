#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/devtools/DebugViews.h"
#include "src/gameplay/FiringSolution.h"

#include <string>

namespace volley {
namespace {

// The flight each firing solution predicts, from where it launches to its target, whether or not the
// game shows its line.
void DrawFiringPaths(World& world, DebugViewCanvas& canvas) {
    const Color path{1.f, 0.85f, 0.2f, 1.f}, target{1.f, 0.4f, 0.9f, 1.f};
    int withoutShot = 0;
    for (FiringSolution* solution : world.FindAll<FiringSolution>()) {
        if (!solution->IsActiveAndEnabled())
            continue;
        const std::vector<glm::vec3>& points = solution->PredictedPath();
        if (points.empty()) {
            ++withoutShot; // throwers between throws: one line for them all
            continue;
        }
        for (size_t i = 1; i < points.size(); ++i)
            canvas.Line(points[i - 1], points[i], path);
        const glm::vec3 from = solution->GetTransform().Position();
        canvas.Cross(from, 0.25f, path);
        canvas.Note(solution->Owner().Name() + ": " + std::to_string(points.size()) + " points");
        if (solution->Target) {
            canvas.Cross(solution->Target->Position(), 0.5f, target);
            canvas.Line(from, solution->Target->Position(), Color{target.r, target.g, target.b, 0.35f});
        }
    }
    if (withoutShot > 0)
        canvas.Note(std::to_string(withoutShot) + (withoutShot == 1 ? " solution has" : " solutions have") +
                    " no shot now");
}

const DebugViewRegistrar kFiringPath("Firing path", &DrawFiringPaths);

} // namespace
} // namespace volley

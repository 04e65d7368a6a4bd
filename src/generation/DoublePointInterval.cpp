/*
 * Describes a piece by its pivot, beginning and ending, and measures the offsets used to chain
 * pieces. The ends are either given or looked up by name among the pivot's children. Positions are
 * read at each call, so results follow the piece as it moves.
 */
#include "src/generation/DoublePointInterval.h"

#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"

#include <algorithm>
#include <cctype>
#include <glm/geometric.hpp>
#include <string>

namespace arcade {

namespace {

std::string TrimmedLowerCase(const std::string& name) {
    // The unsigned char parameter matters: std::isspace is undefined for negative char values.
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto first = std::find_if_not(name.begin(), name.end(), isSpace);
    auto last = std::find_if_not(name.rbegin(), name.rend(), isSpace).base();
    // For a name of spaces only, first is the end and last the beginning; the test turns that
    // reversed range into an empty string.
    std::string out(first, first < last ? last : first);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

DoublePointInterval::DoublePointInterval(const Ref<Transform>& pivot) : Pivot(pivot) {
    Initialize();
}

DoublePointInterval::DoublePointInterval(const Ref<Transform>& pivot, const Ref<Transform>& beginning,
                                         const Ref<Transform>& ending)
    : Pivot(pivot), Beginning(beginning), Ending(ending) {}

// Does nothing without a pivot or with both ends set. With just one set, a matching child still
// replaces it.
void DoublePointInterval::Initialize() {
    if (!Pivot || (Beginning && Ending))
        return;
    const SceneObject& owner = Pivot->Owner();
    // The loop does not stop at a match, so the last matching child wins.
    for (const auto& child : owner.Children()) {
        const std::string name = TrimmedLowerCase(child->Name());
        if (name == DEFAULT_BEGINNING_POINT_NAME_LOWERCASE ||
            name == DEFAULT_BEGINNING_POINT_NAME_LOWERCASE_ALTERNATIVE)
            Beginning = Ref<Transform>(&child->GetTransform());
        else if (name == DEFAULT_ENDING_POINT_NAME_LOWERCASE ||
                 name == DEFAULT_ENDING_POINT_NAME_LOWERCASE_ALTERNATIVE)
            Ending = Ref<Transform>(&child->GetTransform());
    }
    // An end without a matching child falls back to the pivot, which makes the offset on that side
    // zero.
    if (!Beginning)
        Beginning = Pivot;
    if (!Ending)
        Ending = Pivot;
}

// Pivot and Beginning are dereferenced untested, so both must exist.
glm::vec3 DoublePointInterval::VectorFromBeginningToPivot() const {
    return Pivot->Position() - Beginning->Position();
}

glm::vec3 DoublePointInterval::VectorFromPivotToEnding() const {
    return Ending->Position() - Pivot->Position();
}

// Measured straight between the ends, whatever the pivot: from z = -2 to z = 3 gives 5.
float DoublePointInterval::Distance() const {
    return glm::length(Ending->Position() - Beginning->Position());
}

void DoublePointInterval::Reflect(Fields& fields) {
    fields("Pivot", Pivot);
    fields("Beginning", Beginning);
    fields("Ending", Ending);
}

} // namespace arcade

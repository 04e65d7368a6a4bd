#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "src/ArcadeNamespace.h"

#include <glm/vec3.hpp>

namespace arcade {

// A piece laid end to end with others: moved by its pivot, starting at its beginning and ending at
// its ending. The markers are found among the pivot's direct children by name.
class DoublePointInterval {
public:
    static constexpr const char* DEFAULT_BEGINNING_POINT_NAME = "Beginning";
    static constexpr const char* DEFAULT_BEGINNING_POINT_NAME_LOWERCASE = "beginning";
    static constexpr const char* DEFAULT_BEGINNING_POINT_NAME_LOWERCASE_ALTERNATIVE = "start";
    static constexpr const char* DEFAULT_ENDING_POINT_NAME = "Ending";
    static constexpr const char* DEFAULT_ENDING_POINT_NAME_LOWERCASE = "ending";
    static constexpr const char* DEFAULT_ENDING_POINT_NAME_LOWERCASE_ALTERNATIVE = "end";

    Ref<Transform> Pivot;
    Ref<Transform> Beginning;
    Ref<Transform> Ending;

    DoublePointInterval() = default;
    // Searches the pivot's children for the markers.
    explicit DoublePointInterval(const Ref<Transform>& pivot);
    // Takes the three as given, without a search.
    DoublePointInterval(const Ref<Transform>& pivot, const Ref<Transform>& beginning,
                        const Ref<Transform>& ending);

    // Children named "beginning"/"start" and "ending"/"end" (trimmed, any case) become the markers, a
    // later match replacing an earlier one; a marker still missing then is the pivot itself. Does
    // nothing without a pivot or when both markers are already set.
    void Initialize();

    glm::vec3 VectorFromBeginningToPivot() const;
    glm::vec3 VectorFromPivotToEnding() const;
    float Distance() const;

    void Reflect(Fields& fields);
};

} // namespace arcade

/*
 * Turns a list of points into a path addressed by one parameter, running from 0 at the first
 * stored point to 1 at the last. SetPath must run first: it fills Points, Segments and Magnitude,
 * which the queries read. GetPosition goes from parameter to position through GetPathSegment, and
 * GetPathPoint goes back by projecting a position onto each segment. Both continue in a straight
 * line beyond the ends.
 */
#include "src/widgets/CarouselPath.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>

namespace arcade {

namespace {

// Coincident points give a zero direction instead of a division by zero.
glm::vec3 Unit(glm::vec3 v) {
    const float length = glm::length(v);
    return length > 0.f ? v / length : glm::vec3(0.f);
}

} // namespace

CarouselPath::CarouselPath(const std::vector<Transform*>& transformPoints, float distanceBetweenFirstAndLast,
                           bool avarage, bool elementsRetainPositions) {
    SetPath(transformPoints, distanceBetweenFirstAndLast, avarage, elementsRetainPositions);
}

CarouselPath::CarouselPath(const std::vector<glm::vec3>& points, float distanceBetweenFirstAndLast,
                           bool avarage, bool elementsRetainPositions) {
    SetPath(points, distanceBetweenFirstAndLast, avarage, elementsRetainPositions);
}

// Takes local positions, so the transforms should share a parent for the points to lie in one
// space. The pointers must not be null.
std::vector<glm::vec3>
CarouselPath::GetVector3ArrayFromTransforms(const std::vector<Transform*>& transforms) {
    std::vector<glm::vec3> out;
    out.reserve(transforms.size());
    for (const Transform* t : transforms)
        out.push_back(t->LocalPosition());
    return out;
}

void CarouselPath::SetPath(const std::vector<Transform*>& transforms, float distanceBetweenFirstAndLast,
                           bool avarage, bool elementsRetainPositions) {
    SetPath(GetVector3ArrayFromTransforms(transforms), distanceBetweenFirstAndLast, avarage,
            elementsRetainPositions);
}

// Rebuilds the path from nothing; with fewer than two points it stays empty. A negative `d` means
// no added end points. `p` is taken by value because the extension replaces it.
void CarouselPath::SetPath(std::vector<glm::vec3> p, float d, bool avarage, bool elementsRetainPositions) {
    Points.clear();
    Segments.clear();
    Magnitude = 0.f;
    const size_t n = p.size();
    if (n < 2)
        return;
    // The length must be known before AddFirstAndLastPoint, which reads Magnitude and enlarges it.
    for (size_t i = 0; i + 1 < n; ++i)
        Magnitude += glm::length(p[i + 1] - p[i]);
    const bool extended = d >= 0.f;
    if (extended) {
        if (avarage) {
            // Lengthens the path by one average gap, half at each end. `d` then becomes that gap's
            // share of the parameter: five points grow to seven, and `d` is 1/5.
            p = AddFirstAndLastPoint(p, 1.f / float(n - 1));
            d = 1.f / float(p.size() - 2);
        } else {
            p = AddFirstAndLastPoint(p, d);
        }
    }
    const size_t m = p.size();
    float s = 0.f;
    float travelled = 0.f;
    for (size_t i = 0; i < m; ++i) {
        float parameter;
        if (elementsRetainPositions && extended) {
            parameter = s;
            // The two outer steps get half of `d` each, and the inner gaps share the rest evenly.
            // With five original points and `d` 0.2, the parameters are 0, 0.1, 0.3, 0.5, 0.7, 0.9
            // and 1.
            s += i == 0 || i == m - 2 ? d * 0.5f : (1.f - d) / float(m - 3);
        } else if (elementsRetainPositions) {
            parameter = float(i) / float(m - 1);
        } else {
            if (i > 0)
                travelled += glm::length(p[i] - p[i - 1]);
            // Here the parameter follows distance: a point 3 units along a path of length 12 gets
            // 0.25. If all points coincide, they all get 0.
            parameter = Magnitude > 0.f ? travelled / Magnitude : 0.f;
        }
        Points.push_back(PathPoint{parameter, p[i]});
    }
    for (size_t i = 0; i + 1 < m; ++i)
        Segments.push_back(Segment{Points[i], Points[i + 1]});
    // At least two points remain here, so there is a first and a last segment, possibly the same
    // one. The flags let GetPointOnSegment extend the outer ends.
    Segments.front().IsFirst = true;
    Segments.back().IsLast = true;
}

// Adds one point beyond each end, in the direction of the outer segment. With length 10 and `d`
// 0.2, each lies 1 unit out and Magnitude becomes 12.
std::vector<glm::vec3> CarouselPath::AddFirstAndLastPoint(const std::vector<glm::vec3>& p, float d) {
    const float length = Magnitude;
    Magnitude = length + length * d;
    const size_t n = p.size();
    std::vector<glm::vec3> out;
    out.reserve(n + 2);
    out.push_back(p[0] + Unit(p[0] - p[1]) * length * d * 0.5f);
    out.insert(out.end(), p.begin(), p.end());
    out.push_back(p[n - 1] + Unit(p[n - 1] - p[n - 2]) * length * d * 0.5f);
    return out;
}

// Segments include their start but not their end, so a parameter on a shared point belongs to the
// later one. Outside the path a temporary segment is made that reaches exactly to `t`.
CarouselPath::Segment CarouselPath::GetPathSegment(float t) const {
    const size_t count = Points.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 1 < count && t >= Points[i].ParametricPosition && t < Points[i + 1].ParametricPosition)
            return Segment{Points[i], Points[i + 1]};
        if (i == count - 1 && t >= Points[i].ParametricPosition) {
            const glm::vec3 direction = Unit(Points[i].Position - Points[i - 1].Position);
            // Turns the excess parameter into distance: with Magnitude 12, a `t` of 1.25 lies 3
            // units beyond the last point.
            const float beyond = std::abs(t - Points[i].ParametricPosition) * Magnitude;
            return Segment{Points[i], PathPoint{t, Points[i].Position + direction * beyond}};
        }
        if (i == 0 && t < Points[0].ParametricPosition) {
            const glm::vec3 direction = Unit(Points[0].Position - Points[1].Position);
            // SetPath gives the first point parameter 0, so the size of a negative `t` is its
            // distance from the start.
            return Segment{PathPoint{t, Points[0].Position + direction * std::abs(t) * Magnitude}, Points[0]};
        }
    }
    return Segment{};
}

glm::vec3 CarouselPath::GetPosition(float t) const {
    // GetPathSegment reads the neighbour of an end point, so it needs at least two points.
    if (Points.size() < 2)
        return Points.empty() ? glm::vec3(0.f) : Points.front().Position;
    const Segment segment = GetPathSegment(t);
    const float span = segment.End.ParametricPosition - segment.Start.ParametricPosition;
    // At exactly the last point both ends of the segment coincide and the span is 0; this avoids
    // dividing by it.
    const float local =
        span > std::numeric_limits<float>::min() ? (t - segment.Start.ParametricPosition) / span : t;
    return segment.GetPositionOnSegment(local);
}

// The clamp keeps the result between the two ends, so a point past an end lands on that end.
glm::vec3 CarouselPath::Segment::ProjectPointLine(glm::vec3 point, glm::vec3 lineStart, glm::vec3 lineEnd) {
    const glm::vec3 d = lineEnd - lineStart;
    const float length = glm::length(d);
    const glm::vec3 u = length > 1e-6f ? d / length : d;
    return lineStart + u * std::clamp(glm::dot(point - lineStart, u), 0.f, length);
}

CarouselPath::PathPoint CarouselPath::Segment::GetPointOnSegment(glm::vec3 point, float& distance) const {
    const glm::vec3 u = Unit(End.Position - Start.Position);
    // Pushing the outer ends far out lets points before the start or past the finish project
    // there, giving parameters below 0 or above 1.
    const glm::vec3 lineStart = IsFirst ? Start.Position - u * 100000.f : Start.Position;
    const glm::vec3 lineEnd = IsLast ? End.Position + u * 100000.f : End.Position;
    const glm::vec3 projection = ProjectPointLine(point, lineStart, lineEnd);
    distance = glm::length(projection - point);
    const float length = glm::length(End.Position - Start.Position);
    const float rate =
        length > 0.f ? std::abs(End.ParametricPosition - Start.ParametricPosition) / length : 0.f;
    // The projection can fall behind Start only on the first segment, where the parameter must
    // decrease. With 0.05 per unit from a start of 0, a point 2 units behind gets -0.1.
    const float sign =
        glm::dot(projection - Start.Position, End.Position - Start.Position) < 0.f ? -1.f : 1.f;
    return PathPoint{Start.ParametricPosition + sign * glm::length(projection - Start.Position) * rate,
                     projection};
}

CarouselPath::PathPoint CarouselPath::GetPathPoint(glm::vec3 point) const {
    PathPoint best{};
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Segment& segment : Segments) {
        float distance = 0.f;
        const PathPoint candidate = segment.GetPointOnSegment(point, distance);
        // The strict comparison keeps the earlier segment on a tie, such as at a shared corner.
        // Without segments the value-initialised point is returned.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

} // namespace arcade

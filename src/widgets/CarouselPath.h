#pragma once

#include "src/ArcadeNamespace.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {
class Transform;
}

namespace arcade {

// The polyline a carousel's items move along, in the local space of the carousel's content: the
// parameter runs from 0 at the first point to 1 at the last, and the path goes on in straight lines
// beyond both ends. An endless carousel extends it at both ends so that its last and first items have
// a gap between them.
class CarouselPath {
public:
    struct PathPoint {
        float ParametricPosition = 0.f;
        glm::vec3 Position{0.f};
    };

    struct Segment {
        PathPoint Start;
        PathPoint End;
        bool IsFirst = false;
        bool IsLast = false;

        glm::vec3 GetPositionOnSegment(float t) const {
            return Start.Position + (End.Position - Start.Position) * t;
        }
        // The point's projection (first and last segments act as rays) and its parameter.
        PathPoint GetPointOnSegment(glm::vec3 point, float& distance) const;
        static glm::vec3 ProjectPointLine(glm::vec3 point, glm::vec3 lineStart, glm::vec3 lineEnd);
    };

    std::vector<PathPoint> Points;
    std::vector<Segment> Segments;
    // The length in local units, end extensions included.
    float Magnitude = 0.f;

    // A negative `distanceBetweenFirstAndLast` leaves the ends unextended.
    CarouselPath(const std::vector<Transform*>& transformPoints, float distanceBetweenFirstAndLast,
                 bool avarage, bool elementsRetainPositions);
    CarouselPath(const std::vector<glm::vec3>& points, float distanceBetweenFirstAndLast, bool avarage,
                 bool elementsRetainPositions);

    void SetPath(const std::vector<Transform*>& transforms, float distanceBetweenFirstAndLast, bool avarage,
                 bool elementsRetainPositions);
    void SetPath(std::vector<glm::vec3> points, float distanceBetweenFirstAndLast, bool avarage,
                 bool elementsRetainPositions);
    static std::vector<glm::vec3> GetVector3ArrayFromTransforms(const std::vector<Transform*>& transforms);
    std::vector<glm::vec3> AddFirstAndLastPoint(const std::vector<glm::vec3>& points,
                                                float distanceBetweenFirstAndLast);

    glm::vec3 GetPosition(float parametricPosition) const;
    PathPoint GetPathPoint(glm::vec3 point) const;
    float GetParametricPosition(glm::vec3 point) const { return GetPathPoint(point).ParametricPosition; }

private:
    Segment GetPathSegment(float t) const;
};

} // namespace arcade

/*
 * Turns outlines into triangle indices in stages. All loops are flattened into one point array and
 * become lists of indices into it; the sign of a loop's area then makes it an outer boundary or a
 * hole, and a hole goes to the smallest outer loop around it. A Clipper splices those holes into
 * their outer loop, which leaves one closed polygon, and cuts ears off it. Merging has to come
 * before clipping, because the clipping step knows only a single loop. No points are created, so
 * the output indices refer to the caller's own points.
 */
#include "engine/render/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <numeric>

namespace engine {
namespace {

// Doubles throughout: the orientation tests decide the topology, and float rounding near collinear
// points (which every cut outline has) would flip them.
using Point = glm::dvec2;
using Loop = std::vector<uint32_t>;

// Twice the signed area of triangle oab: positive when b lies left of the line from o through a,
// zero when the three are collinear. For o (0,0), a (1,0), b (0,1) it is 1; swapping a and b gives
// -1.
double Cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum, positive for counter-clockwise loops. The unit square from (0,0) adds 0 + 1 + 1 +
// 0 = 2, so its area is 1.
double SignedArea(const Loop& loop, const std::vector<Point>& points) {
    double twice = 0.0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Point& a = points[loop[i]];
        const Point& b = points[loop[(i + 1) % loop.size()]];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5;
}

// Even-odd test: each edge crossed by a ray from p toward +x flips the answer.
bool Encloses(const Loop& loop, const std::vector<Point>& points, const Point& p) {
    bool inside = false;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const Point& a = points[loop[i]];
        const Point& b = points[loop[j]];
        // The strict comparison on one side only counts a corner at exactly p's height once, not
        // twice. It also skips horizontal edges, so the division never sees b.y equal to a.y.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Checks the bounding box only, so p must already be known to be collinear with ab; SegmentsMeet
// asks only when the matching cross product is exactly zero.
bool OnSegment(const Point& a, const Point& b, const Point& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Segments ab and cd cross or touch.
bool SegmentsMeet(const Point& a, const Point& b, const Point& c, const Point& d) {
    // o1 and o2 tell the sides of c and d from line ab, o3 and o4 the sides of a and b from line
    // cd. A proper crossing needs opposite signs in both pairs.
    const double o1 = Cross(a, b, c), o2 = Cross(a, b, d), o3 = Cross(c, d, a), o4 = Cross(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return true;
    return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) ||
           (o3 == 0 && OnSegment(c, d, a)) || (o4 == 0 && OnSegment(c, d, b));
}

// Inside or on the border of the counter-clockwise triangle abc.
bool InTriangle(const Point& a, const Point& b, const Point& c, const Point& p) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Works on loops of indices into a shared point array, which it holds by reference, so the array
// must outlive it. It keeps no state between calls, and one instance serves all outer loops.
class Clipper {
public:
    Clipper(const std::vector<Point>& points, double epsilon) : points_(points), epsilon_(epsilon) {}

    // Splices `hole` into `outer` through an edge from the hole's rightmost point to the nearest outer
    // point it can see; `blockers` are the loops the bridge must not cross.
    void MergeHole(Loop& outer, const Loop& hole, const std::vector<const Loop*>& blockers) const {
        size_t m = 0;
        for (size_t i = 1; i < hole.size(); ++i)
            if (At(hole[i]).x > At(hole[m]).x)
                m = i;
        const Point mp = At(hole[m]);
        std::vector<size_t> order(outer.size());
        std::iota(order.begin(), order.end(), size_t{0});
        // The squared distance sorts the same as the true one and needs no root.
        auto distance = [&](size_t i) {
            const Point d = At(outer[i]) - mp;
            return d.x * d.x + d.y * d.y;
        };
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return distance(a) < distance(b); });
        // The nearest point stands if no candidate passes both tests, so the hole is always
        // merged.
        size_t bridge = order.front();
        // Earlier merges leave the same position in `outer` more than once, each copy with its own
        // neighbours. The cone test picks the copy whose interior faces the hole; distance alone
        // can't tell them apart.
        for (size_t candidate : order)
            if (InCone(outer, candidate, mp) && Visible(At(outer[candidate]), mp, outer, blockers)) {
                bridge = candidate;
                break;
            }
        // The bridge is walked out and back, so both of its ends appear twice. With outer 0 1 2 3,
        // bridge 1, hole 4 5 6 7 and m 2, the result is 0 1, 6 7 4 5 6, 1 2 3: two entries more
        // than the loops together.
        Loop merged(outer.begin(), outer.begin() + static_cast<std::ptrdiff_t>(bridge) + 1);
        for (size_t k = 0; k <= hole.size(); ++k)
            merged.push_back(hole[(m + k) % hole.size()]);
        merged.insert(merged.end(), outer.begin() + static_cast<std::ptrdiff_t>(bridge), outer.end());
        outer = std::move(merged);
    }

    // Takes the polygon by value because it is eaten up: every triangle removes one corner, so n
    // corners give n - 2 triangles when it runs to the end.
    void Clip(Loop polygon, std::vector<uint32_t>& out) const {
        size_t start = 0;
        while (polygon.size() > 3) {
            const size_t n = polygon.size();
            std::vector<size_t> blocking; // the points that can lie inside an ear: reflex or flat ones
            // Rebuilt on every pass, since a removal shifts the indices and changes the turn at
            // both neighbours.
            for (size_t i = 0; i < n; ++i)
                if (Turn(polygon, i) <= epsilon_)
                    blocking.push_back(i);
            bool clipped = false;
            for (size_t step = 0; step < n && !clipped; ++step) {
                const size_t i = (start + step) % n;
                if (Turn(polygon, i) > epsilon_ && IsEar(polygon, i, blocking)) {
                    EmitAndRemove(polygon, i, out);
                    // After the erase, i names the corner that followed the ear, and the search
                    // resumes there. Cutting corner 4 of 5 leaves four corners, and 4 % 4 wraps to
                    // 0.
                    start = i % polygon.size();
                    clipped = true;
                }
            }
            if (!clipped) {
                // Rounding left no clean ear: take the sharpest corner, flat or convex, so the outline
                // still closes.
                size_t best = 0;
                for (size_t i = 1; i < n; ++i)
                    if (Turn(polygon, i) > Turn(polygon, best))
                        best = i;
                // Even the best corner is reflex, so nothing can be cut; the triangles emitted so
                // far stay in `out`.
                if (Turn(polygon, best) < -epsilon_)
                    return;
                EmitAndRemove(polygon, best, out);
                start = best % polygon.size();
            }
        }
        // The turn is the same at all three corners of a triangle, so one test is enough. Flat
        // triangles pass and clockwise ones are dropped.
        if (polygon.size() == 3 && Turn(polygon, 1) >= -epsilon_)
            out.insert(out.end(), {polygon[0], polygon[1], polygon[2]});
    }

private:
    const Point& At(uint32_t index) const { return points_[index]; }

    // Positive at a convex corner of a counter-clockwise polygon, negative at a reflex one. Adding
    // n before subtracting 1 keeps the unsigned index from wrapping at corner 0.
    double Turn(const Loop& polygon, size_t i) const {
        const size_t n = polygon.size();
        return Cross(At(polygon[(i + n - 1) % n]), At(polygon[i]), At(polygon[(i + 1) % n]));
    }

    // Assumes the caller has found corner i convex, as InTriangle needs a counter-clockwise
    // triangle. Points on the border block the ear too.
    bool IsEar(const Loop& polygon, size_t i, const std::vector<size_t>& blocking) const {
        const size_t n = polygon.size();
        const Point& a = At(polygon[(i + n - 1) % n]);
        const Point& b = At(polygon[i]);
        const Point& c = At(polygon[(i + 1) % n]);
        for (size_t j : blocking) {
            const Point& p = At(polygon[j]);
            // A bridge repeats points, so a copy of a corner is the corner, not something inside.
            if (p == a || p == b || p == c)
                continue;
            if (InTriangle(a, b, c, p))
                return false;
        }
        return true;
    }

    void EmitAndRemove(Loop& polygon, size_t i, std::vector<uint32_t>& out) const {
        const size_t n = polygon.size();
        // Previous, corner, next follows the polygon's order, so triangles keep its
        // counter-clockwise winding.
        out.insert(out.end(), {polygon[(i + n - 1) % n], polygon[i], polygon[(i + 1) % n]});
        polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // The point lies within the interior angle of the counter-clockwise polygon at corner i.
    bool InCone(const Loop& polygon, size_t i, const Point& p) const {
        const size_t n = polygon.size();
        const Point& prev = At(polygon[(i + n - 1) % n]);
        const Point& corner = At(polygon[i]);
        const Point& next = At(polygon[(i + 1) % n]);
        const bool left1 = Cross(prev, corner, p) > 0, left2 = Cross(corner, next, p) > 0;
        // At a convex corner the interior is left of both edges; at a reflex one it spans more
        // than half a turn, so left of either edge is enough.
        return Cross(prev, corner, next) > 0 ? left1 && left2 : left1 || left2;
    }

    bool Visible(const Point& from, const Point& to, const Loop& outer,
                 const std::vector<const Loop*>& blockers) const {
        auto crosses = [&](const Loop& loop) {
            for (size_t i = 0; i < loop.size(); ++i) {
                const Point& a = At(loop[i]);
                const Point& b = At(loop[(i + 1) % loop.size()]);
                // Edges that end where the bridge ends always touch it and must not count.
                // Comparing positions rather than indices also covers the repeated copies left by
                // earlier bridges.
                if (a == from || b == from || a == to || b == to)
                    continue;
                if (SegmentsMeet(from, to, a, b))
                    return true;
            }
            return false;
        };
        if (crosses(outer))
            return false;
        return std::none_of(blockers.begin(), blockers.end(), [&](const Loop* l) { return crosses(*l); });
    }

    const std::vector<Point>& points_;
    double epsilon_;
};

} // namespace

std::vector<uint32_t> PolygonTriangulator::Triangulate(const std::vector<std::vector<glm::vec2>>& loops) {
    std::vector<Point> points;
    std::vector<Loop> indexed;
    for (const auto& loop : loops) {
        Loop l;
        for (const glm::vec2& p : loop) {
            // The number is the size before the point is added and runs on across loops: after a
            // loop of four, the next loop starts at 4. Loops skipped later still use up their
            // numbers.
            l.push_back(static_cast<uint32_t>(points.size()));
            points.emplace_back(p);
        }
        indexed.push_back(std::move(l));
    }
    if (points.empty())
        return {};
    Point lo = points.front(), hi = points.front();
    for (const Point& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Cross products are areas, so the tolerance grows with the square of the size: an extent of
    // 10 gives 100 * 1e-12 = 1e-10.
    const double extent = std::max(hi.x - lo.x, hi.y - lo.y);
    const double epsilon = extent * extent * 1e-12;

    std::vector<size_t> outers, holes;
    std::vector<double> areas(indexed.size());
    for (size_t i = 0; i < indexed.size(); ++i) {
        if (indexed[i].size() < 3)
            continue;
        areas[i] = SignedArea(indexed[i], points);
        if (areas[i] > epsilon)
            outers.push_back(i);
        else if (areas[i] < -epsilon)
            holes.push_back(i);
    }
    std::vector<std::vector<size_t>> holesOf(indexed.size());
    for (size_t h : holes) {
        // One point stands for the whole hole, which relies on loops not crossing each other.
        const Point probe = points[indexed[h].front()];
        size_t owner = indexed.size();
        // The smallest enclosing loop wins, so with an island of area 4 inside an outline of area
        // 100, a hole in the island is cut from the island.
        for (size_t o : outers)
            if (Encloses(indexed[o], points, probe) && (owner == indexed.size() || areas[o] < areas[owner]))
                owner = o;
        if (owner != indexed.size())
            holesOf[owner].push_back(h);
    }

    const Clipper clipper(points, epsilon);
    std::vector<uint32_t> triangles;
    for (size_t o : outers) {
        std::vector<size_t>& own = holesOf[o];
        auto maxX = [&](size_t h) {
            double x = -INFINITY;
            for (uint32_t i : indexed[h])
                x = std::max(x, points[i].x);
            return x;
        };
        // Rightmost first, so that each bridge runs toward loops already merged.
        std::sort(own.begin(), own.end(), [&](size_t a, size_t b) { return maxX(a) > maxX(b); });
        Loop polygon = indexed[o];
        for (size_t k = 0; k < own.size(); ++k) {
            // Holes from k on, the current one included, are still separate loops. Those before k
            // are already part of `polygon`, which MergeHole checks as `outer`.
            std::vector<const Loop*> blockers;
            for (size_t j = k; j < own.size(); ++j)
                blockers.push_back(&indexed[own[j]]);
            clipper.MergeHole(polygon, indexed[own[k]], blockers);
        }
        clipper.Clip(std::move(polygon), triangles);
    }
    return triangles;
}

} // namespace engine

#ifndef KELVO_POINTNORMALMAP_H
#define KELVO_POINTNORMALMAP_H

#include <array>

#include "Vector.h"

// The smoothed vertex normals of one triangle's corners, by point index: at most three points,
// as a triangle has three corners.
class PointNormalMap {
public:
    // Inserts or replaces the point's normal. Throws std::length_error for a fourth point.
    void setNormal(int point, const Vector& normal);
    // The point's normal; (0, 0, 0) for a point that has none.
    Vector getNormal(int point) const;
    // True when it holds the normals of exactly three points.
    bool isComplete() const { return count == 3; }

private:
    // Kept in place, without a per-map allocation or an 8-byte member: a mesh holds one map per
    // triangle, millions of them, each 52 bytes.
    std::array<int, 3> points{};      // the first count are set
    std::array<Vector, 3> normals{};  // by the place of their point
    int count = 0;
};

#endif

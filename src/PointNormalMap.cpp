/*
 * Maps up to points.size() point indices to normals by linear search; setting a known point
 * replaces its normal, and an unknown point reads as a default Vector.
 */
#include "PointNormalMap.h"

#include <stdexcept>

void PointNormalMap::setNormal(int point, const Vector& normal)
{
    for (int i = 0; i < count; ++i)
        if (points[i] == point) {
            normals[i] = normal;
            return;
        }
    if (count == static_cast<int>(points.size()))
        throw std::length_error("PointNormalMap::setNormal() - a triangle's normals are those of three points");
    points[count] = point;
    normals[count] = normal;
    ++count;
}

Vector PointNormalMap::getNormal(int point) const
{
    for (int i = 0; i < count; ++i)
        if (points[i] == point)
            return normals[i];
    return Vector();
}

/*
 * Holds a weight map per point index and combines the maps of a triangle's three points.
 */
#include "PointBoneWeightTable.h"

void PointBoneWeightTable::add(int point, const std::string& bone, float weight)
{
    maps[point].setWeight(bone, weight);
}

PointBoneWeightMap& PointBoneWeightTable::get(int point)
{
    return maps[point];
}

void PointBoneWeightTable::reserve(int count)
{
    // Only grows: with 10 maps held and a count of 25, room for 15 more is asked.
    if (count > 0 && static_cast<size_t>(count) > maps.size())
        maps.reserveMore(static_cast<size_t>(count) - maps.size());
}

const PointBoneWeightMap* PointBoneWeightTable::find(int point) const
{
    return maps.findValue(point);
}

PointBoneWeightMap PointBoneWeightTable::getBoneUnion(int p0, int p1, int p2) const
{
    // A point without a map adds nothing; bones shared by several points keep the smallest weight.
    PointBoneWeightMap result;
    if (const PointBoneWeightMap* first = find(p0))
        result = *first;
    if (const PointBoneWeightMap* second = find(p1))
        result.merge(*second, PointBoneWeightMap::KEEP_SMALLER);
    if (const PointBoneWeightMap* third = find(p2))
        result.merge(*third, PointBoneWeightMap::KEEP_SMALLER);
    return result;
}

/*
 * Keeps a point's weights per bone as (name, weight) pairs sorted by name, found by binary search
 * in position. Maps are built with setWeight, combined with merge and cleaned with normalize;
 * blend then moves a rest position through each listed bone's pivot and world matrix and sums the
 * results by weight.
 */
#include "PointBoneWeightMap.h"

#include <algorithm>

#include "Bone.h"
#include "Log.h"
#include "StringUtil.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

namespace {
// Weights below this (single precision) are noise of the painting tool, not a binding.
const float MINIMUM_WEIGHT = 0.1f;
}

PointBoneWeightMap::WeightMap::iterator PointBoneWeightMap::position(const std::string& bone)
{
    return std::lower_bound(weights.begin(), weights.end(), bone,
                            [](const WeightMap::value_type& entry, const std::string& name) { return entry.first < name; });
}

PointBoneWeightMap::WeightMap::const_iterator PointBoneWeightMap::position(const std::string& bone) const
{
    // Reuses the non-const search; nothing is changed through the cast.
    return const_cast<PointBoneWeightMap*>(this)->position(bone);
}

void PointBoneWeightMap::setWeight(const std::string& bone, float weight)
{
    // Most points are bound to one bone or two: room for two at the first.
    if (weights.empty())
        weights.reserve(2);
    const WeightMap::iterator at = position(bone);
    // Inserting at the lower bound keeps the names sorted, which every later search relies on.
    if (at == weights.end() || at->first != bone)
        weights.emplace(at, bone, weight);
}

float PointBoneWeightMap::getWeight(const std::string& bone) const
{
    const WeightMap::const_iterator it = position(bone);
    return it == weights.end() || it->first != bone ? 0.0f : it->second;
}

void PointBoneWeightMap::removeWeight(const std::string& bone)
{
    const WeightMap::iterator it = position(bone);
    if (it != weights.end() && it->first == bone)
        weights.erase(it);
}

void PointBoneWeightMap::merge(const PointBoneWeightMap& other, int mode)
{
    // Bones found only in other are inserted at their sorted place; position is searched again for
    // each entry because an insert moves the elements after it. For a shared bone, KEEP_SMALLER
    // keeps the lesser weight, KEEP_OWN this map's weight, and any other mode takes other's.
    for (const auto& entry : other.weights) {
        const WeightMap::iterator own = position(entry.first);
        if (own == weights.end() || own->first != entry.first) {
            weights.insert(own, entry);
            continue;
        }
        if (mode == KEEP_SMALLER) {
            if (entry.second < own->second)
                own->second = entry.second;
        } else if (mode != KEEP_OWN) {
            own->second = entry.second;
        }
    }
}

void PointBoneWeightMap::normalize()
{
    float sum = 0.0f;
    int removed = 0;
    const auto kept = [](const WeightMap::value_type& entry) { return entry.second > 0.0f && entry.second >= MINIMUM_WEIGHT; };
    for (const auto& entry : weights) {
        if (kept(entry))
            sum += entry.second;
        else
            ++removed;
    }
    weights.erase(std::remove_if(weights.begin(), weights.end(), [&](const WeightMap::value_type& entry) { return !kept(entry); }),
                  weights.end());
    KELVO_LOG(LogLevel::debug) << "normalize() - Removed " << ::toString(removed)
                 << " near-zero elements." << logEnd;
    // For weights 0.05, 0.3 and 0.5, the first is dropped and the others are divided by 0.8,
    // giving 0.375 and 0.625. When every weight is dropped the sum stays 0 and nothing is divided.
    if (sum != 0.0f)
        for (auto& entry : weights)
            entry.second /= sum;
}

Vector PointBoneWeightMap::blend(const Vector& rest, const BoneMap& bones) const
{
    Vector result;
    for (const auto& entry : weights) {
        const BoneMap::const_iterator bone = bones.find(entry.first);
        // A name missing from bones, or mapped to null, adds nothing, and the remaining weights
        // are not rescaled to make up for it.
        if (bone == bones.end() || !bone->second)
            continue;
        // In the bone's own frame, then through the modelview its last render captured.
        Vector v = rest - bone->second->getPivot();
        v.transform(bone->second->getWorldMatrix());
        result += v * entry.second;
    }
    return result;
}

int PointBoneWeightMap::getBoneCountClass() const
{
    // 0 or 1 as counted, and 2 for two bones or more.
    return weights.size() >= 2 ? 2 : static_cast<int>(weights.size());
}

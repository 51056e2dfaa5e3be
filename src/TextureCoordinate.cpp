/*
 * Holds per-point UV coordinates for one triangle. The first points go in the fixed corners array,
 * counted by count, and any further distinct points go in the heap vector extra, which is made
 * only when needed. find searches corners, then extra. Every setter and getter goes through it, so
 * each point is stored at most once.
 */
#include "TextureCoordinate.h"

#include <algorithm>

TextureCoordinate::TextureCoordinate(int p0, int p1, int p2)
{
    setPoints(p0, p1, p2);
}

// Deep-copies extra, so a copy never shares overflow entries with its source.
TextureCoordinate::TextureCoordinate(const TextureCoordinate& other)
    : corners(other.corners), count(other.count),
      extra(other.extra ? std::make_unique<std::vector<Entry>>(*other.extra) : nullptr)
{
}

TextureCoordinate& TextureCoordinate::operator=(const TextureCoordinate& other)
{
    if (this != &other) {
        corners = other.corners;
        count = other.count;
        extra = other.extra ? std::make_unique<std::vector<Entry>>(*other.extra) : nullptr;
    }
    return *this;
}

TextureCoordinate::~TextureCoordinate() = default;

TextureCoordinate::Entry* TextureCoordinate::find(int point)
{
    for (int i = 0; i < count; ++i)
        if (corners[i].point == point)
            return &corners[i];
    if (extra)
        for (Entry& entry : *extra)
            if (entry.point == point)
                return &entry;
    return nullptr;
}

const TextureCoordinate::Entry* TextureCoordinate::find(int point) const
{
    return const_cast<TextureCoordinate*>(this)->find(point);
}

// Points already present are reset to zero as well. A repeated point takes only one entry.
void TextureCoordinate::setPoints(int p0, int p1, int p2)
{
    setCoordinate(p0, UV::zero());
    setCoordinate(p1, UV::zero());
    setCoordinate(p2, UV::zero());
}

void TextureCoordinate::setCoordinate(int point, const UV& uv)
{
    // An existing point is updated in place, so duplicates never use up a slot.
    if (Entry* existing = find(point)) {
        existing->uv = uv;
        return;
    }
    if (count < static_cast<int>(corners.size())) {
        corners[count++] = Entry{point, uv};
        return;
    }
    if (!extra)
        extra = std::make_unique<std::vector<Entry>>();
    extra->push_back(Entry{point, uv});
}

// An absent point also reads as zero; hasPoint tells the two cases apart.
UV TextureCoordinate::getCoordinate(int point) const
{
    const Entry* entry = find(point);
    return entry ? entry->uv : UV::zero();
}

std::vector<TextureCoordinate::Record> TextureCoordinate::getCoordinateList() const
{
    std::vector<Record> list;
    list.reserve(count + (extra ? extra->size() : 0));
    for (int i = 0; i < count; ++i)
        list.push_back(Record{corners[i].point, corners[i].uv.u, corners[i].uv.v});
    if (extra)
        for (const Entry& entry : *extra)
            list.push_back(Record{entry.point, entry.uv.u, entry.uv.v});
    // Entries are sorted by point number, whichever store they came from and in whatever order
    // they were set.
    std::sort(list.begin(), list.end(), [](const Record& a, const Record& b) { return a.point < b.point; });
    return list;
}

bool TextureCoordinate::isComplete() const
{
    // True only when the three stored points all sit in corners and nothing overflowed into extra.
    return count == 3 && (!extra || extra->empty());
}

bool TextureCoordinate::hasPoint(int point) const
{
    return find(point) != nullptr;
}

#ifndef KELVO_TEXTURECOORDINATE_H
#define KELVO_TEXTURECOORDINATE_H

#include <array>
#include <memory>
#include <vector>

#include "UV.h"

// The texture coordinates of one triangle's corners, by point index.
class TextureCoordinate {
public:
    struct Record {
        int point;
        float u, v;
    };

    TextureCoordinate() = default;
    // The three points, each at (0, 0).
    TextureCoordinate(int p0, int p1, int p2);
    TextureCoordinate(const TextureCoordinate& other);
    TextureCoordinate(TextureCoordinate&& other) noexcept = default;
    TextureCoordinate& operator=(const TextureCoordinate& other);
    TextureCoordinate& operator=(TextureCoordinate&& other) noexcept = default;
    ~TextureCoordinate();

    // Each of the three points set to (0, 0), replacing a value it had.
    void setPoints(int p0, int p1, int p2);
    // Inserts or replaces.
    void setCoordinate(int point, const UV& uv);
    // The point's coordinates; (0, 0) for a point that has none.
    UV getCoordinate(int point) const;
    // Every point with its coordinates, in ascending point order.
    std::vector<Record> getCoordinateList() const;
    // True when it holds exactly three points.
    bool isComplete() const;
    bool hasPoint(int point) const;
    // Whether test (a callable taking a UV) holds for the coordinates of every point; without
    // making a list.
    template <typename Test>
    bool allCoordinates(Test test) const
    {
        for (int i = 0; i < count; ++i)
            if (!test(corners[i].uv))
                return false;
        if (extra)
            for (const Entry& entry : *extra)
                if (!test(entry.uv))
                    return false;
        return true;
    }

private:
    struct Entry {
        int point;
        UV uv;
    };
    Entry* find(int point);
    const Entry* find(int point) const;

    // A triangle has three corners: they are kept in place, so a mesh's coordinates cost no
    // allocation per triangle and 48 bytes each. Points past the third go to extra.
    std::array<Entry, 3> corners{};             // the first count are set
    int count = 0;
    std::unique_ptr<std::vector<Entry>> extra;  // null while there are three points or fewer
};

#endif

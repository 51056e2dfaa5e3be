/*
 * Maps triangle numbers to their TextureCoordinate sets and refuses any UV outside the range from
 * min to max. The range starts as UV::zero() to UV::one() and can be changed with setRange. Both
 * setters check before storing, so a rejected UV leaves the map as it was.
 * getTriangleTextureCoordinates throws for a triangle with no entry, while
 * findTriangleTextureCoordinates returns null instead.
 */
#include "TextureCoordinateMap.h"

#include <algorithm>

#include "StringUtil.h"

TextureCoordinateMap::TextureCoordinateMap() : min(UV::zero()), max(UV::one())
{
}

void TextureCoordinateMap::setTriangleTextureCoordinates(int triangle, const TextureCoordinate& coordinates)
{
    // Every record is tested, not only the first three, so that no stored UV escapes the range
    // whatever size of set a caller hands over.
    if (!coordinates.allCoordinates([this](const UV& uv) { return isInRange(uv); }))
        throw TextureCoordinateException("setTriangleTextureCoordinates() - Texture coordinate for triangle " +
                                         ::toString(triangle) + " is out of range!");
    // Replaces any set stored for this triangle.
    triangles.assign(triangle, coordinates);
}

void TextureCoordinateMap::setTextureCoordinates(int triangle, int point, const UV& uv)
{
    if (!isInRange(uv))
        throw TextureCoordinateException("setTextureCoordinates() - Texture coordinate for triangle " +
                                         ::toString(triangle) + ", point " + ::toString(point) +
                                         " are out of range!");
    // Only this point's UV is set; the triangle's other points are kept.
    triangles[triangle].setCoordinate(point, uv);
}

TextureCoordinate TextureCoordinateMap::getTriangleTextureCoordinates(int triangle) const
{
    const TextureCoordinate* coordinates = triangles.findValue(triangle);
    if (!coordinates)
        throw TextureCoordinateException(
            "getTriangleTextureCoordinates() - There are no texture coordinates for triangle " +
            ::toString(triangle) + "!");
    // Returns a copy, so changing it does not change the map.
    return *coordinates;
}

const TextureCoordinate* TextureCoordinateMap::findTriangleTextureCoordinates(int triangle) const
{
    // The pointer may be invalidated by later insertions or by clear.
    return triangles.findValue(triangle);
}

bool TextureCoordinateMap::hasTriangle(int triangle) const
{
    return triangles.findValue(triangle) != nullptr;
}

int TextureCoordinateMap::count() const
{
    return static_cast<int>(triangles.size());
}

void TextureCoordinateMap::clear()
{
    triangles.clear();
}

void TextureCoordinateMap::reserve(int count)
{
    // A negative count reserves nothing instead of turning into a huge unsigned size.
    triangles.reserve(static_cast<std::size_t>(std::max(count, 0)));
}

bool TextureCoordinateMap::isInRange(const UV& uv) const
{
    // The comparison uses UV's own operators.
    return uv >= min && uv <= max;
}

// Values already stored are not checked again against the new range.
void TextureCoordinateMap::setRange(const UV& min, const UV& max)
{
    this->min = min;
    this->max = max;
}

UV TextureCoordinateMap::getMin() const
{
    return min;
}

UV TextureCoordinateMap::getMax() const
{
    return max;
}

TextureCoordinateException::TextureCoordinateException(const std::string& message)
{
    addSource("TextureCoordinateException");
    appendMessage(message);
}

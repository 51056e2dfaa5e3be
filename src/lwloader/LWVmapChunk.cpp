/*
 * Reads a vertex map: its type, its values per entry, its name, and entries of a point index
 * followed by that many floats. When the map is built per polygon, as LWVmadChunk uses it, each
 * entry also has a polygon index. resolvePoints maps the point indices to the actor's points
 * through the points chunk before this one. fillObject adds weight maps as point weights outside
 * bone layers and resolves texture maps, which applyUV then sets as the points' texture
 * coordinates. Values are stored flat, with entry e taking dimension floats from e * dimension.
 */
#include "lwloader/LWVmapChunk.h"

#include "Actor.h"
#include "Log.h"
#include "StringUtil.h"
#include "TextureCoordinateMap.h"
#include "UV.h"
#include "lwloader/LWLoader.h"
#include "lwloader/LWLoaderException.h"
#include "lwloader/LWPointsChunk.h"
#include "lwloader/LWReader.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

LWVmapChunk::LWVmapChunk() : LWVmapChunk(ID_VMAP, false)
{
}

LWVmapChunk::LWVmapChunk(int id, bool perPolygon)
    : LWChunk(id), dimension(0), mapType(ID_OTHER), perPolygon(perPolygon)
{
}

LWVmapChunk::~LWVmapChunk() = default;

int64_t LWVmapChunk::readData(LWReader& reader)
{
    return readMap(reader);
}

int64_t LWVmapChunk::readMap(LWReader& reader)
{
    std::string type;
    if (readChunkId(reader, mapType, type) != 4 || reader.readU2(dimension) != 2)
        return READ_FAILED;
    // Four bytes of type and two of dimension.
    int64_t consumed = 6;
    int64_t bytes = reader.readS0(name);
    if (bytes == 0)
        return READ_FAILED;
    consumed += bytes;
    // A weight is one value and a texture coordinate two: fewer cannot be used.
    const uint16_t needed = mapType == ID_TXUV ? 2 : mapType == ID_WGHT ? 1 : 0;
    if (dimension < needed) {
        reader.fail("the " + type + " map " + quoted(name) + " has " + std::to_string(dimension) + " values per entry where " +
                    std::to_string(needed) + " are needed");
        return READ_FAILED;
    }
    // An entry takes at least a 2-byte index (two in a VMAD) and its values: room for as many as
    // the body can hold, so that reading them does not move what was read.
    const uint64_t entryBytes = (perPolygon ? 4 : 2) + 4 * static_cast<uint64_t>(dimension);
    const uint64_t entries = reader.remaining() / entryBytes;
    pointIndices.reserve(pointIndices.size() + entries);
    if (perPolygon)
        polygonIndices.reserve(polygonIndices.size() + entries);
    values.reserve(values.size() + entries * dimension);
    while (consumed < getSize()) {
        uint32_t point;
        bytes = reader.readVX(point);
        if (bytes == 0)
            return READ_FAILED;
        consumed += bytes;
        if (perPolygon) {
            uint32_t polygon;
            bytes = reader.readVX(polygon);
            if (bytes == 0)
                return READ_FAILED;
            consumed += bytes;
            polygonIndices.push_back(polygon);
        }
        // The values are checked against the remaining bytes before any are read or stored.
        if (!reader.hasRoomFor(dimension, 4)) {
            reader.fail("an entry of the map " + quoted(name) + " needs " + std::to_string(dimension) + " values where " +
                        std::to_string(reader.remaining()) + " bytes remain");
            return READ_FAILED;
        }
        // The values of the common short entries pass through a small buffer instead of a resize.
        float few[4];
        if (dimension <= 4) {
            // At most four values go through few; a short read returns before anything of them is
            // appended.
            if (reader.readF4(few, dimension) != 4 * static_cast<int64_t>(dimension))
                return READ_FAILED;
            for (uint16_t v = 0; v < dimension; ++v)
                values.push_back(few[v]);
        } else {
            const size_t first = values.size();
            values.resize(first + dimension);
            // Longer entries are read straight into the grown end of values.
            if (reader.readF4(values.data() + first, dimension) != 4 * static_cast<int64_t>(dimension))
                return READ_FAILED;
        }
        consumed += 4 * static_cast<int64_t>(dimension);
        pointIndices.push_back(point);
    }
    return consumed;
}

void LWVmapChunk::resolvePoints(LWLoader* loader)
{
    actorPoints.clear();
    // A map with no entries needs no points chunk.
    if (pointIndices.empty())
        return;
    const LWPointsChunk* pointsChunk = loader->findPreviousChunk<LWPointsChunk>(ID_PNTS);
    if (!pointsChunk)
        throw LWLoaderException("LWVmapChunk", "fillObject() - File " + quoted(loader->getFileName()) + ": the map " + quoted(name) +
                                                   " comes before any points chunk.");
    // Points not added to the actor, as in a bone layer, leave actorPoints empty, which the
    // callers treat as nothing to apply.
    if (!pointsChunk->isApplied())
        return;
    actorPoints.reserve(pointIndices.size());
    for (uint32_t point : pointIndices) {
        const int actorPoint = pointsChunk->actorPoint(point);
        if (actorPoint < 0)
            throw pointsChunk->pointFailure(point, loader->getFileName(), "the map " + quoted(name));
        actorPoints.push_back(actorPoint);
    }
}

void LWVmapChunk::fillObject(Actor* actor, LWLoader* loader)
{
    // A texture map is resolved here and returns at the next check; only weight maps go on.
    if (mapType == ID_TXUV)
        resolvePoints(loader);
    if (mapType != ID_WGHT)
        return;
    if (loader->isBoneLayer()) {
        KELVO_LOG(LogLevel::debug) << "fillObject() - Point weights inside bone layer (Layer "
                     << toString(loader->getLayerNumber()) << ") SKIPPING." << logEnd;
        return;
    }
    resolvePoints(loader);
    actor->getPointWeights().reserve(static_cast<int>(actor->getPoints().size()));
    for (size_t e = 0; e < actorPoints.size(); ++e)
        actor->addPointWeight(actorPoints[e], name, values[e * dimension]);
}

void LWVmapChunk::applyUV(Actor* actor) const
{
    if (mapType != ID_TXUV)
        return;
    for (size_t e = 0; e < actorPoints.size(); ++e) {
        // V is flipped: (0.3, 0.2) is set as (0.3, 0.8).
        const UV uv(values[e * dimension], 1.0f - values[e * dimension + 1]);
        // Spread onto the point's triangles when the actor is first drawn, a coordinate outside the
        // range would end that frame; refused with the load instead, naming the map and the point.
        if (!actor->isTextureCoordinateInRange(uv) && !actor->getPointTriangleList(actorPoints[e]).empty())
            throw TextureCoordinateException("applyUV() - UV map " + quoted(name) + " gives point " +
                                             toString(actorPoints[e]) + " the coordinate (" +
                                             toString(static_cast<double>(values[e * dimension])) + ", " +
                                             toString(static_cast<double>(values[e * dimension + 1])) +
                                             "), outside the object's texture coordinate range.");
        // An out-of-range coordinate reaches here only for a point that no triangle uses.
        actor->setPointTextureCoordinate(actorPoints[e], uv);
    }
}

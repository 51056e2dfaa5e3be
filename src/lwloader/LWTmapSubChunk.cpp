/*
 * Reads a texture placement subchunk whose nested subchunks fill fixed members for center, size,
 * rotation, reference object, falloff and coordinate system. Only center and size are applied to a
 * surface.
 */
#include "lwloader/LWTmapSubChunk.h"

#include <string>

#include "StringUtil.h"
#include "Surface.h"
#include "lwloader/LWReader.h"

LWTmapSubChunk::LWTmapSubChunk()
    : LWSubChunk(ID_TMAP), center(ID_CNTR), size(ID_SIZE), rotation(ID_ROTA), referenceObject(ID_OREF),
      coordinateSystem(ID_CSYS)
{
}

LWTmapSubChunk::~LWTmapSubChunk() = default;

int64_t LWTmapSubChunk::readData(LWReader& reader)
{
    return readSubChunks(reader, 0, getSize(), [&](int number, const std::string& text) -> int64_t {
        LWSubChunk* value;
        switch (number) {
        case ID_SIZE: value = &size; break;
        case ID_CNTR: value = &center; break;
        case ID_ROTA: value = &rotation; break;
        case ID_OREF: value = &referenceObject; break;
        case ID_FALL: value = &falloff; break;
        case ID_CSYS: value = &coordinateSystem; break;
        default:
            // Any other nested id fails the whole read rather than being skipped.
            reader.fail("the texture placement holds an unknown " + quoted(text));
            return READ_FAILED;
        }
        value->setIdString(text);
        return value->read(reader);
    });
}

void LWTmapSubChunk::applyToSurface(Surface* surface) const
{
    Vector c = center.getVector();
    // The center's z is negated, as for points, while the size is passed on unchanged.
    surface->setTextureCenter(Vector(c.x, c.y, -c.z));
    surface->setTextureSize(size.getVector());
}

/*
 * Reads a subchunk of any id by skipping its whole body, so that an unhandled subchunk can be
 * passed over.
 */
#include "lwloader/LWNullSubChunk.h"

#include "lwloader/LWReader.h"

LWNullSubChunk::LWNullSubChunk() : LWSubChunk(ID_OTHER)
{
}

LWNullSubChunk::~LWNullSubChunk() = default;

int64_t LWNullSubChunk::readData(LWReader& reader)
{
    // A skip shorter than the size fails the read.
    if (reader.skip(getSize()) != getSize())
        return READ_FAILED;
    return getSize();
}

int64_t LWNullSubChunk::skip(LWReader& reader)
{
    LWNullSubChunk skipped;
    return skipped.read(reader);
}

/*
 * Reads a chunk body inside a region of size bytes entered on the reader, and reports the bytes
 * taken with the header fields and pad included.
 */
#include "lwloader/LWSizedChunk.h"

#include "lwloader/LWReader.h"
#include "StringUtil.h"

LWSizedChunk::LWSizedChunk(int id) : id(id)
{
}

LWSizedChunk::~LWSizedChunk() = default;

int64_t LWSizedChunk::readBody(LWReader& reader, int64_t fieldBytes, uint32_t size)
{
    if (!reader.enter(size))
        return READ_FAILED;
    uint64_t start = reader.getPosition();
    int64_t body = readData(reader);
    if (body < 0)
        reader.fail("the body of " + quoted(idString) + " at byte " + std::to_string(start) + " is malformed");
    // The region is left even after a malformed body, before failure is checked.
    reader.leave();
    if (reader.failed())
        return READ_FAILED;
    int64_t count = fieldBytes + static_cast<int64_t>(size);
    if (size % 2 == 1)
        count += reader.readPad();
    return count;
}

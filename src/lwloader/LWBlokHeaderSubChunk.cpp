/*
 * Reads a block header's ordinal string and then its nested sub-chunks up to the header's size.
 * CHAN, ENAB, OPAC and AXIS each go into their own member sub-chunk, and any other identifier goes
 * to readUnknown.
 */
#include "lwloader/LWBlokHeaderSubChunk.h"

#include "lwloader/LWReader.h"

LWBlokHeaderSubChunk::LWBlokHeaderSubChunk(int id) : LWSubChunk(id), enable(ID_ENAB)
{
}

LWBlokHeaderSubChunk::~LWBlokHeaderSubChunk() = default;

int64_t LWBlokHeaderSubChunk::readData(LWReader& reader)
{
    int64_t consumed = reader.readS0(ordinal);
    // An ordinal that yields no bytes counts as a failed read, so the whole header is refused.
    if (consumed == 0)
        return READ_FAILED;
    return readSubChunks(reader, consumed, getSize(), [&](int number, const std::string& text) {
        LWSubChunk* value = nullptr;
        switch (number) {
        case ID_CHAN: value = &channel; break;
        case ID_ENAB: value = &enable; break;
        case ID_OPAC: value = &opacity; break;
        case ID_AXIS: value = &axis; break;
        }
        if (!value)
            return readUnknown(number, reader);
        value->setIdString(text);
        return value->read(reader);
    });
}

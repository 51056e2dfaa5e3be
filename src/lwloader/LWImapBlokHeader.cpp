/*
 * Block header for IMAP blocks. Sub-chunks it does not know are skipped whole, and skipRemaining
 * walks the rest of the body to its size, returning the bytes it passed rather than the running
 * total.
 */
#include "lwloader/LWImapBlokHeader.h"

#include <string>

#include "lwloader/LWNullSubChunk.h"
#include "lwloader/LWReader.h"

LWImapBlokHeader::LWImapBlokHeader() : LWBlokHeaderSubChunk(ID_IMAP)
{
}

LWImapBlokHeader::~LWImapBlokHeader() = default;

int64_t LWImapBlokHeader::skipRemaining(int64_t consumed, LWReader& reader)
{
    const int64_t end = readSubChunks(reader, consumed, getSize(),
                                      [&](int number, const std::string&) { return readUnknown(number, reader); });
    return end < 0 ? READ_FAILED : end - consumed;
}

int64_t LWImapBlokHeader::readUnknown(int, LWReader& reader)
{
    return LWNullSubChunk::skip(reader);
}

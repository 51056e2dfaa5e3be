/*
 * Wraps a byte cursor over one scene file and turns each failed bounds check into a loader
 * exception that names the file, the byte position and what went wrong. enter narrows the cursor's
 * end to a chunk's end, so remaining(), seek, readString and requireRoomFor all measure against
 * the innermost chunk entered, not the whole file.
 */
#include "3dsReader.h"

#include <cstring>
#include <utility>

#include "3dsLoaderException.h"
#include "StringUtil.h"

_3dsReader::_3dsReader(const std::string& name, std::vector<uint8_t> bytes)
    : ByteCursor(std::move(bytes)), name(name)
{
}

void _3dsReader::requireRoomFor(uint64_t count, uint64_t elementSize, const std::string& subject, const char* claim,
                                const std::string& unit, const char* owner)
{
    // Example: 12 elements of 12 bytes need 144 bytes, so with 40 remaining the read fails before
    // any element is touched.
    if (!hasRoomFor(count, elementSize))
        fail(subject + " at byte " + std::to_string(getPosition()) + " " + claim + " " + std::to_string(count) + " " +
             unit + " where " + std::to_string(remaining()) + " bytes remain in " + owner + " chunk");
}

void _3dsReader::fail(const std::string& detail)
{
    // fail always throws, so callers can treat any line after a failed check as unreachable.
    throw _3dsLoaderException("read3ds() - Read error. Scene file may be corrupted. File " + quoted(name) + ": " + detail +
                              ".");
}

void _3dsReader::refuse(uint64_t count, const char* what)
{
    fail(std::string(what) + " at byte " + std::to_string(getPosition()) + " needs " + std::to_string(count) +
         " bytes where " + std::to_string(remaining()) + " remain in its chunk");
}

std::string _3dsReader::readString()
{
    uint64_t length;
    if (!findTerminator(length))
        fail("the string at byte " + std::to_string(getPosition()) + " has no terminator before the end of its chunk");
    std::string text(reinterpret_cast<const char*>(next()), length);
    // length excludes the terminator, so advancing one byte more also skips past it.
    advance(length + 1);
    return text;
}

void _3dsReader::enter(uint64_t chunkEnd)
{
    // A child chunk may end at its parent's end but never past it.
    if (!holds(chunkEnd))
        fail("a chunk ending at byte " + std::to_string(chunkEnd) + " reaches beyond its parent, which ends at byte " +
             std::to_string(getEnd()));
    narrow(chunkEnd);
}

void _3dsReader::seek(uint64_t offset)
{
    // Seeking exactly to the end is allowed; that position is one past the last byte and reads
    // nothing.
    if (offset > getEnd())
        fail("a seek to byte " + std::to_string(offset) + " passes the end of its chunk at byte " +
             std::to_string(getEnd()));
    moveTo(offset);
}

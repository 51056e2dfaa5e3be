#ifndef KELVO_LWSUBCHUNK_H
#define KELVO_LWSUBCHUNK_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lwloader/LWSizedChunk.h"

class LWReader;

// A sub-chunk inside a chunk or another sub-chunk: identifier, U2 body size and the body its
// subclass parses. Owned by the chunk or sub-chunk that read it and destroyed with it.
class LWSubChunk : public LWSizedChunk {
public:
    explicit LWSubChunk(int id);
    virtual ~LWSubChunk();

    // Reads the U2 body size and the body (the reader positioned after the identifier), skips what
    // readData left unread and the pad byte after an odd body: 2 + size (+ 1 for the pad), or
    // READ_FAILED when the size is cut off, the body does not fit in what remains or readData fails.
    int64_t read(LWReader& reader);

    uint16_t getSize() const { return size; }  // body bytes, pad byte excluded

    // Reads a sub-chunk of kind C whose identifier (text) has been read, and appends it to kept
    // when it was read whole: its bytes after the identifier, or READ_FAILED.
    template <typename C> static int64_t readInto(LWReader& reader, const std::string& text, std::vector<std::unique_ptr<C>>& kept)
    {
        auto chunk = std::make_unique<C>();
        chunk->setIdString(text);
        const int64_t bytes = chunk->read(reader);
        if (bytes >= 0)
            kept.push_back(std::move(chunk));
        return bytes;
    }

private:
    uint16_t size;
};

#endif

#ifndef KELVO_MIPMAPCHAIN_H
#define KELVO_MIPMAPCHAIN_H

#include <cstddef>
#include <vector>

#include "PixelBuffer.h"

// The levels below a picture whose sides are powers of two, down to 1 × 1, each halved from the
// one before as GLU's gluBuild2DMipmaps halves: the rounded mean of a 2 × 2 box, or along a side
// one pixel long the truncated mean of a pair. Made without OpenGL, so that the thread that decoded
// a picture can make its chain too (JPEGBatch).
class MipmapChain {
public:
    // Whether a picture of width × height has a chain made here: both sides powers of two.
    static bool covers(int width, int height);

    // The bytes of the chain below a picture of width × height of components bytes each: what
    // making it allocates. covers(width, height) holds.
    static size_t byteCountFor(int width, int height, int components);

    // The chain below pixels: width × height of components bytes each (1 to 4), packed rows.
    // covers(width, height) holds. Its levels are kept in memory from source (mapped pages for a
    // chain made on a worker thread); throws std::bad_alloc when there is none.
    MipmapChain(const unsigned char* pixels, int width, int height, int components,
                PixelBuffer::Source source = PixelBuffer::Source::heap);

    int getWidth() const { return width; }  // of the picture the chain is below
    int getHeight() const { return height; }
    int getComponents() const { return components; }
    // Levels after the picture's own: log2 of its longer side.
    int getLevelCount() const { return static_cast<int>(offsets.size()); }
    // Level n, from 1: max(width >> n, 1) × max(height >> n, 1) pixels, packed rows.
    const unsigned char* getLevel(int n) const { return bytes.get() + offsets[static_cast<size_t>(n - 1)]; }
    size_t getByteCount() const { return bytes.getSize(); }

private:
    int width;
    int height;
    int components;
    // Every level after the picture's, one after the other; left unset until the halving writes
    // each byte, so that a large chain is not cleared first.
    PixelBuffer bytes;
    std::vector<size_t> offsets;  // of level n + 1 in bytes
};

#endif

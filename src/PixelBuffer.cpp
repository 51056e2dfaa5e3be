/*
 * Owns a block of bytes taken from malloc or from anonymous private pages, chosen by Source and
 * size, and frees it the same way. The choice is made again from size and source on release, so
 * both must stay as they were at allocation; moves carry them along with the pointer and leave the
 * source empty of bytes.
 */
#include "PixelBuffer.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {
// The least a block of Source::pagesWhenLarge is mapped for, in bytes.
const size_t LARGE_BLOCK = 2 << 20;

bool mapped(size_t size, PixelBuffer::Source source)
{
    return source == PixelBuffer::Source::pages ||
           (source == PixelBuffer::Source::pagesWhenLarge && size >= LARGE_BLOCK);
}
}

unsigned char* PixelBuffer::allocate(size_t size, Source source)
{
    // At least one byte, so that an empty buffer is told from one there was no memory for.
    const size_t bytes = size > 0 ? size : 1;
    if (!mapped(bytes, source))
        return static_cast<unsigned char*>(std::malloc(bytes));
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mapped == MAP_FAILED ? nullptr : static_cast<unsigned char*>(mapped);
}

void PixelBuffer::release(unsigned char* bytes, size_t size, Source source)
{
    if (!bytes)
        return;
    // Size is floored at 1 here as in allocate, so a size-0 buffer is freed the same way it was
    // allocated.
    if (!mapped(size > 0 ? size : 1, source))
        std::free(bytes);
    else
        munmap(bytes, size);
}

PixelBuffer::PixelBuffer(size_t size, Source source) : bytes(allocate(size, source)), size(size), source(source)
{
    if (!bytes)
        throw std::bad_alloc();
}

PixelBuffer::~PixelBuffer()
{
    release(bytes, size, source);
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : bytes(std::exchange(other.bytes, nullptr)), size(std::exchange(other.size, 0)), source(other.source)
{
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept
{
    // The guard keeps a self-move from releasing the bytes it would then keep.
    if (this != &other) {
        release(bytes, size, source);
        bytes = std::exchange(other.bytes, nullptr);
        size = std::exchange(other.size, 0);
        source = other.source;
    }
    return *this;
}

#ifndef KELVO_PIXELBUFFER_H
#define KELVO_PIXELBUFFER_H

#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

// The bytes of a picture, or of the levels below it, from the C heap or in pages mapped for this
// buffer alone. The heap keeps what is freed in it for its next blocks, and a worker thread's heap
// arena is never trimmed (Program::prepareHeap), so a picture made on a worker would stay resident
// after it goes; mapped pages go back to the system the moment their buffer goes.
class PixelBuffer {
public:
    enum class Source {
        heap,   // the calling thread's heap, which keeps the pages for the next picture
        pages,  // mapped for the buffer alone: for memory made on a worker thread
        // Mapped from 2 MB up, the heap below: for a worker's pictures, where mapping, clearing
        // and unmapping small blocks would cost a third of decoding them again, and what a
        // worker's arena keeps of blocks that small stays within the batch's budget.
        pagesWhenLarge,
    };

    // size bytes from source, their contents unset; null when there is no memory for them. The
    // plain allocation for code that cannot hold an object (a decode under setjmp); a buffer
    // takes it over, or release gives it back.
    static unsigned char* allocate(size_t size, Source source);
    static void release(unsigned char* bytes, size_t size, Source source);

    PixelBuffer() = default;
    // Takes over bytes, which allocate(size, source) gave.
    PixelBuffer(unsigned char* bytes, size_t size, Source source) : bytes(bytes), size(size), source(source) {}
    // size bytes from source; throws std::bad_alloc when there is no memory for them.
    PixelBuffer(size_t size, Source source);
    ~PixelBuffer();
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    unsigned char* get() const { return bytes; }
    size_t getSize() const { return size; }

    // An allocator of bytes from a source, for a container that grows (a file read whole).
    struct Allocator {
        using value_type = unsigned char;
        template <typename Other>
        struct rebind {
            using other = Allocator;
        };
        // A container given another source takes it along.
        using propagate_on_container_move_assignment = std::true_type;
        using propagate_on_container_swap = std::true_type;
        Source source = Source::heap;

        unsigned char* allocate(size_t count)
        {
            unsigned char* bytes = PixelBuffer::allocate(count, source);
            if (!bytes)
                throw std::bad_alloc();
            return bytes;
        }
        void deallocate(unsigned char* bytes, size_t count) { release(bytes, count, source); }
        bool operator==(const Allocator& other) const { return source == other.source; }
        bool operator!=(const Allocator& other) const { return source != other.source; }
    };

private:
    unsigned char* bytes = nullptr;  // owned; null for an empty buffer
    size_t size = 0;
    Source source = Source::heap;
};

// Bytes that grow, from a source.
using SourcedBytes = std::vector<unsigned char, PixelBuffer::Allocator>;

#endif

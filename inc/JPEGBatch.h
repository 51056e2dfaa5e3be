#ifndef KELVO_JPEGBATCH_H
#define KELVO_JPEGBATCH_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "JPEGLoader.h"
#include "Log.h"
#include "MipmapChain.h"
#include "Result.h"

// A picture as JPEGLoader::load returns it and, when it was asked for and the picture's sides are
// powers of two, the mipmap chain below it, made where the picture was decoded.
struct DecodedPicture {
    Result<JPEGLoader> picture;
    std::optional<MipmapChain> chain;
};

// Several pictures decoded on worker threads while their caller uploads the ones before them: for
// a loader of many pictures at once (an image sequence, a picture and its alpha), whose time is
// mostly decoding. The caller takes the pictures in the order they were named, each as
// JPEGLoader::load returns it; what decoding one logs is logged as it is taken, so the log reads as
// if the pictures were loaded one after the other, and a picture never taken (the caller stopped at
// a failure) leaves no line. Workers run a few pictures ahead of the caller, and what the pictures
// ahead hold (the files being decoded, the library's memory, the pixels and mipmap chains waiting
// to be taken) stays within a budget, each step of a decode admitted before it allocates, so a
// long sequence of large pictures holds little more memory than loading them one by one. What a
// worker makes is in mapped pages, which go back to the system when the caller lets them go.
// When no worker thread can be started, each picture is decoded on the caller's thread as it is
// taken, as loading it alone would. Lives within one call of its creator; used by one thread.
class JPEGBatch {
public:
    struct Picture {
        std::string file;  // a resource name
        bool greyscale;
        bool mipmapChain = false;  // its chain made on the worker too, for a mipmapped texture
    };

    // Bytes that the pictures ahead of the caller may hold: files being decoded with the library's
    // memory for them, and pixels and chains waiting to be taken. The picture the caller waits for
    // is loaded whatever its size, so one larger than this still loads.
    static constexpr uint64_t waitingBytesBudget = 64ull * 1024 * 1024;

    // Starts decoding pictures at once, with budget bytes for those ahead of the caller. Throws
    // std::bad_alloc when there is no memory for it, the workers it started stopped first.
    explicit JPEGBatch(std::vector<Picture> pictures, uint64_t budget = waitingBytesBudget);
    // Stops the workers, those decoding at their next group of rows, and waits for them; pictures
    // not taken are dropped with their lines.
    ~JPEGBatch();
    JPEGBatch(const JPEGBatch&) = delete;
    JPEGBatch& operator=(const JPEGBatch&) = delete;

    size_t size() const { return pictures.size(); }
    // The next picture in order, once decoded, as JPEGLoader::load returns it, or the exception its
    // decoding threw; its lines are logged first. Only size() pictures can be taken.
    DecodedPicture takeNext();
    // The most bytes that the pictures of the batch were admitted for at once (the one the caller
    // waited for among them), as the batch counts them.
    uint64_t peakWaitingBytes() const;

private:
    // The bytes the pictures ahead of the caller hold or are about to allocate, against a limit.
    class Budget {
    public:
        explicit Budget(uint64_t limit) : limit(limit) {}
        bool fits(uint64_t bytes) const { return held + bytes <= limit; }
        // Counts bytes a step is about to allocate.
        void reserve(uint64_t bytes);
        // A step done: the bytes reserved for it become the bytes it left behind.
        void settle(uint64_t reserved, uint64_t kept);
        // Bytes given back: a picture taken.
        void release(uint64_t bytes) { held -= bytes; }
        uint64_t peak() const { return peakHeld; }

    private:
        const uint64_t limit;
        uint64_t held = 0;
        uint64_t peakHeld = 0;
    };

    struct Slot {
        std::optional<DecodedPicture> decoded;
        std::exception_ptr thrown;
        DeferredLogLines lines;
        uint64_t reserved = 0;  // bytes admitted for the step under way
        uint64_t kept = 0;      // bytes of the decoded picture and its chain, until taken
        bool done = false;
    };

    // Stops the workers, those decoding at their next group of rows, and waits for them.
    void stopWorkers();
    void work();
    // Picture index decoded step by step, each step admitted first; nothing once the batch stops.
    std::optional<DecodedPicture> decode(size_t index);
    // Reserves bytes for picture index's next step; waits until they fit, or the picture is the
    // one the caller waits for, or the batch stops (false).
    bool admit(size_t index, uint64_t bytes);
    // Picture index's step is done, leaving kept bytes more behind.
    void settle(size_t index, uint64_t kept);

    const std::vector<Picture> pictures;
    std::vector<Slot> slots;  // one per picture, filled by the worker that decodes it
    size_t lookahead;         // pictures a worker may start beyond the next one to be taken

    mutable std::mutex mutex;  // guards everything below and the slots
    std::condition_variable changed;
    Budget budget;
    size_t nextToStart = 0;
    size_t nextToTake = 0;
    // Set once, under the mutex, when the batch goes; the decodes under way read it without.
    std::atomic<bool> stopping{false};

    std::vector<std::thread> workers;  // last, so that they start once everything above exists
};

#endif

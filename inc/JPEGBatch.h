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
// a failure) leaves no line. Workers run a few pictures ahead of the caller, and the memory of the
// pictures ahead (their files' bytes while they decode, then their pixels) stays within a budget,
// so a long sequence of large pictures holds little more memory than loading them one by one. Lives within one call of its creator; used by one thread.
class JPEGBatch {
public:
    struct Picture {
        std::string file;  // a resource name
        bool greyscale;
        bool mipmapChain = false;  // its chain made on the worker too, for a mipmapped texture
    };

    // Bytes that the pictures ahead of the caller may hold: files being decoded, and pixels waiting
    // to be taken (a mipmap chain a third more). The picture the caller waits for is loaded
    // whatever its size, so one larger than this still loads.
    static constexpr uint64_t waitingBytesBudget = 64ull * 1024 * 1024;

    // Starts decoding pictures at once, with budget bytes for those ahead of the caller.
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
    // The most bytes that the pictures of the batch held at once (files being decoded, pixels
    // waiting to be taken), the one the caller waited for among them.
    uint64_t peakWaitingBytes() const;

private:
    struct Slot {
        std::optional<Result<JPEGLoader>> picture;
        std::optional<MipmapChain> chain;
        std::exception_ptr thrown;
        DeferredLogLines lines;
        uint64_t bytes = 0;  // admitted: file and pixels while it loads, then its pixels alone
        bool done = false;
    };

    void work();
    // Whether picture index may allocate bytes now; waits until it may or the batch stops.
    bool admit(size_t index, uint64_t bytes);

    const std::vector<Picture> pictures;
    std::vector<Slot> slots;  // one per picture, filled by the worker that decodes it
    const uint64_t budget;    // bytes
    size_t lookahead;         // pictures a worker may start beyond the next one to be taken

    mutable std::mutex mutex;  // guards everything below and the slots
    std::condition_variable changed;
    size_t nextToStart = 0;
    size_t nextToTake = 0;
    uint64_t waitingBytes = 0;
    uint64_t peakBytes = 0;
    bool stopping = false;
    std::atomic<bool> stop{false};  // stopping, for the decodes under way to see without the mutex

    std::vector<std::thread> workers;  // last, so that they start once everything above exists
};

#endif

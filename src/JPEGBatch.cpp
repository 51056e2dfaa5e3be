#include "JPEGBatch.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {
// Workers a batch starts at most: decoding is the processor's work, so more threads than cores
// gain nothing, and the caller's uploads need one of them.
const size_t MAXIMUM_WORKERS = 8;
}

JPEGBatch::JPEGBatch(std::vector<Picture> pictures, uint64_t budget)
    : pictures(std::move(pictures)), slots(this->pictures.size()), budget(budget)
{
    const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
    const size_t count = std::min({cores, MAXIMUM_WORKERS, this->pictures.size()});
    // Two pictures a worker: one decoding, one waiting to be taken.
    lookahead = 2 * count;
    try {
        for (size_t i = 0; i < count; ++i)
            workers.emplace_back(&JPEGBatch::work, this);
    } catch (...) {
        // A thread that cannot start leaves the others to do its share; none at all is no batch.
        if (workers.empty())
            throw;
    }
}

JPEGBatch::~JPEGBatch()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    stop = true;
    changed.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void JPEGBatch::work()
{
    for (;;) {
        size_t index;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] {
                return stopping || nextToStart >= pictures.size() || nextToStart < nextToTake + lookahead;
            });
            if (stopping || nextToStart >= pictures.size())
                return;
            index = nextToStart++;
        }
        std::optional<Result<JPEGLoader>> picture;
        std::exception_ptr thrown;
        DeferredLogLines lines;
        {
            LogDeferral deferral(lines);
            try {
                picture.emplace(JPEGLoader::load(pictures[index].file, pictures[index].greyscale,
                                                 [this, index](uint64_t bytes) { return admit(index, bytes); },
                                                 &stop));
            } catch (...) {
                thrown = std::current_exception();
            }
        }
        std::optional<MipmapChain> chain;
        if (picture && *picture && pictures[index].mipmapChain) {
            const JPEGLoader& decoded = **picture;
            if (MipmapChain::covers(decoded.getWidth(), decoded.getHeight())) {
                try {
                    chain.emplace(decoded.getPixels(), decoded.getWidth(), decoded.getHeight(), decoded.getComponents());
                } catch (const std::bad_alloc&) {
                    // The texture makes the chain itself as it uploads.
                }
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            Slot& slot = slots[index];
            // The file's bytes went with the load; the pixels and the chain wait to be taken.
            const uint64_t kept = (picture && *picture ? (*picture)->getSize() : 0) + (chain ? chain->getByteCount() : 0);
            waitingBytes = waitingBytes - slot.bytes + kept;
            peakBytes = std::max(peakBytes, waitingBytes);
            slot.bytes = kept;
            slot.chain = std::move(chain);
            if (picture)
                slot.picture.emplace(std::move(*picture));
            slot.thrown = thrown;
            slot.lines = std::move(lines);
            slot.done = true;
        }
        changed.notify_all();
    }
}

bool JPEGBatch::admit(size_t index, uint64_t bytes)
{
    std::unique_lock<std::mutex> lock(mutex);
    // The picture the caller waits for always goes ahead, so the batch never stalls on its budget.
    changed.wait(lock, [&] { return stopping || index == nextToTake || waitingBytes + bytes <= budget; });
    if (stopping)
        return false;
    waitingBytes += bytes;
    peakBytes = std::max(peakBytes, waitingBytes);
    slots[index].bytes += bytes;
    return true;
}

DecodedPicture JPEGBatch::takeNext()
{
    std::optional<Result<JPEGLoader>> picture;
    std::optional<MipmapChain> chain;
    std::exception_ptr thrown;
    DeferredLogLines lines;
    {
        std::unique_lock<std::mutex> lock(mutex);
        const size_t index = nextToTake;
        if (index >= pictures.size())
            return {Failure{"JPEGLoader() - No picture is left to take."}, std::nullopt};
        changed.wait(lock, [&] { return slots[index].done; });
        Slot& slot = slots[index];
        if (slot.picture)
            picture.emplace(std::move(*slot.picture));
        slot.picture.reset();
        chain = std::move(slot.chain);
        thrown = slot.thrown;
        lines = std::move(slot.lines);
        waitingBytes -= slot.bytes;
        ++nextToTake;
    }
    changed.notify_all();
    lines.replay();
    if (thrown)
        std::rethrow_exception(thrown);
    return {std::move(*picture), std::move(chain)};
}

uint64_t JPEGBatch::peakWaitingBytes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return peakBytes;
}

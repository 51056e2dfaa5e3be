#include "JPEGBatch.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace {
// Workers a batch starts at most: decoding is the processor's work, so more threads than cores
// gain nothing.
const size_t MAXIMUM_WORKERS = 8;
}

void JPEGBatch::Budget::reserve(uint64_t bytes)
{
    held += bytes;
    peakHeld = std::max(peakHeld, held);
}

void JPEGBatch::Budget::settle(uint64_t reserved, uint64_t kept)
{
    held = held - reserved + kept;
    peakHeld = std::max(peakHeld, held);
}

JPEGBatch::JPEGBatch(std::vector<Picture> pictures, uint64_t budget)
    : pictures(std::move(pictures)), slots(this->pictures.size()), budget(budget)
{
    const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
    const size_t count = std::min({cores, MAXIMUM_WORKERS, this->pictures.size()});
    // Two pictures a worker: one decoding, one waiting to be taken.
    lookahead = 2 * count;
    try {
        workers.reserve(count);
        for (size_t i = 0; i < count; ++i)
            workers.emplace_back(&JPEGBatch::work, this);
    } catch (const std::system_error&) {
        // A thread that cannot start leaves the others to do its share; with none at all, takeNext
        // decodes each picture itself.
    } catch (...) {
        // Anything else (no memory for a thread's start): the workers started so far use the
        // members, and a thread destroyed unjoined ends the program.
        stopWorkers();
        throw;
    }
}

JPEGBatch::~JPEGBatch()
{
    stopWorkers();
}

void JPEGBatch::stopWorkers()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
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
        std::optional<DecodedPicture> decoded;
        std::exception_ptr thrown;
        DeferredLogLines lines;
        {
            LogDeferral deferral(lines);
            try {
                decoded = decode(index);
                if (!decoded)
                    return;  // the batch stops
            } catch (...) {
                thrown = std::current_exception();
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            Slot& slot = slots[index];
            // Whatever a step that threw had reserved goes with it.
            budget.settle(slot.reserved, 0);
            slot.reserved = 0;
            slot.decoded = std::move(decoded);
            slot.thrown = thrown;
            slot.lines = std::move(lines);
            slot.done = true;
        }
        changed.notify_all();
    }
}

std::optional<DecodedPicture> JPEGBatch::decode(size_t index)
{
    const Picture& picture = pictures[index];
    JPEGLoader::Steps steps(picture.file, picture.greyscale, PixelBuffer::Source::pagesWhenLarge);
    if (steps.open()) {
        if (!admit(index, steps.headerBytes()))
            return std::nullopt;
        if (steps.readHeader()) {
            // The file's bytes are held while the worker waits here, and counted already.
            if (!admit(index, steps.decompressionBytes()))
                return std::nullopt;
            steps.decompress(&stopping);
        }
    }
    DecodedPicture decoded{steps.take(), std::nullopt};
    settle(index, decoded.picture ? decoded.picture->getSize() : 0);
    if (stopping)
        return std::nullopt;
    if (!decoded.picture || !picture.mipmapChain)
        return decoded;
    const JPEGLoader& pixels = *decoded.picture;
    if (!MipmapChain::covers(pixels.getWidth(), pixels.getHeight()))
        return decoded;
    const uint64_t chainBytes = MipmapChain::byteCountFor(pixels.getWidth(), pixels.getHeight(), pixels.getComponents());
    if (!admit(index, chainBytes))
        return std::nullopt;
    try {
        decoded.chain.emplace(pixels.getPixels(), pixels.getWidth(), pixels.getHeight(), pixels.getComponents(),
                              PixelBuffer::Source::pagesWhenLarge);
    } catch (const std::bad_alloc&) {
        // The texture makes the chain itself as it uploads.
    }
    settle(index, decoded.chain ? chainBytes : 0);
    return decoded;
}

bool JPEGBatch::admit(size_t index, uint64_t bytes)
{
    std::unique_lock<std::mutex> lock(mutex);
    // The picture the caller waits for always goes ahead, so the batch never stalls on its budget.
    changed.wait(lock, [&] { return stopping || index == nextToTake || budget.fits(bytes); });
    if (stopping)
        return false;
    budget.reserve(bytes);
    slots[index].reserved += bytes;
    return true;
}

void JPEGBatch::settle(size_t index, uint64_t kept)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        Slot& slot = slots[index];
        budget.settle(slot.reserved, kept);
        slot.reserved = 0;
        slot.kept += kept;
    }
    // What the step reserved beyond what it kept is room for the others.
    changed.notify_all();
}

DecodedPicture JPEGBatch::takeNext()
{
    if (workers.empty()) {
        // No worker: the picture is decoded here, its lines logged as it is.
        if (nextToTake >= pictures.size())
            return {Failure{"JPEGLoader() - No picture is left to take."}, std::nullopt};
        const Picture& picture = pictures[nextToTake++];
        return {JPEGLoader::load(picture.file, picture.greyscale), std::nullopt};
    }
    std::optional<DecodedPicture> decoded;
    std::exception_ptr thrown;
    DeferredLogLines lines;
    {
        std::unique_lock<std::mutex> lock(mutex);
        const size_t index = nextToTake;
        if (index >= pictures.size())
            return {Failure{"JPEGLoader() - No picture is left to take."}, std::nullopt};
        changed.wait(lock, [&] { return slots[index].done; });
        Slot& slot = slots[index];
        decoded = std::move(slot.decoded);
        slot.decoded.reset();
        thrown = slot.thrown;
        lines = std::move(slot.lines);
        budget.release(slot.kept);
        slot.kept = 0;
        ++nextToTake;
    }
    changed.notify_all();
    lines.replay();
    if (thrown)
        std::rethrow_exception(thrown);
    return std::move(*decoded);
}

uint64_t JPEGBatch::peakWaitingBytes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return budget.peak();
}

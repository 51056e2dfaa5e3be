#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "JPEGBatch.h"
#include "JPEGLoader.h"
#include "JpegCompressor.h"
#include "MipmapChain.h"
#include "Program.h"
#include "ResourceLoader.h"
#include "TestSupport.h"

// What loading pictures really costs the process: the C heap as the allocator hands it out (this
// binary's malloc counts every block of every thread, the library's included), and the resident
// memory of a process that loads them, read from the system.
namespace {
#if !defined(__SANITIZE_ADDRESS__)
#define KELVO_COUNTED_HEAP 1
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};

void noteAllocated(void* block)
{
    if (!block)
        return;
    const int64_t now = liveBytes += static_cast<int64_t>(malloc_usable_size(block));
    int64_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

void noteFreed(void* block)
{
    if (block)
        liveBytes -= static_cast<int64_t>(malloc_usable_size(block));
}
#endif

// The heap's growth at its peak while call runs, in bytes.
int64_t peakHeapGrowth(const std::function<void()>& call)
{
#ifdef KELVO_COUNTED_HEAP
    const int64_t before = liveBytes;
    peakBytes = before;
    call();
    return peakBytes - before;
#else
    call();
    return -1;
#endif
}

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM").
[[maybe_unused]] int64_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::atoll(line.c_str() + field.size() + 1) * 1024;
    return -1;
}

// The resident memory of a child process that runs load, from its start: at its peak, and once
// load returned true; a negative peak when the child failed.
struct Resident {
    int64_t peakGrowth = -1;
    int64_t after = -1;
};

[[maybe_unused]] Resident residentInChild(const std::function<bool()>& load)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The peak so far set back to what is resident now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const int64_t start = statusBytes("VmRSS");
        Resident measured;
        if (load()) {
            measured.peakGrowth = statusBytes("VmHWM") - start;
            measured.after = statusBytes("VmRSS");
        }
        const bool written = write(fds[1], &measured, sizeof measured) == static_cast<ssize_t>(sizeof measured);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    Resident measured;
    if (pid < 0 || read(fds[0], &measured, sizeof measured) != static_cast<ssize_t>(sizeof measured))
        measured = {};
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return measured;
}

// A side × side picture with the detail of a photograph, so that its file is of a photograph's size.
std::string photoJpeg(int side, bool progressive, int quality)
{
    JpegCompressor compressor(side, side, 3);
    jpeg_set_quality(&compressor.settings(), quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&compressor.settings());
    std::vector<unsigned char> row(static_cast<size_t>(side) * 3);
    unsigned int noise = 12345u;
    return compressor.compress([&](size_t y) {
        for (int x = 0; x < side; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int detail = static_cast<int>((noise >> 16) % 24);
            row[x * 3] = static_cast<unsigned char>(std::min(255, x % 256 / 2 + detail + 40));
            row[x * 3 + 1] = static_cast<unsigned char>(std::min(255, static_cast<int>(y % 512) / 2 + detail + 30));
            row[x * 3 + 2] = static_cast<unsigned char>(
                std::min(255, static_cast<int>(100 + 80 * std::sin((x + static_cast<int>(y)) * 0.02)) + detail));
        }
        return row.data();
    });
}

class JPEGMemoryTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ResourceLoader::setResourcePath("");
    }
};
}

#ifdef KELVO_COUNTED_HEAP
extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* block);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size)
{
    void* block = __libc_malloc(size);
    noteAllocated(block);
    return block;
}

void free(void* block)
{
    noteFreed(block);
    __libc_free(block);
}

void* calloc(size_t count, size_t size)
{
    void* block = __libc_calloc(count, size);
    noteAllocated(block);
    return block;
}

void* realloc(void* block, size_t size)
{
    const int64_t had = block ? static_cast<int64_t>(malloc_usable_size(block)) : 0;
    void* moved = __libc_realloc(block, size);
    if (moved || size == 0) {
        liveBytes -= had;
        noteAllocated(moved);
    }
    return moved;
}

void* memalign(size_t alignment, size_t size)
{
    void* block = __libc_memalign(alignment, size);
    noteAllocated(block);
    return block;
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    void* block = memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(size_t size)
{
    return memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(size_t size)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return memalign(page, (size + page - 1) / page * page);
}
}
#endif

// Each step of a load is admitted for at least what it really allocates, the library's memory
// included, and not for far more: a budget of these figures bounds the real heap.
TEST_F(JPEGMemoryTest, EachStepIsAdmittedForWhatItReallyAllocates)
{
#ifndef KELVO_COUNTED_HEAP
    GTEST_SKIP() << "the heap is counted in the plain build";
#endif
    struct Case {
        const char* name;
        int side;
        bool progressive;
        bool greyscale;
    } cases[] = {
        {"baseline, colour", 1024, false, false},
        {"progressive, colour", 1024, true, false},
        {"progressive, colour, asked for grey", 1024, true, true},
        {"progressive, colour, 2048", 2048, true, false},
        {"baseline, tiny", 16, false, false},
        {"progressive, tiny", 16, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("picture.jpg", photoJpeg(c.side, c.progressive, 80));
        JPEGLoader::Steps steps("picture.jpg", c.greyscale);
        ASSERT_TRUE(steps.open());
        bool read = false;
        const int64_t header = peakHeapGrowth([&] { read = steps.readHeader(); });
        ASSERT_TRUE(read);
        bool decompressed = false;
        const int64_t decompression = peakHeapGrowth([&] { decompressed = steps.decompress(); });
        ASSERT_TRUE(decompressed);
        EXPECT_LE(header, static_cast<int64_t>(steps.headerBytes()));
        EXPECT_LE(decompression, static_cast<int64_t>(steps.decompressionBytes()));
        // Within a quarter and the library's state of the real figure.
        EXPECT_LE(static_cast<int64_t>(steps.headerBytes()), header * 5 / 4 + 64 * 1024);
        EXPECT_LE(static_cast<int64_t>(steps.decompressionBytes()), decompression * 5 / 4 + 1024 * 1024);
    }
}

namespace {
// Sixteen pictures of file, each loaded on this thread, its chain made when asked, and let go, as a
// texture lets go of its picture once uploaded.
[[maybe_unused]] bool oneByOne(const std::string& file, bool chains)
{
    for (int n = 0; n < 16; ++n) {
        Result<JPEGLoader> loaded = JPEGLoader::load(file, false);
        if (!loaded)
            return false;
        if (chains)
            MipmapChain chain(loaded->getPixels(), loaded->getWidth(), loaded->getHeight(), loaded->getComponents());
    }
    return true;
}

// The same sixteen taken from a batch.
[[maybe_unused]] bool batched(const std::string& file, bool chains)
{
    JPEGBatch batch(std::vector<JPEGBatch::Picture>(16, {file, false, chains}));
    for (int n = 0; n < 16; ++n)
        if (!batch.takeNext().picture)
            return false;
    return true;
}
}

// Sixteen progressive pictures of 4096 × 4096 (1.7 MB files): the pictures ahead of the caller,
// their files, the library's coefficients of each whole picture, their pixels and chains, stay
// within the budget, so the process's peak is that of loading them one by one plus the budget and
// the one picture decoded beside the one the caller holds.
TEST_F(JPEGMemoryTest, AProgressiveSequenceTakesAtMostTheBudgetAndOnePictureMoreThanOneByOne)
{
#ifdef KELVO_COUNTED_HEAP
    writeFile("large.jpg", photoJpeg(4096, true, 72));
    JPEGLoader::Steps steps("large.jpg", false);
    ASSERT_TRUE(steps.open() && steps.readHeader());
    const int64_t onePicture = static_cast<int64_t>(steps.headerBytes() + steps.decompressionBytes() +
                                                    MipmapChain::byteCountFor(4096, 4096, 4));
    const Resident alone = residentInChild([] { return oneByOne("large.jpg", true); });
    const Resident batch = residentInChild([] { return batched("large.jpg", true); });
    ASSERT_GT(alone.peakGrowth, 0);
    ASSERT_GT(batch.peakGrowth, 0);
    EXPECT_LE(batch.peakGrowth, alone.peakGrowth + static_cast<int64_t>(JPEGBatch::waitingBytesBudget) + onePicture)
        << "one by one " << alone.peakGrowth / 1048576 << " MB, batched " << batch.peakGrowth / 1048576 << " MB";
#else
    GTEST_SKIP() << "resident memory is the plain build's";
#endif
}

// What a worker made goes back to the system once the caller lets it go: after sixteen baseline
// pictures of 2048 × 2048 the process is as large as after loading them one by one, its heap
// prepared as the program prepares it (kept, never trimmed).
TEST_F(JPEGMemoryTest, AfterASequenceTheProcessIsAsLargeAsAfterLoadingItOneByOne)
{
#ifdef KELVO_COUNTED_HEAP
    writeFile("picture.jpg", photoJpeg(2048, false, 85));
    const Resident alone = residentInChild([] {
        Program::prepareHeap(Program::STARTUP_HEAP_BYTES);
        return oneByOne("picture.jpg", true);
    });
    const Resident batch = residentInChild([] {
        Program::prepareHeap(Program::STARTUP_HEAP_BYTES);
        return batched("picture.jpg", true);
    });
    ASSERT_GT(alone.after, 0);
    ASSERT_GT(batch.after, 0);
    EXPECT_LE(batch.after, alone.after * 11 / 10)
        << "one by one " << alone.after / 1048576 << " MB, batched " << batch.after / 1048576 << " MB";
#else
    GTEST_SKIP() << "resident memory is the plain build's";
#endif
}

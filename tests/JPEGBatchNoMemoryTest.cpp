#include "JPEGBatch.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "JpegWriter.h"
#include "ResourceLoader.h"
#include "TestSupport.h"

// A batch that runs out of memory while its workers start. This binary's operator new fails on
// request, on the thread that asks alone: the workers, and whatever the library starts, allocate
// as usual.
namespace {
thread_local long blocksUntilFailure = 0;  // the block of this thread that fails, counted down; 0: none

void* allocate(std::size_t size)
{
    if (blocksUntilFailure > 0 && --blocksUntilFailure == 0)
        throw std::bad_alloc();
    void* block = std::malloc(size > 0 ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void* allocateOrNull(std::size_t size) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
}

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}

void operator delete(void* pointer) noexcept
{
    std::free(pointer);
}

void operator delete[](void* pointer) noexcept
{
    std::free(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    std::free(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    std::free(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    std::free(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    std::free(pointer);
}

namespace {
// The threads of this process, as the system lists them.
int threadCount()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.' ? 1 : 0;
        closedir(tasks);
    }
    return count;
}

// Whether the process is down to count threads within a second: a joined thread leaves the
// system's list a moment after the join returns.
bool threadsBackTo(int count)
{
    for (int wait = 0; wait < 100; ++wait) {
        if (threadCount() == count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class JPEGBatchNoMemoryTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ResourceLoader::setResourcePath("");
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};
}

// Every block the constructor allocates fails in turn, those after the first workers started
// among them: each time the constructor throws std::bad_alloc with every worker it started stopped
// and joined (a thread destroyed unjoined ends the program), and once none fails the batch decodes
// its pictures.
TEST_F(JPEGBatchNoMemoryTest, NoMemoryWhileTheWorkersStartStopsThoseStartedAndThrows)
{
    const size_t workers = std::min<size_t>(std::thread::hardware_concurrency(), 8);
    if (workers < 2)
        GTEST_SKIP() << "one core: the batch starts a single worker, and no block it allocates comes after a "
                        "worker started";
    writeJpeg(path("picture.jpg"), 16, 16, 3, solidPixels(16, 16, {200, 100, 50}), 90);
    const std::vector<JPEGBatch::Picture> pictures(16, {"picture.jpg", false});
    EXPECT_EXIT(
        {
            const int threadsBefore = threadCount();
            long failures = 0;
            for (long block = 1;; ++block) {
                std::vector<JPEGBatch::Picture> named = pictures;
                blocksUntilFailure = block;
                try {
                    JPEGBatch batch(std::move(named));
                    blocksUntilFailure = 0;
                    for (size_t i = 0; i < pictures.size(); ++i)
                        if (!batch.takeNext().picture)
                            std::exit(3);
                    break;
                } catch (const std::bad_alloc&) {
                    blocksUntilFailure = 0;
                    ++failures;
                    if (!threadsBackTo(threadsBefore))
                        std::exit(4);
                }
            }
            // A block for the slots, and one at least for each worker's start.
            std::exit(failures >= static_cast<long>(workers) + 1 ? 0 : 5);
        },
        testing::ExitedWithCode(0), "")
        << "3: a picture failed; 4: a worker was left running; 5: too few blocks failed to reach the workers' "
           "start; a signal: the program was ended";
}

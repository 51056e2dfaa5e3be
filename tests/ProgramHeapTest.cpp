#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Program.h"

// The start-up heap, in this test binary's own process: its allocator is the one the program's
// start-up tunes.
namespace {
const size_t HEAP_BYTES = static_cast<size_t>(64) << 20;
const size_t LARGE_BLOCK = static_cast<size_t>(16) << 20;  // far above the allocator's own mapping threshold

// The name /proc/self/maps gives the mapping of this process that holds address ("[heap]" for the
// allocator's heap, "" for an anonymous mapping of its own), or "none" when no mapping does.
std::string mappingAt(const void* address)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        uintptr_t from = 0;
        uintptr_t to = 0;
        char dash = 0;
        std::string permissions, offset, device, inode, name;
        if (!(fields >> std::hex >> from >> dash >> to >> permissions >> offset >> device >> inode))
            continue;
        fields >> name;
        if (from <= at && at < to)
            return name;
    }
    return "none";
}
}

TEST(ProgramHeapTest, LargeBlocksComeFromTheHeapAndStayThereWhenFreed)
{
    if (!Program::prepareHeap(HEAP_BYTES))
        GTEST_SKIP() << "this allocator keeps no heap to prepare (a sanitizer's)";

    // Without the preparation a block this large is a mapping of its own.
    unsigned char* block = static_cast<unsigned char*>(std::malloc(LARGE_BLOCK));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, LARGE_BLOCK);
    EXPECT_EQ(mappingAt(block), "[heap]");
    EXPECT_EQ(mappingAt(block + LARGE_BLOCK - 1), "[heap]");

    // Freed, the block's pages stay the heap's, neither unmapped nor trimmed away, so the next
    // large block is served from the pages already touched.
    // Kept as a number the compiler does not trace back to the block once it is freed.
    volatile uintptr_t freed = reinterpret_cast<uintptr_t>(block);
    std::free(block);
    EXPECT_EQ(mappingAt(reinterpret_cast<const void*>(freed + LARGE_BLOCK - 1)), "[heap]")
        << "the freed block's pages were given back";
    void* again = std::malloc(LARGE_BLOCK);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(mappingAt(again), "[heap]");
    std::free(again);
}

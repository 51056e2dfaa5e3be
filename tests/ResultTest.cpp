#include "Result.h"

#include <gtest/gtest.h>

#include <string>

// Reading a Result that holds a failure stops the program where assertions are compiled in. The
// builds compile them out (RelWithDebInfo defines NDEBUG), so this file alone is compiled with
// them (tests/CMakeLists.txt). Its Result holds a type of this file only: no other file's copy of
// the same Result, compiled without the assertion, can stand in for this one's.
namespace {
struct Picture {
    int width;
};
}

TEST(ResultDeathTest, AFailureReadAsAValueStopsTheProgram)
{
#ifdef NDEBUG
    GTEST_SKIP() << "compiled with NDEBUG, without assertions: tests/CMakeLists.txt compiles this file without it";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Result<Picture> failed = Failure{"no picture"};
    const Result<Picture>& constFailed = failed;
    const char* const checked = "read only once checked to hold a value";
    EXPECT_DEATH((void)(*failed).width, checked);
    EXPECT_DEATH((void)(*constFailed).width, checked);
    EXPECT_DEATH((void)failed->width, checked);

    // A value reads as it is, with no failure's message.
    Result<Picture> made = Picture{640};
    EXPECT_EQ((*made).width, 640);
    EXPECT_EQ(made->width, 640);
    EXPECT_EQ(made.failure(), "");
#endif
}

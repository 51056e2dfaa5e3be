#include "JPEGBatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <cerrno>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "HostileFiles.h"
#include "JpegCompressor.h"
#include "JpegWriter.h"
#include "MipmapChain.h"
#include "ResourceLoader.h"
#include "TestSupport.h"

namespace {
class JPEGBatchTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ResourceLoader::setResourcePath("");
    }

    // A side × side picture whose pixels differ from one another, so that a mix-up shows.
    void picture(const std::string& name, int side, int seed)
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>((i * 7 + static_cast<size_t>(seed) * 31) % 251);
        writeJpeg(path(name), side, side, 3, pixels, 90);
    }
};

// What a load gave, as one line: the failure's message, or the size and a digest of the pixels.
std::string outcome(Result<JPEGLoader>& loaded)
{
    if (!loaded)
        return "failed: " + loaded.failure();
    Fnv1a digest;
    digest.add(loaded->getPixels(), loaded->getSize());
    return std::to_string(loaded->getWidth()) + "x" + std::to_string(loaded->getHeight()) + "x" +
           std::to_string(loaded->getComponents()) + " " + std::to_string(digest.hash);
}

// What a batch admits a picture for at most: its file and the library's tables, then what decompressing
// it allocates.
uint64_t admittedBytes(const std::string& file)
{
    JPEGLoader::Steps steps(file, false);
    if (!steps.open() || !steps.readHeader())
        return 0;
    return steps.headerBytes() + steps.decompressionBytes();
}

// The outcome of each picture in order: taken from batch, or without one loaded alone.
std::vector<std::string> outcomes(const std::vector<JPEGBatch::Picture>& pictures, JPEGBatch* batch)
{
    std::vector<std::string> made;
    for (const JPEGBatch::Picture& p : pictures) {
        Result<JPEGLoader> loaded = batch ? batch->takeNext().picture : JPEGLoader::load(p.file, p.greyscale);
        made.push_back(outcome(loaded));
    }
    return made;
}
}

TEST_F(JPEGBatchTest, PicturesAndLogLinesAreThoseOfLoadingThemOneByOne)
{
    picture("first.jpg", 16, 1);
    picture("second.jpg", 24, 2);
    writeFile("broken.jpg", "not a jpeg");
    const std::string whole = readFile(path("second.jpg"));
    writeFile("cut.jpg", whole.substr(0, whole.size() * 3 / 4));  // loads, with the library's warning
    picture("Cased.jpg", 8, 3);                                   // found ignoring case, with a note
    const std::vector<JPEGBatch::Picture> pictures = {
        {"first.jpg", false}, {"missing.jpg", false}, {"broken.jpg", false}, {"cut.jpg", false},
        {"second.jpg", true}, {"cased.jpg", false},   {"first.jpg", false},
    };

    std::vector<std::string> oneByOne;
    std::string oneByOneLog;
    int errors;
    int warnings;
    {
        LogCapture log;
        oneByOne = outcomes(pictures, nullptr);
        oneByOneLog = log.text();
        errors = log.errors();
        warnings = log.warnings();
    }
    // The table makes every kind of line: an error of each failure, a warning, an info note.
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(warnings, 1);
    foundAt(oneByOneLog, "[info] resourceloader::readResourceFile() - \"cased.jpg\" does not exist");

    LogCapture log;
    JPEGBatch batch(pictures);
    EXPECT_EQ(outcomes(pictures, &batch), oneByOne);
    EXPECT_EQ(log.text(), oneByOneLog);
    EXPECT_EQ(log.errors(), errors);
    EXPECT_EQ(log.warnings(), warnings);
    EXPECT_FALSE(batch.takeNext().picture) << "nothing is left to take";
}

TEST_F(JPEGBatchTest, PicturesNeverTakenLeaveNoLine)
{
    writeFile("bad1.jpg", "not a jpeg");
    writeFile("bad2.jpg", "not a jpeg either");
    LogCapture log;
    {
        JPEGBatch batch({{"bad1.jpg", false}, {"bad2.jpg", false}, {"absent.jpg", false}});
        EXPECT_FALSE(batch.takeNext().picture);
    }
    foundAt(log.text(), "bad1.jpg");
    EXPECT_EQ(log.text().find("bad2.jpg"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("absent.jpg"), std::string::npos) << log.text();
    EXPECT_EQ(log.errors(), 1);
}

TEST_F(JPEGBatchTest, WaitingPicturesStayWithinTheBudgetYetOneLargerThanItLoads)
{
    // 16 KB of pixels each, and one of 64 KB, against a budget of three small pictures.
    picture("small.jpg", 64, 1);
    picture("large.jpg", 128, 2);
    const uint64_t small = admittedBytes("small.jpg");
    const uint64_t largest = admittedBytes("large.jpg");
    ASSERT_GT(largest, small);
    const uint64_t budget = 3 * small;
    std::vector<JPEGBatch::Picture> pictures(24, {"small.jpg", false});
    pictures[12].file = "large.jpg";

    JPEGBatch batch(pictures, budget);
    // The workers get as far ahead as they may before anything is taken. The bound below holds
    // however far they got; the pause gives them the chance to break it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (size_t i = 0; i < pictures.size(); ++i) {
        Result<JPEGLoader> loaded = batch.takeNext().picture;
        ASSERT_TRUE(loaded) << i << ": " << loaded.failure();
        EXPECT_EQ(loaded->getWidth(), i == 12 ? 128 : 64) << i;
    }
    // Beyond the budget only the picture the caller waits for.
    EXPECT_GT(batch.peakWaitingBytes(), 0u);
    EXPECT_LE(batch.peakWaitingBytes(), budget + largest);
}

TEST_F(JPEGBatchTest, FilesBeingDecodedCountAgainstTheBudget)
{
    // A small picture in a large file: 100 KB after the picture's end, which the decoder never
    // reads but the loader holds while it decodes.
    std::string bytes = jpegBytes(8, 8, 3, solidPixels(8, 8, {10, 20, 30}));
    bytes += std::string(100 * 1024, '\0');
    writeFile("padded.jpg", bytes);
    const uint64_t budget = 40 * 1024;

    JPEGBatch batch(std::vector<JPEGBatch::Picture>(16, {"padded.jpg", false}), budget);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (size_t i = 0; i < batch.size(); ++i)
        ASSERT_TRUE(batch.takeNext().picture) << i;
    EXPECT_GE(batch.peakWaitingBytes(), bytes.size());
    EXPECT_LE(batch.peakWaitingBytes(), budget + admittedBytes("padded.jpg"));
}

TEST_F(JPEGBatchTest, HostileCutAndDamagedPicturesComeOutAsTheyDoAlone)
{
    // The fuzz targets' hostile pictures, every eighth prefix of a valid picture and copies of it
    // with a byte flipped, each as colour and as grey.
    std::vector<JPEGBatch::Picture> pictures;
    for (const HostileFile& hostile : hostileFiles()) {
        if (hostile.target != "jpeg")
            continue;
        writeFile(hostile.name, hostile.make());
        pictures.push_back({hostile.name, false});
        pictures.push_back({hostile.name, true});
    }
    picture("valid.jpg", 32, 5);
    const std::string valid = readFile(path("valid.jpg"));
    for (int eighth = 1; eighth < 8; ++eighth) {
        const std::string name = "cut" + std::to_string(eighth) + ".jpg";
        writeFile(name, valid.substr(0, valid.size() * eighth / 8));
        pictures.push_back({name, eighth % 2 == 0});
    }
    for (size_t at : {size_t{2}, size_t{20}, valid.size() / 3, valid.size() / 2, valid.size() - 3}) {
        std::string damaged = valid;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        const std::string name = "flipped" + std::to_string(at) + ".jpg";
        writeFile(name, damaged);
        pictures.push_back({name, at % 2 == 0});
    }

    std::vector<std::string> alone;
    std::string aloneLog;
    {
        LogCapture log;
        alone = outcomes(pictures, nullptr);
        aloneLog = log.text();
    }
    LogCapture log;
    JPEGBatch batch(pictures);
    EXPECT_EQ(outcomes(pictures, &batch), alone);
    EXPECT_EQ(log.text(), aloneLog);
}

namespace {
// Seconds of processor time the whole process has used, every thread's.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A progressive side × side picture of noise: every block has detail to decode.
std::string noiseProgressiveJpeg(int side)
{
    JpegCompressor compressor(side, side, 3);
    jpeg_simple_progression(&compressor.settings());
    std::vector<unsigned char> row(static_cast<size_t>(side) * 3);
    unsigned int noise = 777u;
    return compressor.compress([&](size_t) {
        for (unsigned char& value : row) {
            noise = noise * 1103515245u + 12345u;
            value = static_cast<unsigned char>(noise >> 16);
        }
        return row.data();
    });
}
}

// A batch that goes while its workers decode stops them at their next group of rows: its
// destructor costs the process less processor time than decoding one of the pictures does. Its
// budget admits every picture, so that each worker is amid a decode when the batch goes: a stop
// that went unheard would cost the rest of every one of them, several decodes, where the default
// budget admits about two of these pictures at once and would leave part of one decode to notice.
TEST_F(JPEGBatchTest, ABatchDestroyedWhileItDecodesReturnsPromptly)
{
    const int side = 2048;
    writeFile("large.jpg", noiseProgressiveJpeg(side));
    double oneDecode = processCpuSeconds();
    ASSERT_TRUE(JPEGLoader::load("large.jpg", false));
    oneDecode = processCpuSeconds() - oneDecode;

    const std::vector<JPEGBatch::Picture> pictures(16, {"large.jpg", false, true});
    const uint64_t everyPicture =
        pictures.size() * (admittedBytes("large.jpg") + MipmapChain::byteCountFor(side, side, 4));
    auto batch = std::make_unique<JPEGBatch>(pictures, everyPicture);
    // As many as the most workers a batch starts (8): the pictures taken are gone before the clock
    // starts, and the workers are well into those after them.
    for (size_t i = 0; i < pictures.size() / 2; ++i)
        ASSERT_TRUE(batch->takeNext().picture) << i;
    std::this_thread::sleep_for(std::chrono::duration<double>(oneDecode / 4));
    const double start = processCpuSeconds();
    batch.reset();
    const double destroying = processCpuSeconds() - start;
    EXPECT_LT(destroying, oneDecode) << "one decode takes " << oneDecode << " s: the workers went on decoding";
}

namespace {
// Makes every thread or process this one starts from now on fail to start, as when the system has
// no more room for threads: the system refuses clone, and clone3 is reported missing so that the
// C library falls back to clone. False when the filter could not be installed.
bool refuseNewThreads()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
}

// When no thread can be started, the batch decodes each picture on the caller's thread as it is
// taken: pictures and lines are those of loading them one by one, and nothing is thrown.
TEST_F(JPEGBatchTest, WithoutWorkerThreadsThePicturesLoadOnTheCallersThread)
{
    picture("first.jpg", 16, 1);
    writeFile("broken.jpg", "not a jpeg");
    picture("third.jpg", 32, 3);
    const std::vector<JPEGBatch::Picture> pictures = {
        {"first.jpg", false, true}, {"broken.jpg", false}, {"missing.jpg", false}, {"third.jpg", true}};
    std::vector<std::string> oneByOne;
    std::string oneByOneLog;
    {
        LogCapture log;
        oneByOne = outcomes(pictures, nullptr);
        oneByOneLog = log.text();
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        char verdict = 'f';  // threads could not be refused
        if (refuseNewThreads()) {
            verdict = 't';  // a thread started after all
            try {
                std::thread([] {}).join();
            } catch (const std::system_error&) {
                verdict = 'x';  // the batch threw
                try {
                    LogCapture log;
                    JPEGBatch batch(pictures);
                    const bool same = outcomes(pictures, &batch) == oneByOne && log.text() == oneByOneLog;
                    verdict = same ? 'y' : 'n';
                } catch (...) {
                }
            }
        }
        const bool written = write(fds[1], &verdict, 1) == 1;
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    char verdict = '?';
    EXPECT_EQ(read(fds[0], &verdict, 1), 1);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(verdict, 'y') << "f: threads not refused, t: a thread started, x: the batch threw, n: pictures or lines "
                               "differ";
}

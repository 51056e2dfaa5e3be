/*
 * Helpers shared by the engine's tests. LogCapture hooks the Log singleton. TempDir and the
 * TempDirTest fixture give each test a folder of its own as its working directory. Plain file I/O,
 * a child-process runner that captures output, heap and CPU-time probes, and an FNV-1a fold round
 * out the set. The LWO makers build small objects through LwoWriter; uvMappedSquareLwo's CLIP 1 is
 * the clip that uvMappedSurface's image block names.
 */
#include "TestSupport.h"

#include <cstdio>
#include <stdexcept>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <filesystem>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes its allocator hands out.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <gtest/gtest.h>

#include "LwoWriter.h"

#include "Exception.h"
#include "Log.h"

namespace fs = std::filesystem;

// The counts and the level are recorded at construction, so errors() and warnings() report
// differences and the destructor can restore the level.
LogCapture::LogCapture()
    : errorStart(Log::getErrorCount()), warningStart(Log::getWarningCount()), savedLevel(Log::getInstance()->getLevel())
{
    Log::getInstance()->setCaptureStream(&stream);
}

LogCapture::~LogCapture()
{
    // The stream is detached before this object's stream member is destroyed, so Log never writes
    // into a dead stream.
    Log::getInstance()->setCaptureStream(nullptr);
    Log::getInstance()->setLevel(savedLevel);
}

std::string LogCapture::text() const
{
    return stream.str();
}

bool LogCapture::contains(const std::string& piece) const
{
    return stream.str().find(piece) != std::string::npos;
}

int LogCapture::errors() const
{
    return Log::getErrorCount() - errorStart;
}

int LogCapture::warnings() const
{
    return Log::getWarningCount() - warningStart;
}

void LogCapture::clear()
{
    // Clearing also rebases both counters, so errors() then counts only from this call on.
    stream.str("");
    errorStart = Log::getErrorCount();
    warningStart = Log::getWarningCount();
}

TempDir::TempDir()
{
    // mkdtemp needs a writable, NUL-terminated buffer; it replaces the XXXXXX with unique
    // characters and creates the folder.
    std::string pattern = (fs::temp_directory_path() / "kelvo-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary folder");
    dir = buffer.data();
}

TempDir::~TempDir()
{
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

std::string TempDir::file(const std::string& name) const
{
    return dir + "/" + name;
}

void TempDirTest::SetUp()
{
    // The old working folder is saved so TearDown can return to it before the temporary one is
    // deleted.
    savedCwd = fs::current_path().string();
    temp = new TempDir();
    fs::current_path(temp->path());
}

void TempDirTest::TearDown()
{
    fs::current_path(savedCwd);
    delete temp;
    temp = nullptr;
}

std::string TempDirTest::path(const std::string& name) const
{
    return temp->file(name);
}

// The call is qualified so it reaches the free writeFile rather than this member, which hides it.
void TempDirTest::writeFile(const std::string& name, const std::string& content) const
{
    ::writeFile(path(name), content);
}

std::string exceptionMessage(const std::function<void()>& call)
{
    // Only the engine's Exception is caught; any other exception goes on to the test.
    try {
        call();
    } catch (const Exception& e) {
        return e.getMessage();
    }
    return "(nothing thrown)";
}

void Fnv1a::add(const void* data, size_t bytes)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        // FNV-1a folds each byte in with xor and then multiplies by the 64-bit prime; unsigned
        // overflow wraps mod 2^64.
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
}

void Fnv1a::add(int32_t value)
{
    // Splitting low byte first keeps the hash the same on any host byte order: 0x01020304 adds 04
    // 03 02 01.
    const uint32_t bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    add(bytes, 4);
}

void Fnv1a::add(float value)
{
    uint32_t bits;
    // Folding the raw bits means 0.0 and -0.0 give different hashes.
    std::memcpy(&bits, &value, sizeof bits);
    add(static_cast<int32_t>(bits));
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened reads as an empty string.
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& content)
{
    fs::path target(path);
    // Missing parent folders are made first; a bare name has no parent and skips this.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool fileExists(const std::string& path)
{
    return fs::exists(path);
}

std::string sharedDir()
{
    const char* chosen = std::getenv("KELVO_SHARED_DIR");
    // The environment variable overrides the build's folder; a name that is not a directory yields
    // "".
    std::string dir = chosen ? chosen : KELVO_SHARED_DIR;
    return !dir.empty() && fs::is_directory(dir) ? dir : std::string();
}

int testBinaryStatus(int result)
{
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    // A passing run with 2 skipped tests exits 77; a failing result is passed through unchanged.
    return result == 0 && tests.skipped_test_count() > 0 ? SKIPPED_STATUS : result;
}

std::string sourceDir()
{
    return KELVO_SOURCE_DIR;
}

ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& folder)
{
    return runExecutable(KELVO_PROGRAM, arguments, folder);
}

ProgramRun runExecutable(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder)
{
    // Status stays -1 when there is no program, the pipe fails, or the child does not exit
    // normally; a child that cannot chdir or exec exits 127.
    ProgramRun run{-1, ""};
    if (program.empty())
        return run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    // Buffers are flushed before fork so the child cannot write the parent's pending output a
    // second time.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Standard output and standard error both go to the pipe's write end.
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes its write end so read sees end of file once the child exits; without this
    // the loop would never end.
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t got;
    // The pipe is drained before waitpid, so a child that fills the pipe is not left blocked.
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

void ageFile(const std::string& path)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The first time is the access time and the second the modification time, set an hour back.
    const timespec times[2] = {now, {now.tv_sec - 3600, now.tv_nsec}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("ageFile() - cannot set the time of " + path);
}

std::size_t heapBytesInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // mallinfo2 sums every arena, the worker threads' too.
    const struct mallinfo2 info = mallinfo2();
    // uordblks counts arena bytes in use, and hblkhd counts the chunks mapped on their own.
    return info.uordblks + info.hblkhd;
#endif
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // 2 s and 500,000,000 ns give 2.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double readerSecondsLimit()
{
#if defined(__SANITIZE_ADDRESS__)
    return 4.0;
#else
    return 1.0;
#endif
}

const char* const SPACE_THROUGH_EYE_TIMELINE =
    "<?xml version=\"1.0\"?>\n"
    "<timeline>\n"
    "  <action name=\"createEnvironment\" type=\"string\" time=\"0\" param=\"space\"/>\n"
    "  <action name=\"space.cameraController.createHpbCamera\" type=\"string\" time=\"0\" param=\"eye\"/>\n"
    "  <action name=\"space.cameraController.setCamera\" type=\"string\" time=\"0\" param=\"eye\"/>\n";

std::string::size_type foundAt(const std::string& text, const std::string& piece, std::string::size_type from)
{
    std::string::size_type found = text.find(piece, from);
    // EXPECT_NE fails without stopping the test, so the caller gets npos back and goes on.
    EXPECT_NE(found, std::string::npos) << "missing: " << piece << "\n" << text;
    return found;
}

void uvMappedSurface(LwoWriter& w, const std::string& surface, float grey)
{
    // The surface name is followed by an empty source name.
    w.chunk("SURF").s0(surface).s0("");
    w.subChunk("COLR").vec12(grey, grey, grey).vx(0).end();
    w.subChunk("BLOK");
    w.subChunk("IMAP").s0("\x80").subChunk("CHAN").id("COLR").end().end();
    // IMAG picks clip 1, the index that uvMappedSquareLwo's CLIP chunk declares.
    w.subChunk("PROJ").u2(5).end().subChunk("IMAG").vx(1).end().subChunk("WRAP").u2(1).u2(1).end();
    w.subChunk("VMAP").s0("uv").end();
    // The two ends close BLOK and then the SURF chunk.
    w.end();
    w.end();
}

std::string paintedSquareLwo(float half, float r, float g, float b)
{
    LwoWriter w;
    // Tag 0 is "Paint", the tag that the PTAG chunk below gives polygon 0.
    w.chunk("TAGS").s0("Paint").end();
    w.chunk("LAYR").u2(1).u2(0).vec12(0, 0, 0).s0("").end();
    w.chunk("PNTS").vec12(-half, -half, 0).vec12(half, -half, 0).vec12(half, half, 0).vec12(-half, half, 0).end();
    w.chunk("POLS").id("FACE").u2(4).vx(0).vx(1).vx(2).vx(3).end();
    w.chunk("PTAG").id("SURF").vx(0).u2(0).end();
    w.chunk("SURF").s0("Paint").s0("").subChunk("COLR").vec12(r, g, b).vx(0).end().end();
    return w.file();
}

std::string uvMappedSquareLwo(const std::string& surface, const std::string& picture, float half,
                              const std::vector<float>& uvs)
{
    LwoWriter w;
    w.chunk("TAGS").s0(surface).end();
    w.chunk("LAYR").u2(1).u2(0).vec12(0, 0, 0).s0("").end();
    w.chunk("PNTS").vec12(-half, -half, 0).vec12(half, -half, 0).vec12(half, half, 0).vec12(-half, half, 0);
    // Coordinate pairs past the fourth add points on the x axis: 12 floats make 6 points, with
    // points 4 and 5 at x = 8·half and 10·half, outside the square.
    for (size_t point = 4; point < uvs.size() / 2; ++point)
        w.vec12(2 * half * static_cast<float>(point), 0, 0);
    w.end();
    w.chunk("VMAP").id("TXUV").u2(2).s0("uv");
    for (size_t point = 0; point < uvs.size() / 2; ++point)
        w.vx(static_cast<uint32_t>(point)).f4(uvs[2 * point]).f4(uvs[2 * point + 1]);
    w.end();
    w.chunk("POLS").id("FACE").u2(4).vx(0).vx(1).vx(2).vx(3).end();
    w.chunk("PTAG").id("SURF").vx(0).u2(0).end();
    // This is clip index 1, which the surface's IMAG refers to.
    w.chunk("CLIP").u4(1).subChunk("STIL").s0(picture).end().end();
    uvMappedSurface(w, surface, 1.0f);
    return w.file();
}

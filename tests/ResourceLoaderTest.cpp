/*
 * Tests the ResourceLoader singleton: how a name is joined to the resource path and opened,
 * probed, or turned into a filename, and what is logged or thrown when that fails. The resource
 * path is static, so the fixture resets it to "" before and after each test, and each test runs in
 * TempDirTest's temporary folder. LogCapture checks the exact log lines and counts, and
 * openDescriptors checks that failures and probes leave no file open. The later tests cover names
 * that match a file only when case is ignored, and LoadScope, which within its life reads each
 * folder once for such matches.
 */
#include "ResourceLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FuzzTarget.h"
#include "TestSupport.h"

namespace {
class ResourceLoaderTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Clears any path an earlier test left, so that names start out relative to the working
        // folder.
        ResourceLoader::setResourcePath("");
    }
    void TearDown() override
    {
        ResourceLoader::setResourcePath("");
        TempDirTest::TearDown();
    }

    // Taken when each fixture is built, and compared against a later getInstance call.
    ResourceLoader* loader = ResourceLoader::getInstance();
};

// The whole file name names, read through the loader; "<failed: message>" when it cannot be opened.
std::string readAll(const std::string& name)
{
    // A failure is turned into text so that one comparison covers both content and failure. A
    // failed readToEnd is reported, but whatever it read is still returned.
    Result<ResourceFile> file = ResourceLoader::readResourceFile(name);
    if (!file)
        return "<failed: " + file.failure() + ">";
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(file->readToEnd(bytes)) << name;
    return std::string(bytes.begin(), bytes.end());
}
}

TEST_F(ResourceLoaderTest, GetInstanceReturnsTheOneLoader)
{
    EXPECT_NE(loader, nullptr);
    EXPECT_EQ(ResourceLoader::getInstance(), loader);
}

TEST_F(ResourceLoaderTest, NamesAreJoinedToTheResourcePath)
{
    writeFile("data/a.txt", "data");
    ResourceLoader::setResourcePath("data/");
    EXPECT_EQ(readAll("a.txt"), "data");
    // The joined name is returned as is: "data/" + "a.txt" gives "data/a.txt".
    EXPECT_EQ(ResourceLoader::getResourceFilename("a.txt"), "data/a.txt");
}

TEST_F(ResourceLoaderTest, AnEmptyResourcePathOpensRelativeToTheWorkingFolder)
{
    writeFile("a.txt", "here");
    EXPECT_EQ(readAll("a.txt"), "here");
    EXPECT_EQ(ResourceLoader::getResourceFilename("a.txt"), "a.txt");
}

// Each file opened is its own: a name read while it is open elsewhere reads from its start, and
// the path is joined anew, so a changed resource folder is seen at once.
TEST_F(ResourceLoaderTest, EveryOpeningOfANameIsAFileOfItsOwnFromItsStart)
{
    writeFile("old/a.txt", "old");
    writeFile("new/a.txt", "new");
    ResourceLoader::setResourcePath("old/");
    // first stays open while the same name is read again and the resource path is changed.
    Result<ResourceFile> first = ResourceLoader::readResourceFile("a.txt");
    ASSERT_TRUE(first);
    EXPECT_EQ(readAll("a.txt"), "old");
    ResourceLoader::setResourcePath("new/");
    EXPECT_EQ(readAll("a.txt"), "new");
    std::vector<uint8_t> bytes;
    // first still reads "old" from its start, so the reads in between did not move its position or
    // follow the new path.
    ASSERT_TRUE(first->readToEnd(bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
}

TEST_F(ResourceLoaderTest, OpenFailuresLogFailAndLeaveNothingOpen)
{
    std::filesystem::create_directories(path("data/folder"));
    // Opening a named pipe waits for the other end: a loader that opened first would hang here.
    ASSERT_EQ(mkfifo(path("data/pipe").c_str(), 0644), 0);
    ResourceLoader::setResourcePath("data/");
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"missing.txt", "readResourceFile() - Can't open file \"data/missing.txt\". Failed to access the file."},
        {"folder", "readResourceFile() - Can't open file \"data/folder\". Failed to access the file."},
        {"pipe", "readResourceFile() - Can't open file \"data/pipe\". Failed to access the file."},
        {"", "readResourceFile() - Can't open file \"data/\". Failed to access the file."},
    };
    // Counted once before the loop and checked after every case, so a descriptor left by any one
    // case shows at once.
    const int descriptors = openDescriptors();
    for (const Case& c : cases) {
        LogCapture log;
        Result<ResourceFile> file = ResourceLoader::readResourceFile(c.name);
        EXPECT_FALSE(file) << "opened " << c.name;
        EXPECT_EQ(file.failure(), c.message);
        // The log line is "[error] resourceloader::" followed by the same text that failure()
        // returns.
        EXPECT_TRUE(log.contains(std::string("[error] resourceloader::") + c.message)) << log.text();
        // Exactly one error is logged per failed open.
        EXPECT_EQ(log.errors(), 1) << c.name;
        EXPECT_EQ(openDescriptors(), descriptors) << c.name;
    }
}

// Only a regular file exists. The empty name joins to "data/", which is a folder.
TEST_F(ResourceLoaderTest, ExistenceNeedsARegularFile)
{
    writeFile("data/a.txt", "x");
    std::filesystem::create_directories(path("data/folder"));
    ASSERT_EQ(mkfifo(path("data/pipe").c_str(), 0644), 0);
    ResourceLoader::setResourcePath("data/");
    LogCapture log;
    EXPECT_TRUE(ResourceLoader::resourceExists("a.txt"));
    EXPECT_FALSE(ResourceLoader::resourceExists("folder"));
    EXPECT_FALSE(ResourceLoader::resourceExists("pipe"));
    EXPECT_FALSE(ResourceLoader::resourceExists(""));
    // Counted after the probes that found nothing, so the probe of a.txt below shows whether a
    // successful probe leaves a file open.
    const int descriptors = openDescriptors();
    EXPECT_FALSE(ResourceLoader::resourceExists("missing.txt"));
    // Probes that find nothing log no error.
    EXPECT_EQ(log.errors(), 0);
    // Probing leaves nothing open.
    EXPECT_TRUE(ResourceLoader::resourceExists("a.txt"));
    EXPECT_EQ(openDescriptors(), descriptors);
}

TEST_F(ResourceLoaderTest, FilenamesOfFoldersAndMissingFilesThrowWithoutLogging)
{
    std::filesystem::create_directories(path("data/folder"));
    ASSERT_EQ(mkfifo(path("data/pipe").c_str(), 0644), 0);
    writeFile("data/file", "x");
    ResourceLoader::setResourcePath("data/");
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"folder", "not a regular file"}, {"pipe", "not a regular file"}, {"missing.xml", "file not found"},
        {"", "not a regular file"},       {"file/x.xml", "file not found"},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        LogCapture log;
        try {
            // Throws for the same kinds of name that fail to open, but logs nothing.
            ResourceLoader::getResourceFilename(name);
            ADD_FAILURE() << "accepted " << name;
        } catch (const ResourceLoaderException& e) {
            // "" joins to "data/" and gives "not a regular file". "file/x.xml" passes through a
            // regular file and gives "file not found".
            EXPECT_EQ(e.getMessage(), std::string("KelvoEngineException::::ResourceLoaderException::getResourceFilename() "
                                                  "- File \"data/") +
                                          name + "\" is not a valid resource! Reason: " + c.reason + ".");
        }
        EXPECT_EQ(log.text(), "");
        EXPECT_EQ(log.errors(), 0);
    }
}

TEST_F(ResourceLoaderTest, BackslashesInJoinedPathsSeparateFolders)
{
    writeFile("data/sub/a.txt", "deep");
    // Backslashes in both the path and the name become '/': "data\\" + "sub\\a.txt" gives
    // "data/sub/a.txt".
    ResourceLoader::setResourcePath("data\\");
    EXPECT_TRUE(ResourceLoader::resourceExists("sub\\a.txt"));
    EXPECT_EQ(ResourceLoader::getResourceFilename("sub\\a.txt"), "data/sub/a.txt");
    EXPECT_EQ(readAll("sub\\a.txt"), "deep");
}

TEST_F(ResourceLoaderTest, TheReasonAFileCannotBeReadIsNamed)
{
    writeFile("a.txt", "x");
    std::filesystem::create_directories(path("folder"));
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    struct Case {
        const char* path;
        const char* reason;
        const char* description;
    } cases[] = {
        {"a.txt", "", ""},
        {"missing.txt", "file not found", "File \"missing.txt\": file not found."},
        {"a.txt/b.txt", "file not found", "File \"a.txt/b.txt\": file not found."},
        {"folder", "not a regular file", "File \"folder\": not a regular file."},
        {"pipe", "not a regular file", "File \"pipe\": not a regular file."},
        {"/dev/null", "not a regular file", "File \"/dev/null\": not a regular file."},
    };
    for (const Case& c : cases) {
        // Paths here are used as they stand, not joined. whyUnreadable gives "" for a readable
        // file, and describeUnreadable then gives "" as well. /dev/null is a device, so it is not
        // a regular file.
        EXPECT_EQ(ResourceLoader::whyUnreadable(c.path), c.reason) << c.path;
        EXPECT_EQ(ResourceLoader::describeUnreadable(c.path), c.description) << c.path;
    }
}

TEST_F(ResourceLoaderTest, AFileItsReaderMayNotReadIsNamedAsSuch)
{
    // Root reads every file, so the question is asked by a child that has given that up.
    writeFile("secret.txt", "x");
    // Removes every permission from the file. The folder is opened to 0755 so that the child,
    // after changing user, can still reach the file.
    ASSERT_EQ(chmod(path("secret.txt").c_str(), 0), 0);
    ASSERT_EQ(chmod(temp->path().c_str(), 0755), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // A child running as root changes its group and then its user, and exits with 2 if either
        // call fails. A non-root child asks as it is.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        const std::string reason = ResourceLoader::whyUnreadable(path("secret.txt"));
        const bool exists = ResourceLoader::resourceExists(path("secret.txt"));
        // The expected answer is "permission denied" alone, so the file must be reported
        // unreadable and must not count as existing either.
        const std::string answer = reason + (exists ? " but exists" : "");
        // Exit status 3 marks a short write on the pipe, which the parent sees as a non-zero
        // status.
        _exit(write(fds[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size()) ? 0 : 3);
    }
    // The parent closes its write end so that read returns 0 once the child has exited and its end
    // is closed.
    close(fds[1]);
    std::string answer;
    char buffer[256];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Checked after the exit status, so a child that failed is reported as such rather than as a
    // wrong answer.
    EXPECT_EQ(answer, "permission denied");
}

TEST_F(ResourceLoaderTest, ANameThatDiffersFromItsFileInCaseAloneFindsTheFileAndTellsWhichOnce)
{
    writeFile("data/IMAGE1.jpg", "upper");
    writeFile("data/Mixed.Jpg", "mixed");
    writeFile("data/Maps/Wood.JPG", "wood");
    writeFile("data/exact.txt", "lower");
    writeFile("data/EXACT.txt", "upper");
    ResourceLoader::setResourcePath("data/");
    struct Case {
        const char* name;
        const char* asked;  // the joined path
        const char* file;   // the joined path found
        const char* content;
    } cases[] = {
        {"image1.jpg", "data/image1.jpg", "data/IMAGE1.jpg", "upper"},
        {"IMAGE1.JPG", "data/IMAGE1.JPG", "data/IMAGE1.jpg", "upper"},
        {"mixed.jpg", "data/mixed.jpg", "data/Mixed.Jpg", "mixed"},
        {"maps/wood.jpg", "data/maps/wood.jpg", "data/Maps/Wood.JPG", "wood"},
        {"MAPS\\wood.jpg", "data/MAPS/wood.jpg", "data/Maps/Wood.JPG", "wood"},
        // The exact name comes first, and then nothing is said.
        {"exact.txt", "data/exact.txt", "data/exact.txt", "lower"},
        {"EXACT.txt", "data/EXACT.txt", "data/EXACT.txt", "upper"},
    };
    // Alone, and in a load, which reads each folder once for all its names: the same files, the
    // same lines.
    for (const bool inLoad : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(inLoad ? " in a load" : ""));
        // Emplaced only on the second pass and destroyed at the end of each iteration, so each
        // case gets a load of its own.
        std::optional<ResourceLoader::LoadScope> load;
        if (inLoad)
            load.emplace();
        // The line a use of the file logs, by the operation that used it.
        auto used = [&](const std::string& operation) {
            // Empty when the name matches exactly. Otherwise it is one info line naming the
            // operation, the path asked for and the path used.
            return c.asked == std::string(c.file)
                       ? std::string()
                       : "[info] resourceloader::" + operation + "() - \"" + c.asked + "\" does not exist; \"" +
                             c.file + "\", whose name matches it ignoring case, is used instead.\n";
        };
        {
            // Probing for a file is no use of it.
            LogCapture log;
            // Finds the file through a case-only match but logs nothing.
            EXPECT_TRUE(ResourceLoader::resourceExists(c.name));
            EXPECT_EQ(log.text(), "");
        }
        {
            LogCapture log;
            // Returns the path actually found. "MAPS\\wood.jpg" becomes "data/Maps/Wood.JPG",
            // because each folder is matched ignoring case as well.
            EXPECT_EQ(ResourceLoader::getResourceFilename(c.name), c.file);
            EXPECT_EQ(log.text(), used("getResourceFilename"));
        }
        LogCapture log;
        EXPECT_EQ(readAll(c.name), c.content);
        EXPECT_EQ(log.text(), used("readResourceFile"));
    }
}

TEST_F(ResourceLoaderTest, SeveralFilesMatchingANameIgnoringCaseAreNamedInAWarningAndNoneIsUsed)
{
    writeFile("data/Twin.txt", "a");
    writeFile("data/TWIN.txt", "b");
    ResourceLoader::setResourcePath("data/");
    // The matches are listed in byte order: 'W' comes before 'w', so "TWIN" is listed before
    // "Twin".
    const std::string warning = "[warning] resourceloader::resolveCase() - \"data/twin.txt\" does not exist and several "
                                "files match it ignoring case: \"data/TWIN.txt\", \"data/Twin.txt\". None of them is used.\n";
    for (const bool inLoad : {false, true}) {
    SCOPED_TRACE(inLoad ? "in a load" : "alone");
    std::optional<ResourceLoader::LoadScope> load;
    if (inLoad)
        load.emplace();
    {
        LogCapture log;
        // Even a probe logs this warning, unlike a single case-only match.
        EXPECT_FALSE(ResourceLoader::resourceExists("twin.txt"));
        EXPECT_EQ(log.text(), warning);
    }
    {
        LogCapture log;
        EXPECT_THROW(ResourceLoader::getResourceFilename("twin.txt"), ResourceLoaderException);
        EXPECT_EQ(log.text(), warning);
    }
    LogCapture log;
    EXPECT_EQ(readAll("twin.txt"),
              "<failed: readResourceFile() - Can't open file \"data/twin.txt\". Failed to access the file.>");
    // The open failure is also logged, so the warning is checked by count and by inclusion rather
    // than as the whole log text.
    EXPECT_EQ(log.warnings(), 1);
    EXPECT_TRUE(log.contains(warning)) << log.text();
    }
}

TEST_F(ResourceLoaderTest, ALoadReadsAFolderOnceForTheNamesThatMatchIgnoringCase)
{
    writeFile("data/First.jpg", "first");
    ResourceLoader::setResourcePath("data/");
    {
        const ResourceLoader::LoadScope load;
        // The first case-only lookup in this load reads the listing of data/.
        EXPECT_EQ(readAll("first.jpg"), "first");
        // Made after the folder was read for this load: not among its names that match ignoring
        // case, while a name that matches exactly is always found.
        writeFile("data/Second.jpg", "second");
        // The listing read earlier lacks Second.jpg, so a case-only match cannot find it.
        EXPECT_FALSE(ResourceLoader::resourceExists("second.jpg"));
        // An exact name is opened directly, without the listing.
        EXPECT_TRUE(ResourceLoader::resourceExists("Second.jpg"));
        {
            // A load within the load reads nothing again.
            const ResourceLoader::LoadScope inner;
            // The inner load uses the outer load's listing.
            EXPECT_FALSE(ResourceLoader::resourceExists("second.jpg"));
        }
        // Ending the inner load does not drop the outer load's listing.
        EXPECT_FALSE(ResourceLoader::resourceExists("second.jpg"));
        // Another folder is read when a name first needs it.
        writeFile("data/maps/Third.jpg", "third");
        // data/maps has not been read yet in this load, so it is read now and Third.jpg is found.
        EXPECT_EQ(readAll("maps/third.jpg"), "third");
    }
    // The next load sees the folder as it is now, and so does a look-up outside any load.
    EXPECT_TRUE(ResourceLoader::resourceExists("second.jpg"));
    const ResourceLoader::LoadScope next;
    // A new load reads data/ again, so Second.jpg is now among its case-only matches.
    EXPECT_EQ(readAll("second.jpg"), "second");
}

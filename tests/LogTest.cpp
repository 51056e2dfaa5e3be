/*
 * Tests for the engine's single shared log, its exception messages and its quoting helpers. A
 * message starts with a LogContext header built from a source path and a level, takes streamed
 * pieces, and ends with logEnd. LogCapture holds the text written and the error and warning counts
 * added while it lives. Every test reaches the same instance through Log::getInstance(), so each
 * one sets the threshold it relies on, and the LogFile fixture resets file output when it is done.
 * On another thread, a LogDeferral scope collects lines into DeferredLogLines, and they are
 * written and counted only when replay() runs.
 */
#include "Log.h"
#include "StringUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Exception.h"
#include "JPEGLoader.h"
#include "Mesh.h"
#include "ResourceLoader.h"
#include "Surface.h"
#include "Texture.h"
#include "TestSupport.h"

// Registers this file's source with the log, so that listSources() holds "logtest", which
// RegisteredSourcesAreListedOnceInOrder checks.
static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

// Only backslashes separate folders, and the extension is stripped only from the part after the
// last one. So "keyframer/TCBInterpolator.inl" keeps its forward slash, "../Action" keeps its
// leading dots, and the dot in "folder.d" is not taken as an extension.
TEST(SourceBaseName, SplitsAtBackslashesOnly)
{
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\kelvo\\src\\Keyframer\\Keyframer.cpp", "Keyframer"},
        {"C:\\kelvo\\inc\\keyframer/TCBInterpolator.inl", "keyframer/TCBInterpolator"},
        {"C:\\kelvo\\src\\text\\../Action.inl", "../Action"},
        {"plain", "plain"},
        {"folder.d\\name", "name"},
        {"Environment.cpp", "Environment"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sourceBaseName(c.path), c.name) << c.path;
}

// The source is the base name in lower case, so "Keyframer.cpp" gives "keyframer".
TEST(LogContext, LowerCasesTheBaseNameAndNamesTheLevel)
{
    EXPECT_EQ(LogContext("C:\\src\\Keyframer\\Keyframer.cpp", LogLevel::error).getSource(), "keyframer");
    const char* names[] = {"error", "warning", "info", "debug", "debug_fdraw", "unknown"};
    // Level values 0 to 4 name error, warning, info, debug and debug_fdraw, and value 5 gets
    // "unknown", as LogLevel::none does.
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(LogContext("x.cpp", static_cast<LogLevel>(level)).getLevelName(), names[level]);
    EXPECT_EQ(LogContext("x.cpp", LogLevel::none).getLevelName(), "unknown");
}

// The header is "[level] source::", and the pieces follow with nothing added between them: int,
// long, double and std::string pieces all print as they read, 0.5 as "0.5". logEnd adds the line
// break.
TEST(Log, WritesHeaderPiecesAndLineBreak)
{
    LogCapture log;
    // The log is shared, so the threshold another test left behind must not decide whether this
    // line is written.
    Log::getInstance()->setLevel(LogLevel::info);
    *Log::getInstance() << LogContext("Environment.cpp", LogLevel::info) << "initialize() - " << 42 << " " << 7L << " " << 0.5
                        << " " << std::string("s") << logEnd;
    EXPECT_EQ(log.text(), "[info] environment::initialize() - 42 7 0.5 s\n");
}

TEST(Log, LineHeaderOfAnEngineFileNamesItsBaseName)
{
    LogCapture log;
    *Log::getInstance() << LogContext(LOG_SOURCE, LogLevel::info) << "x" << logEnd;
    EXPECT_EQ(log.text(), "[info] logtest::x\n");
}

// A line is written only when its level is at most the threshold: for example, level 7 at
// threshold 7 is written, but level 7 at threshold 6 is not. Errors (level 0) and warnings (level
// 1) are counted whether or not they are written.
TEST(Log, FilteredMessagesWriteNothingButAreCounted)
{
    struct Case {
        int threshold;
        int level;
        bool written;
        int errors;
        int warnings;
    } cases[] = {
        {2, 3, false, 0, 0}, {0, 1, false, 0, 1}, {0, 0, true, 1, 0}, {2, 1, true, 0, 1},
        {4, 4, true, 0, 0},  {6, 7, false, 0, 0}, {7, 7, true, 0, 0},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Set anew in each case, because the log keeps the threshold between cases.
        Log::getInstance()->setLevel(static_cast<LogLevel>(c.threshold));
        *Log::getInstance() << LogContext("a.cpp", static_cast<LogLevel>(c.level)) << "m" << logEnd;
        EXPECT_EQ(!log.text().empty(), c.written) << c.threshold << "/" << c.level;
        EXPECT_EQ(log.errors(), c.errors);
        EXPECT_EQ(log.warnings(), c.warnings);
    }
}

namespace {
// Counts the calls of madePiece; each case resets it before its message.
int piecesMade = 0;

// A piece of a message that counts how often it was made.
std::string madePiece(const std::string& text)
{
    ++piecesMade;
    return text;
}
}

// Through KELVO_LOG, a message that is filtered out never evaluates its pieces, yet its error or
// warning is still counted. With threshold -1, even an error is filtered but counted. A written
// line reads "m 1", because the operands of << run left to right, so piecesMade is read after
// madePiece has raised it.
TEST(Log, AMessageBelowTheThresholdMakesNoneOfItsPiecesYetCountsErrorsAndWarnings)
{
    struct Case {
        int threshold;
        int level;
        bool written;
        int errors;
        int warnings;
    } cases[] = {
        {2, 3, false, 0, 0}, {2, 4, false, 0, 0}, {0, 1, false, 0, 1}, {-1, 0, false, 1, 0},
        {0, 0, true, 1, 0},  {2, 1, true, 0, 1},  {4, 4, true, 0, 0},  {6, 7, false, 0, 0},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Log::getInstance()->setLevel(static_cast<LogLevel>(c.threshold));
        piecesMade = 0;
        KELVO_LOG(static_cast<LogLevel>(c.level)) << madePiece("m") << " " << piecesMade << logEnd;
        // Only the level name is taken from this LogContext; its "x" source does not reach the
        // expected text.
        const std::string expected = c.written ? "[" + LogContext("x", static_cast<LogLevel>(c.level)).getLevelName() + "] logtest::m 1\n" : "";
        EXPECT_EQ(log.text(), expected) << c.threshold << "/" << c.level;
        EXPECT_EQ(piecesMade, c.written ? 1 : 0) << c.threshold << "/" << c.level;
        EXPECT_EQ(log.errors(), c.errors) << c.threshold << "/" << c.level;
        EXPECT_EQ(log.warnings(), c.warnings) << c.threshold << "/" << c.level;
    }
}

// KELVO_LOG must expand to a single statement so the else stays with `if (first)`. The debug line
// is filtered at threshold info, and the info line appears exactly once.
TEST(Log, AMessageStatementKeepsTheElseOfTheIfAroundIt)
{
    LogCapture log;
    Log::getInstance()->setLevel(LogLevel::info);
    for (bool first : {true, false}) {
        if (first)
            KELVO_LOG(LogLevel::debug) << "hidden" << logEnd;
        else
            KELVO_LOG(LogLevel::info) << "shown" << logEnd;
    }
    EXPECT_EQ(log.text(), "[info] logtest::shown\n");
}

TEST(Log, UnknownLevelHeader)
{
    LogCapture log;
    // Level 7 is written at threshold 7 and names itself "unknown" in the header.
    Log::getInstance()->setLevel(static_cast<LogLevel>(7));
    *Log::getInstance() << LogContext("a.cpp", static_cast<LogLevel>(7)) << "m" << logEnd;
    EXPECT_EQ(log.text(), "[unknown] a::m\n");
}

TEST(Log, InfoReportsTotalsAsDifferences)
{
    LogCapture log;
    Log::getInstance()->setLevel(LogLevel::info);
    // The counts are read first, because getInfo() reports totals since the process began and
    // earlier tests have added to them; the capture counts only what happened during its own life.
    int errors = Log::getErrorCount();
    int warnings = Log::getWarningCount();
    *Log::getInstance() << LogContext("a.cpp", LogLevel::error) << "e" << logEnd;
    *Log::getInstance() << LogContext("a.cpp", LogLevel::warning) << "w" << logEnd;
    *Log::getInstance() << LogContext("a.cpp", LogLevel::warning) << "w" << logEnd;
    EXPECT_EQ(Log::getInstance()->getInfo(), "Log::getInfo() - Total of " + std::to_string(errors + 1) +
                                                  " errors and " + std::to_string(warnings + 2) + " warnings.");
    EXPECT_EQ(log.errors(), 1);
    EXPECT_EQ(log.warnings(), 2);
}

// "C:\\x\\Zeta.cpp" and "zeta.h" both reduce to "zeta", so the second registration adds nothing.
// The list is joined by ", ", the newest source comes last, and an empty entry would show up as ",
// , ".
TEST(Log, RegisteredSourcesAreListedOnceInOrder)
{
    Log::getInstance()->registerSource("C:\\x\\Zeta.cpp");
    Log::getInstance()->registerSource("zeta.h");
    std::string list = Log::getInstance()->listSources();
    EXPECT_NE(list.find("logtest"), std::string::npos);
    EXPECT_EQ(list.find("zeta"), list.rfind("zeta"));
    EXPECT_EQ(list.substr(list.size() - 4), "zeta");
    EXPECT_EQ(list.find(", , "), std::string::npos);
}

// Tests of the kelvo.log file, read and written through the helpers of TempDirTest.
class LogFile : public TempDirTest {
protected:
    void TearDown() override
    {
        // Leave the shared log as the other tests expect it: file output on, file closed.
        Log::getInstance()->setFileOutput(false);
        // Switching file output on opens the file again, as
        // SwitchingFileOutputBackOnTruncatesAgain shows, and the final off closes whatever the
        // test left open.
        Log::getInstance()->setFileOutput(true);
        Log::getInstance()->setFileOutput(false);
        TempDirTest::TearDown();
    }
};

TEST_F(LogFile, InitializeOpensAndTruncatesAndEveryLineIsFlushed)
{
    // This old content must be gone after initialize(), which shows that the file is truncated
    // when it is opened.
    writeFile("kelvo.log", "old contents\n");
    LogCapture log;
    Log::getInstance()->setFileOutput(true);
    Log::getInstance()->initialize();
    *Log::getInstance() << LogContext("a.cpp", LogLevel::info) << "hello" << logEnd;
    Log::getInstance()->initialize();  // a second call reports again without reopening
    *Log::getInstance() << LogContext("a.cpp", LogLevel::debug) << "filtered" << logEnd;
    // The file is read while the log still holds it open, so every line must already be flushed.
    // The second status line follows "hello" instead of replacing it, and the debug line, which is
    // filtered out, never reaches the file.
    EXPECT_EQ(readFile("kelvo.log"), "Log::initialize() - Log file \"kelvo.log\" opened.\n"
                                     "[info] a::hello\n"
                                     "Log::initialize() - Log file \"kelvo.log\" opened.\n");
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(LogFile, NoFileOutputCreatesNoFileAndWritesNoStatusLine)
{
    // With file output off, initialize() neither creates kelvo.log nor writes the "opened" status
    // line, while messages still reach the capture.
    Log::getInstance()->setFileOutput(false);
    LogCapture log;
    Log::getInstance()->initialize();
    *Log::getInstance() << LogContext("a.cpp", LogLevel::info) << "x" << logEnd;
    EXPECT_FALSE(fileExists("kelvo.log"));
    EXPECT_EQ(log.text(), "[info] a::x\n");
}

TEST_F(LogFile, SwitchingFileOutputBackOnTruncatesAgain)
{
    Log::getInstance()->setFileOutput(false);
    Log::getInstance()->setFileOutput(true);
    *Log::getInstance() << LogContext("a.cpp", LogLevel::info) << "first" << logEnd;
    Log::getInstance()->setFileOutput(false);
    *Log::getInstance() << LogContext("a.cpp", LogLevel::info) << "not in the file" << logEnd;
    Log::getInstance()->setFileOutput(true);
    // Switching file output back on truncated the file and wrote a new status line, so neither
    // "first" nor the line written while output was off remains.
    EXPECT_EQ(readFile("kelvo.log"), "Log::initialize() - Log file \"kelvo.log\" opened.\n");
}

TEST(ExceptionBase, MessageNamesTheClassChain)
{
    InvalidParameterValueException e("x");
    // A message reads "KelvoEngineException::" followed by "::", the class name, "::" and the
    // text.
    EXPECT_EQ(e.getMessage(), "KelvoEngineException::::InvalidParameterValueException::x");
    EXPECT_STREQ(e.what(), "KelvoEngineException::::InvalidParameterValueException::x");
    Exception base;
    // A plain Exception with the source "Outer" puts that source after its own prefix, and
    // appendMessage adds the inner message after "::".
    base.addSource("Outer");
    base.appendMessage(e.getMessage());
    EXPECT_EQ(base.getMessage(), "KelvoEngineException::::Outer::KelvoEngineException::::InvalidParameterValueException::x");
}

// A failure passed on as a value or logged is formatted as its exception would carry it: the text
// of the log lines and of the failures made from it stays that of the class chain.
TEST(ExceptionBase, AFormattedFailureReadsAsItsExceptionWould)
{
    const std::string text = "load() - \"a.jpg\" is broken.";
    struct Case {
        const char* className;
        std::string thrown;  // the message of that exception made for text
    } cases[] = {
        {"InvalidParameterValueException", InvalidParameterValueException(text).getMessage()},
        {"ResourceLoaderException", ResourceLoaderException(text).getMessage()},
        {"JPEGLoaderException", JPEGLoaderException(text).getMessage()},
        {"TextureException", TextureException(text).getMessage()},
        {"SurfaceException", SurfaceException(text).getMessage()},
        {"MeshException", MeshException(text).getMessage()},
    };
    // For each exception class, formatExceptionMessage must return exactly the text a thrown
    // exception of that class would carry.
    for (const Case& c : cases)
        EXPECT_EQ(formatExceptionMessage(c.className, text), c.thrown) << c.className;
    EXPECT_EQ(formatExceptionMessage("MeshException", text), "KelvoEngineException::::MeshException::" + text);
}

TEST(ExceptionBase, CaughtAsStandardException)
{
    try {
        // The engine's exceptions derive from std::exception, and what() returns the same text as
        // getMessage().
        throw InvalidParameterValueException("y");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "KelvoEngineException::::InvalidParameterValueException::y");
    }
}

TEST(Quoting, ShortValuesAreQuotedWholeAndLongOnesByTheirBeginningAndLength)
{
    // 200 characters is the longest value shown whole; longer values keep their first 200
    // characters, followed by "..." and the full length.
    const std::string limit(200, 'a');
    struct Case {
        std::string value;
        std::string quoted;
        std::string clipped;
    } cases[] = {
        {"", "\"\"", ""},
        {"scene.load", "\"scene.load\"", "scene.load"},
        {limit, "\"" + limit + "\"", limit},
        {limit + "b", "\"" + limit + "...\" (201 characters)", limit + "... (201 characters)"},
        {limit + std::string(52428600, 'b'), "\"" + limit + "...\" (52428800 characters)",
         limit + "... (52428800 characters)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quoted(c.value), c.quoted) << c.value.size();
        EXPECT_EQ(clipped(c.value), c.clipped) << c.value.size();
    }
}

TEST(Quoting, ControlBytesAreWrittenAsEscapesAndTheLengthCountsTheValuesOwnBytes)
{
    // 199 'a' bytes plus the ESC byte fill exactly 200 bytes of the value, so "bc" is cut, and the
    // length, 202, counts raw bytes.
    const std::string limit(199, 'a');
    struct Case {
        std::string value;
        std::string quoted;
        std::string clipped;
    } cases[] = {
        {"\x1B]0;title\x07\x1B[31m0.jpg", "\"\\x1B]0;title\\x07\\x1B[31m0.jpg\"",
         "\\x1B]0;title\\x07\\x1B[31m0.jpg"},
        {std::string("a\0b", 3), "\"a\\x00b\"", "a\\x00b"},
        {"line\nbreak\ttab\r\x7F\x1F ~", "\"line\\x0Abreak\\x09tab\\x0D\\x7F\\x1F ~\"",
         "line\\x0Abreak\\x09tab\\x0D\\x7F\\x1F ~"},
        // Bytes of ISO-8859-1 and UTF-8 text stay.
        {"Gr\xfcn \xc3\xa4 \x80\xff", "\"Gr\xfcn \xc3\xa4 \x80\xff\"", "Gr\xfcn \xc3\xa4 \x80\xff"},
        // Clipped after 200 bytes of the value, not of its escapes.
        {limit + "\x1B" + "bc", "\"" + limit + "\\x1B...\" (202 characters)", limit + "\\x1B... (202 characters)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quoted(c.value), c.quoted) << c.quoted;
        EXPECT_EQ(clipped(c.value), c.clipped) << c.clipped;
    }
}

// Text that reaches the log without quoted (a library's message, an exception's text) has its
// control bytes escaped too; line breaks and tabs keep the layout.
TEST(LogPieces, ControlBytesInTextPiecesAreEscapedAndLineBreaksKept)
{
    LogCapture log;
    Log::getInstance()->setLevel(LogLevel::info);
    // Pieces streamed into a line are escaped like quoted values, including the NUL inside the
    // four-byte std::string, but '\n' and '\t' pass through unchanged.
    KELVO_LOG(LogLevel::warning) << "a\x1B[2Jb" << std::string("\x07" "c\0d", 4) << " e\n\tf" << logEnd;
    EXPECT_EQ(log.text(), "[warning] logtest::a\\x1B[2Jb\\x07c\\x00d e\n\tf\n");
}

TEST(LogDeferral, AnotherThreadsLinesComeOutAtTheirReplayInOrderAndAreCountedThen)
{
    LogCapture log;
    Log::getInstance()->setLevel(LogLevel::info);
    DeferredLogLines lines;
    std::thread worker([&lines] {
        // While this scope lives on the worker thread, its KELVO_LOG lines go into lines instead
        // of the log.
        LogDeferral deferral(lines);
        KELVO_LOG(LogLevel::warning) << "first " << 3 << " " << 7L << " " << 0.25 << logEnd;
        KELVO_LOG(LogLevel::debug) << "below the threshold" << logEnd;
        KELVO_LOG(LogLevel::error) << std::string("second") << logEnd;
    });
    worker.join();
    // Before replay, nothing has been written and nothing counted.
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(log.errors() + log.warnings(), 0);

    KELVO_LOG(LogLevel::info) << "written at once" << logEnd;
    // replay() writes on the calling thread, after the line written directly, keeps the order the
    // lines were kept in, counts them only now, and leaves lines empty. The debug line does not
    // appear, because it is below the info threshold.
    lines.replay();
    EXPECT_EQ(log.text(), "[info] logtest::written at once\n[warning] logtest::first 3 7 0.25\n"
                          "[error] logtest::second\n");
    EXPECT_EQ(log.errors(), 1);
    EXPECT_EQ(log.warnings(), 1);
    EXPECT_TRUE(lines.empty());

    // The threshold at the replay decides: a kept warning below it is counted, not written.
    std::thread quiet([&lines] {
        LogDeferral deferral(lines);
        KELVO_LOG(LogLevel::warning) << "filtered" << logEnd;
    });
    quiet.join();
    // The kept warning meets the error threshold set now, not the threshold at the time it was
    // logged.
    Log::getInstance()->setLevel(LogLevel::error);
    lines.replay();
    EXPECT_EQ(log.text().find("filtered"), std::string::npos);
    EXPECT_EQ(log.warnings(), 2);
}

TEST(LogDeferral, ScopesNestAndTheThreadWritesAgainAfterThem)
{
    LogCapture log;
    Log::getInstance()->setLevel(LogLevel::info);
    DeferredLogLines outer;
    {
        LogDeferral keepOuter(outer);
        DeferredLogLines inner;
        {
            // The inner scope overrides the outer one while it lives, so "inner" goes into inner.
            LogDeferral keepInner(inner);
            KELVO_LOG(LogLevel::info) << "inner" << logEnd;
        }
        KELVO_LOG(LogLevel::info) << "outer" << logEnd;
        // The outer deferral is still active here, so the replayed line goes into outer after
        // "outer".
        inner.replay();  // into the outer scope, after its own line
    }
    // Both scopes have ended, so this line is written at once, ahead of everything deferred.
    KELVO_LOG(LogLevel::info) << "written" << logEnd;
    outer.replay();
    EXPECT_EQ(log.text(), "[info] logtest::written\n[info] logtest::outer\n[info] logtest::inner\n");
}

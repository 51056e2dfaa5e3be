/*
 * Sends log lines to standard output, to a log file and to an optional capture stream. Each line
 * starts with a LogContext that sets its level and source, continues with pieces, and ends with
 * logEnd. Pieces are only written while the line's level passes the threshold, but warnings and
 * errors are counted even when they are filtered out. While a LogDeferral is alive on a thread,
 * that thread's lines are kept in a DeferredLogLines instead, and replay later sends them through
 * the normal path.
 */
#include "Log.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>
#include <type_traits>

#include "StringUtil.h"

// Created on the first getInstance call; the counters are shared by every instance.
Log* Log::instance = nullptr;
int Log::errorCount = 0;
int Log::warningCount = 0;

const LogEnd logEnd = {};

namespace {
const char* const LOG_FILE_NAME = "kelvo.log";

// The lines the calling thread keeps back (LogDeferral), or null when it writes to the log.
thread_local DeferredLogLines* deferring = nullptr;
}

void DeferredLogLines::replay()
{
    // The lines are taken out before the replay, so any line added to these same lines during the
    // replay goes into the emptied vector and not into the one being walked.
    std::vector<Line> pending;
    pending.swap(lines);
    for (const Line& line : pending)
        KELVO_LOG_AS(line.source, line.level) << line.text << logEnd;
}

// The outer deferral is saved, so nested deferrals restore it as they end.
LogDeferral::LogDeferral(DeferredLogLines& lines) : previous(deferring)
{
    deferring = &lines;
}

LogDeferral::~LogDeferral()
{
    deferring = previous;
}

// For example, with "a.b\\c" the dot at 1 lies before the name at 4, so d becomes the length and
// the result is "c".
std::string sourceBaseName(const std::string& path)
{
    std::string::size_type d = path.rfind('.');
    if (d == std::string::npos)
        d = path.size();
    std::string::size_type slash = path.rfind('\\');
    std::string::size_type s = (slash == std::string::npos) ? 0 : slash + 1;
    if (d < s)
        d = path.size();
    return path.substr(s, d - s);
}

namespace {
std::string lowerCased(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}
}

LogContext::LogContext(const std::string& sourcePath, LogLevel level)
    : source(lowerCased(sourceBaseName(sourcePath))), level(level)
{
}

std::string LogContext::getSource() const
{
    return source;
}

std::string LogContext::getLevelName() const
{
    switch (level) {
    case LogLevel::error: return "error";
    case LogLevel::warning: return "warning";
    case LogLevel::info: return "info";
    case LogLevel::debug: return "debug";
    case LogLevel::frame: return "debug_fdraw";
    default: return "unknown";
    }
}

// The counters are reset here, so an instance made after deleteInstance counts from zero.
Log::Log() : threshold(LogLevel::info), currentLevel(LogLevel::info), fileOutput(true), capture(nullptr)
{
    errorCount = 0;
    warningCount = 0;
}

Log::~Log()
{
    if (fileOutput && file.is_open())
        file.close();
}

Log* Log::getInstance()
{
    if (!instance)
        instance = new Log();
    return instance;
}

void Log::deleteInstance()
{
    delete instance;
    instance = nullptr;
}

// Standard output and the capture stream always get the piece; the file only gets it when toFile
// is set.
template <typename T> void Log::writeUnfiltered(const T& piece, bool toFile)
{
    if (toFile && fileOutput && file.is_open())
        file << piece;
    std::cout << piece;
    if (capture)
        *capture << piece;
}

template <typename T> void Log::writePiece(const T& piece)
{
    // While deferring, each piece is added to the text of the last deferred line; a piece that
    // comes before any line has started is dropped.
    if (deferring) {
        if (deferring->lines.empty())
            return;
        std::string& text = deferring->lines.back().text;
        if constexpr (std::is_arithmetic_v<T>) {
            // Formatted as the standard output stream formats it.
            std::ostringstream number;
            number << piece;
            text += number.str();
        } else {
            text += piece;
        }
        return;
    }
    if (isLoggable())
        writeUnfiltered(piece, true);
}

void Log::flush()
{
    if (fileOutput && file.is_open())
        file.flush();
    std::cout.flush();
}

void Log::initialize()
{
    if (!fileOutput)
        return;
    int openError = 0;
    if (!file.is_open()) {
        // errno is cleared first, so that an old value is not reported as the reason for this
        // open.
        errno = 0;
        file.open(LOG_FILE_NAME, std::ios::out | std::ios::trunc);
        openError = errno;
    }
    if (file.is_open())
        writeUnfiltered("Log::initialize() - Log file \"kelvo.log\" opened.\n", true);
    else
        writeUnfiltered(std::string("Log::initialize() - Error: Failed to initialize log file \"kelvo.log\". Reason: ") +
                            (openError != 0 ? std::strerror(openError) : "unknown") + ".\n",
                        false);
    flush();
}

void Log::setLevel(LogLevel level)
{
    threshold = level;
}

LogLevel Log::getLevel() const
{
    return threshold;
}

void Log::setFileOutput(bool on)
{
    // Returning when nothing changes means that switching output on twice does not reopen the
    // file, which would truncate it.
    if (on == fileOutput)
        return;
    if (on) {
        fileOutput = true;
        initialize();
    } else {
        if (file.is_open())
            file.close();
        // Clears the stream's error state, so a later open starts fresh.
        file.clear();
        fileOutput = false;
    }
}

std::string Log::getInfo() const
{
    return "Log::getInfo() - Total of " + toString(errorCount) + " errors and " + toString(warningCount) +
           " warnings.";
}

void Log::registerSource(const std::string& sourcePath)
{
    std::string name = lowerCased(sourceBaseName(sourcePath));
    sources[name] = name;
}

std::string Log::listSources() const
{
    std::string list;
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        if (it != sources.begin())
            list += ", ";
        list += it->first;
    }
    return list;
}

bool Log::isLoggable() const
{
    // With the default threshold info, error, warning and info lines pass, while debug and frame
    // lines are dropped.
    return currentLevel <= threshold;
}

bool Log::admits(LogLevel level)
{
    // Kept back whenever its replay could write or count it; the replay decides.
    if (deferring)
        return level <= threshold || level == LogLevel::warning || level == LogLevel::error;
    currentLevel = level;
    if (isLoggable())
        return true;
    // A filtered warning or error is counted here; when the line passes, operator<< for LogContext
    // counts it instead.
    if (level == LogLevel::warning)
        ++warningCount;
    else if (level == LogLevel::error)
        ++errorCount;
    return false;
}

Log& Log::operator<<(const LogContext& context)
{
    if (deferring) {
        // Starts a deferred line with empty text; the pieces that follow are appended to it.
        deferring->lines.push_back({context.getLevel(), context.getSource(), std::string()});
        return *this;
    }
    currentLevel = context.getLevel();
    if (isLoggable()) {
        writeUnfiltered("[", true);
        writeUnfiltered(context.getLevelName(), true);
        writeUnfiltered("] ", true);
        writeUnfiltered(context.getSource(), true);
        writeUnfiltered("::", true);
    }
    // Counted whether or not the line is written.
    if (currentLevel == LogLevel::warning)
        ++warningCount;
    else if (currentLevel == LogLevel::error)
        ++errorCount;
    return *this;
}

// Text that did not pass through quoted (a library's message, an exception's text) could still
// carry a control byte from a file: it is escaped here, line breaks and tabs kept.
Log& Log::operator<<(const char* text)
{
    for (const char* c = text; *c; ++c) {
        // One control byte is enough to send the whole text through the string overload, which
        // escapes it.
        if (isControlByte(*c, true))
            return *this << std::string(text);
    }
    writePiece(text);
    return *this;
}

Log& Log::operator<<(const std::string& text)
{
    if (hasControlBytes(text, true))
        writePiece(escapeControlBytes(text, true));
    else
        writePiece(text);
    return *this;
}

Log& Log::operator<<(int value)
{
    writePiece(value);
    return *this;
}

Log& Log::operator<<(long value)
{
    writePiece(value);
    return *this;
}

Log& Log::operator<<(double value)
{
    writePiece(value);
    return *this;
}

Log& Log::operator<<(const LogEnd&)
{
    // A deferred line needs no ending, because each context starts a new one.
    if (deferring)
        return *this;
    if (isLoggable()) {
        writeUnfiltered("\n", true);
        // Every line reaches the file as it ends, so the file is complete on every way out.
        flush();
    }
    return *this;
}

int Log::getErrorCount()
{
    return errorCount;
}

int Log::getWarningCount()
{
    return warningCount;
}

void Log::setCaptureStream(std::ostream* stream)
{
    capture = stream;
}

LogSourceRegistration::LogSourceRegistration(const std::string& sourcePath)
{
    Log::getInstance()->registerSource(sourcePath);
}

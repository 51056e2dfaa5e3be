/*
 * Builds exception messages by appending: the root source name first, then each class's name
 * through addSource, and finally the text. formatExceptionMessage produces the same text that a
 * class adding one source name and then its text would carry.
 */
#include "Exception.h"

namespace {
// Every message starts with the root of the chain; each class adds its name and this separator.
const char* const ROOT_SOURCE = "KelvoEngineException::";
const char* const SOURCE_SEPARATOR = "::";
}

Exception::Exception()
{
    addSource(ROOT_SOURCE);
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept
{
    // The pointer refers to the member string and stays valid only while the exception lives.
    return message.c_str();
}

std::string Exception::getMessage() const
{
    return message;
}

void Exception::addSource(const std::string& name)
{
    message += name;
    message += SOURCE_SEPARATOR;
}

void Exception::appendMessage(const std::string& text)
{
    message += text;
}

InvalidParameterValueException::InvalidParameterValueException(const std::string& message)
{
    addSource("InvalidParameterValueException");
    appendMessage(message);
}

InvalidParameterValueException::~InvalidParameterValueException() = default;

std::string formatExceptionMessage(const std::string& className, const std::string& text)
{
    return ROOT_SOURCE + std::string(SOURCE_SEPARATOR) + className + SOURCE_SEPARATOR + text;
}

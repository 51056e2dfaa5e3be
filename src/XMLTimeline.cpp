#include "XMLTimeline.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLException.hpp>

#include "DOMTreeErrorReporter.h"
#include "Log.h"
#include "StringUtil.h"
#include "TranscodedString.h"
#include "XMLFileParser.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

namespace {
// Names in the engine are ISO-8859-1, one byte a character, the inverse of TranscodedString.
std::u16string parserString(const std::string& text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (char c : text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    return wide;
}

bool hasName(const xercesc::DOMNode* node, const std::string& name)
{
    return xercesc::XMLString::equals(node->getNodeName(), parserString(name).c_str());
}

// What strtod or strtol reads from the start of a number text of the timeline.
enum class NumberText {
    missing,   // no number after the leading blanks ("", "one")
    whole,     // a number, blanks around it allowed
    trailing,  // a number with other text after it ("2s"), which is ignored
};

// Whether the number text from begin to end has a digit other than 0 before its exponent: "1e-400"
// has, "0.0e5" and "-0" have not. Hexadecimal numbers ("0x1p-2000") count their hexadecimal digits.
bool writtenNonZero(const char* begin, const char* end)
{
    while (begin < end && (std::isspace(static_cast<unsigned char>(*begin)) || *begin == '+' || *begin == '-'))
        ++begin;
    const bool hexadecimal = end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X');
    if (hexadecimal)
        begin += 2;
    for (; begin < end; ++begin) {
        const char c = *begin;
        if (hexadecimal ? (c == 'p' || c == 'P') : (c == 'e' || c == 'E'))
            return false;
        const bool digit = hexadecimal ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                       : std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (digit && c != '0')
            return true;
    }
    return false;
}

NumberText readNumber(const std::string& text, bool integer, double& value, bool* nonZero = nullptr)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    value = integer ? static_cast<double>(std::strtol(begin, &end, 10)) : std::strtod(begin, &end);
    if (nonZero)
        *nonZero = writtenNonZero(begin, end);
    if (end == begin)
        return NumberText::missing;
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    return *end == '\0' ? NumberText::whole : NumberText::trailing;
}

// A number written with a digit other than 0 that reads as 0 where it is used (times are compared
// with the clock, a float, and float parameters are floats): "1e-400", "4.9e-324", "0." and 400
// zeros and a 1. Refused as a number too large is, since 0 is not what its writer meant.
bool vanishes(double value, bool writtenNonZero)
{
    return writtenNonZero && static_cast<float>(value) == 0.0f;
}

std::string attributeText(xercesc::DOMNode* attribute)
{
    return TranscodedString(attribute->getNodeValue()).c_str();
}

// The value of a required attribute of an "action" element; its absence names the file.
std::string requiredAttribute(const std::string& attribute, xercesc::DOMNode* action, const std::string& actionName,
                              const std::string& path)
{
    xercesc::DOMNode* node = getAttributeNode(attribute, action);
    if (!node) {
        std::string which = actionName.empty() ? std::string("an action") : "action " + quoted(actionName);
        throw XMLParserException("load() - Error! Attribute " + quoted(attribute) + " of " + which + " is missing in " +
                                 quoted(path) + ".");
    }
    return attributeText(node);
}

// A float or integer parameter must begin with a number: one that does not would be sent as 0.
// Text after the number is ignored when the action runs, with a warning here.
void checkNumberParameter(const TimedAction& action, const std::string& type, const std::string& timeText,
                          const std::string& path)
{
    const std::string& text = action.getParameter();
    const bool integer = action.getKind() == ActionKindInteger;
    double value = 0.0;
    bool nonZero = false;
    const NumberText reading = readNumber(text, integer, value, &nonZero);
    const std::string which = "The " + type + " parameter " + quoted(text) + " of action " +
                              quoted(action.getAction()) + " timed at " + quoted(timeText);
    if (reading == NumberText::missing)
        throw XMLParserException("load() - Error! " + which + " in " + quoted(path) + " is not a number.");
    // "nan", "inf" and values beyond a float are refused as such times are.
    if (!integer && !std::isfinite(action.getFloatParameter()))
        throw XMLParserException("load() - Error! " + which + " in " + quoted(path) + " is not a finite number.");
    if (!integer && vanishes(value, nonZero))
        throw XMLParserException("load() - Error! " + which + " in " + quoted(path) +
                                 " is too close to 0 for a float: it would be sent as 0.");
    if (reading == NumberText::trailing)
        KELVO_LOG(LogLevel::warning) << "load() - " << which
                                     << " has text after its number, which is ignored: it is sent as "
                                     << (integer ? toString(action.getIntParameter())
                                                 : toString(static_cast<double>(action.getFloatParameter())))
                                     << "." << logEnd;
}
}

XMLTimeline::XMLTimeline()
{
    try {
        XMLFileParser::initializeXerces();
    } catch (const xercesc::XMLException& e) {
        std::string message =
            std::string("XMLTimeline() - Error during Xerces-c Initialization. ") + TranscodedString(e.getMessage()).c_str();
        KELVO_LOG(LogLevel::error) << message << logEnd;
        throw XMLParserException(message);
    }
}

void XMLTimeline::load(const std::string& file)
{
    KELVO_LOG(LogLevel::info) << "load() - Loading Timeline from " << quoted(file) << ".."
                 << logEnd;
    setName(file);

    std::string path;
    const std::unique_ptr<XMLFileParser> parser = XMLFileParser::loadResource(file, path, LOG_SOURCE);

    xercesc::DOMNode* timelineElement = getChildElement("timeline", parser->getDocument());
    if (!timelineElement)
        throw XMLParserException("load() - Error! The root element of " + quoted(path) + " is not \"timeline\".");

    int count = 0;
    // The latest-timed action so far (the first of them when several share its time) and its time.
    std::string latestName;
    double latestTime = 0.0;
    for (xercesc::DOMNode* node = timelineElement->getFirstChild(); node; node = node->getNextSibling()) {
        if (node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE || !hasName(node, "action"))
            continue;
        std::string name = requiredAttribute("name", node, "", path);
        std::string type = requiredAttribute("type", node, name, path);
        const std::string timeText = requiredAttribute("time", node, name, path);
        // A mistyped time read as 0 would fire its action (an "exit" too) at once.
        double seconds = 0.0;
        bool timeNonZero = false;
        const NumberText timeReading = readNumber(timeText, false, seconds, &timeNonZero);
        if (timeReading == NumberText::missing)
            throw XMLParserException("load() - Error! The time " + quoted(timeText) + " of action " + quoted(name) +
                                     " in " + quoted(path) + " is not a number of seconds.");
        double time = getTimeOffset() + seconds;
        // A time that is no number of seconds ("nan", "inf", "1e999") is never reached, or always,
        // and would hold back every action after it for ever.
        if (!std::isfinite(time))
            throw XMLParserException("load() - Error! The time " + quoted(timeText) + " of action " + quoted(name) +
                                     " in " + quoted(path) + " is not a finite number of seconds.");
        if (vanishes(seconds, timeNonZero))
            throw XMLParserException("load() - Error! The time " + quoted(timeText) + " of action " + quoted(name) +
                                     " in " + quoted(path) + " is too close to 0 to be told from 0 seconds.");
        if (timeReading == NumberText::trailing)
            KELVO_LOG(LogLevel::warning) << "load() - The time " << quoted(timeText) << " of action " << quoted(name)
                                         << " has text after its number, which is ignored: it is read as "
                                         << toString(seconds) << " seconds." << logEnd;

        int kind = ActionKindNone;
        const char* kindWord = nullptr;
        if (type == "string") {
            kind = ActionKindString;
            kindWord = "String";
        } else if (type == "float") {
            kind = ActionKindFloat;
            kindWord = "Float";
        } else if (type == "integer") {
            kind = ActionKindInteger;
            kindWord = "Integer";
        } else if (type != "none") {
            // Still an action without a parameter, but a type word with a capital or a typo would
            // otherwise only show when a handler of the right kind is not found.
            KELVO_LOG(LogLevel::warning) << "load() - Action " << quoted(name) << " has the type " << quoted(type)
                                         << ", which is none of \"string\", \"float\", \"integer\" and "
                                            "\"none\": it is sent without a parameter." << logEnd;
        }
        std::string parameter;
        if (kind != ActionKindNone) {
            xercesc::DOMNode* param = getAttributeNode("param", node);
            if (!param)
                throw XMLParserException(std::string("load() - Error! ") + kindWord + " parameter for action " +
                                         quoted(name) + " is missing.");
            parameter = attributeText(param);
            if (kind != ActionKindString)
                checkNumberParameter(TimedAction(time, name, kind, parameter), type, timeText, path);
        }
        // The timeline is never sorted: an action listed after a later-timed one waits for it. All
        // times of 0 or less are one moment, before the first frame.
        if (count > 0 && time < latestTime && latestTime > 0.0)
            KELVO_LOG(LogLevel::warning) << "load() - Action " << quoted(name) << " timed at " << toString(time)
                                         << " seconds is listed after " << quoted(latestName) << " timed at "
                                         << toString(latestTime) << " seconds in " << quoted(path)
                                         << ": actions run in the order of the file, so it runs with that one, at "
                                         << toString(latestTime) << " seconds. List it before it to run it on time."
                                         << logEnd;
        addTimedAction(TimedAction(time, name, kind, parameter));
        if (count == 0 || time > latestTime) {
            latestTime = time;
            latestName = name;
        }
        ++count;
    }
    KELVO_LOG(LogLevel::info) << "load() - Loading completed. " << toString(count)
                 << " Actions loaded to the timeline." << logEnd;
}

xercesc::DOMNode* getChildElement(const std::string& name, xercesc::DOMNode* parent)
{
    if (!parent)
        return nullptr;
    for (xercesc::DOMNode* child = parent->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE && hasName(child, name))
            return child;
    }
    return nullptr;
}

xercesc::DOMNode* getAttributeNode(const std::string& name, xercesc::DOMNode* node)
{
    if (!node)
        return nullptr;
    xercesc::DOMNamedNodeMap* attributes = node->getAttributes();
    if (!attributes)
        return nullptr;
    return attributes->getNamedItem(parserString(name).c_str());
}

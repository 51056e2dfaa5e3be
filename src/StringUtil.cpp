/*
 * Turns numbers into text and makes strings fit for messages: control bytes become \xHH escapes,
 * and quoted or clipped values stop at QUOTED_LENGTH characters, with "..." and a note of the full
 * length when longer. isControlByte decides what is escaped, and keepLayout lets newlines and tabs
 * through.
 */
#include "StringUtil.h"

#include <cstdio>

std::string toString(int value)
{
    char buffer[16];
    // A 32-bit int takes at most 11 characters and the terminator.
    std::snprintf(buffer, sizeof buffer, "%i", value);
    return buffer;
}

std::string toString(double value)
{
    char buffer[32];
    // snprintf returns the length the text needs; 1e30 needs 31 digits and ".00", 34 characters,
    // more than the buffer, so it is formatted again.
    int length = std::snprintf(buffer, sizeof buffer, "%.2f", value);
    if (length >= 0 && static_cast<size_t>(length) < sizeof buffer)
        return buffer;
    // Magnitudes from 1e27 on need more room than the everyday buffer; format them whole.
    std::string text(static_cast<size_t>(length), '\0');
    // The extra byte is the terminator snprintf writes, in the slot std::string keeps past its
    // size.
    std::snprintf(&text[0], text.size() + 1, "%.2f", value);
    return text;
}

namespace {
std::string lengthNote(const std::string& value)
{
    return " (" + std::to_string(value.size()) + " characters)";
}

// The first length bytes of value, control bytes escaped.
std::string escapedPrefix(const std::string& value, std::size_t length, bool keepLayout)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const char c = value[i];
        if (!isControlByte(c, keepLayout)) {
            text += c;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(c);
        text += "\\x";
        // High nibble then low: byte 0x1B becomes \x1B.
        text += HEX[byte >> 4];
        text += HEX[byte & 0x0F];
    }
    return text;
}

// At most QUOTED_LENGTH characters of value, escaped, and the "..." of a longer one.
std::string shortened(const std::string& value)
{
    if (value.size() <= QUOTED_LENGTH)
        return escapedPrefix(value, value.size(), false);
    return escapedPrefix(value, QUOTED_LENGTH, false) + "...";
}
}

bool isControlByte(char c, bool keepLayout)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    if (keepLayout && (c == '\n' || c == '\t'))
        return false;
    // The unsigned view keeps bytes from 0x80 up, which are negative as signed char, out of the
    // control range.
    return byte < 0x20 || byte == 0x7F;
}

bool hasControlBytes(const std::string& text, bool keepLayout)
{
    for (char c : text)
        if (isControlByte(c, keepLayout))
            return true;
    return false;
}

std::string escapeControlBytes(const std::string& text, bool keepLayout)
{
    return escapedPrefix(text, text.size(), keepLayout);
}

std::string quoted(const std::string& value)
{
    if (value.size() <= QUOTED_LENGTH)
        return "\"" + shortened(value) + "\"";
    // The note counts the whole value, so a reader sees how much was cut.
    return "\"" + shortened(value) + "\"" + lengthNote(value);
}

std::string clipped(const std::string& value)
{
    if (value.size() <= QUOTED_LENGTH)
        return shortened(value);
    return shortened(value) + lengthNote(value);
}

#ifndef KELVO_STRINGUTIL_H
#define KELVO_STRINGUTIL_H

#include <cstddef>
#include <string>

// The text of "%i".
std::string toString(int value);
// The text of "%.2f", whole for any double.
std::string toString(double value);

// A value taken from a file (a parameter, an action name, a file name), for a log line or an
// exception message, so that a huge attribute costs a line no more than a short one: in double
// quotes, whole when it has at most QUOTED_LENGTH characters, else its first QUOTED_LENGTH
// characters and "..." and then how long the whole was: "abc..." (52428800 characters).
// Control bytes (below 0x20, and 0x7F) are written as escapes ("\x1B"), so that no byte of a data
// file reaches the terminal raw; the length counts the value's own bytes.
const std::size_t QUOTED_LENGTH = 200;
std::string quoted(const std::string& value);
// The same without the quotes, for the lines that show a value bare: abc... (52428800 characters).
std::string clipped(const std::string& value);

// Whether c is a control byte (below 0x20, or 0x7F); with keepLayout a line break or a tab is not.
bool isControlByte(char c, bool keepLayout);
// Whether text holds a control byte; with keepLayout a line break or a tab is not counted as one.
bool hasControlBytes(const std::string& text, bool keepLayout);
// text with each control byte written as "\x" and two upper-case hexadecimal digits; with
// keepLayout line breaks and tabs stay as they are.
std::string escapeControlBytes(const std::string& text, bool keepLayout);

#endif

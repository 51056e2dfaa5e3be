/*
 * Builds AIFF bytes big-endian. putBig writes the low bytes of a value, most significant first.
 * aiffRate encodes a rate as an 80-bit extended float. aiffFile writes FORM, COMM and SSND in the
 * order that the offsets in the header expect.
 */
#include "AiffWriter.h"

namespace {
void putBig(std::string& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}
}

std::string aiffRate(uint32_t frequency)
{
    std::string out(10, '\0');
    // Zero returns all ten bytes zero, because the shifting loop would never end.
    if (frequency == 0)
        return out;
    int exponent = 31;
    // Shifts until the top bit is set, lowering the exponent each time. For example, 22050 ends as
    // 0xAC440000 with exponent 14, which is biased to 0x400D.
    while (!(frequency & 0x80000000u)) {
        frequency <<= 1;
        --exponent;
    }
    const uint32_t biased = 0x3fff + static_cast<uint32_t>(exponent);
    out[0] = static_cast<char>(biased >> 8);
    out[1] = static_cast<char>(biased & 0xff);
    for (int i = 0; i < 4; ++i)
        out[2 + i] = static_cast<char>(frequency >> (24 - 8 * i) & 0xff);
    return out;
}

std::string aiffFile(int frequency, int channels, const std::vector<int16_t>& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t frames = static_cast<uint32_t>(samples.size() / static_cast<size_t>(channels));
    std::string out = "FORM";
    // The count is 4 bytes for "AIFF", 26 for the whole COMM chunk, and 16 for the SSND header,
    // offset and block size, plus the sample bytes.
    putBig(out, 4 + 26 + 16 + dataBytes, 4);
    out += "AIFFCOMM";
    putBig(out, 18, 4);
    putBig(out, static_cast<uint32_t>(channels), 2);
    putBig(out, frames, 4);
    putBig(out, 16, 2);
    out += aiffRate(static_cast<uint32_t>(frequency));
    out += "SSND";
    putBig(out, 8 + dataBytes, 4);
    putBig(out, 0, 4);  // offset
    putBig(out, 0, 4);  // block size
    for (int16_t sample : samples)
        putBig(out, static_cast<uint16_t>(sample), 2);
    return out;
}

/*
 * Writes Creative Voice files in memory: each has the same header, then one block of sound data,
 * then a zero terminator byte. vocFile uses the older block of 8-bit unsigned samples, and
 * vocFileOfRate uses the newer one that states rate, bits and channels.
 */
#include "VocWriter.h"

namespace {
void putLittle(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

std::string vocHeader()
{
    const uint16_t version = 0x010a;
    std::string out = "Creative Voice File\x1a";
    putLittle(out, 26, 2);  // header size
    putLittle(out, version, 2);
    // The check word follows from the version: ~0x010a + 0x1234, cut to 16 bits, is 0x1129.
    putLittle(out, static_cast<uint16_t>(~version + 0x1234), 2);
    return out;
}

void soundData(std::string& out, uint8_t divisor, const std::vector<uint8_t>& samples)
{
    out.push_back(1);  // sound data
    // The 3-byte block length counts the divisor and codec bytes as well as the samples.
    putLittle(out, static_cast<uint32_t>(samples.size() + 2), 3);
    out.push_back(static_cast<char>(divisor));
    out.push_back(0);  // 8-bit unsigned PCM
    out.append(samples.begin(), samples.end());
}
}

std::string vocFile(uint8_t divisor, const std::vector<uint8_t>& samples)
{
    std::string out = vocHeader();
    soundData(out, divisor, samples);
    out.push_back(0);  // terminator
    return out;
}

std::string vocFileOfRate(uint32_t rate, uint8_t bits, uint8_t channels, const std::vector<uint8_t>& samples)
{
    std::string out = vocHeader();
    out.push_back(9);  // sound data of the newer kind
    // Twelve bytes come before the samples: rate, bits, channels, a two-byte codec and four zero
    // bytes.
    putLittle(out, static_cast<uint32_t>(12 + samples.size()), 3);
    putLittle(out, rate, 4);
    out.push_back(static_cast<char>(bits));
    out.push_back(static_cast<char>(channels));
    putLittle(out, bits == 16 ? 4 : 0, 2);  // PCM
    putLittle(out, 0, 4);
    out.append(samples.begin(), samples.end());
    out.push_back(0);  // terminator
    return out;
}

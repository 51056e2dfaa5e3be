/*
 * Builds RIFF WAVE files in memory as byte strings: a RIFF header whose size counts everything
 * after its first eight bytes, then a format chunk, then a data chunk of interleaved samples.
 * Every multi-byte field goes through the little-endian helpers. squareWave supplies 16-bit test
 * samples that wavFile can wrap directly.
 */
#include "WavWriter.h"

namespace {
// Writes the low byte first, so 0x1234 becomes the bytes 0x34, 0x12.
void putU16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

void putU32(std::string& out, uint32_t value)
{
    putU16(out, static_cast<uint16_t>(value & 0xffff));
    putU16(out, static_cast<uint16_t>(value >> 16));
}
}

std::string wavFile(int frequency, int channels, const std::vector<int16_t>& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint16_t blockAlign = static_cast<uint16_t>(channels * 2);
    std::string out = "RIFF";
    // 36 is the 4 bytes of "WAVE", the 8-byte format chunk header, its 16-byte body and the 8-byte
    // data chunk header; for example, 100 samples give 236.
    putU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    putU32(out, 16);
    putU16(out, 1);  // PCM
    putU16(out, static_cast<uint16_t>(channels));
    putU32(out, static_cast<uint32_t>(frequency));
    // The byte rate: 44100 Hz stereo gives 44100 * 4 = 176400.
    putU32(out, static_cast<uint32_t>(frequency) * blockAlign);
    putU16(out, blockAlign);
    putU16(out, 16);
    out += "data";
    putU32(out, dataBytes);
    for (int16_t sample : samples)
        putU16(out, static_cast<uint16_t>(sample));
    return out;
}

std::string pcmWavFile(int frequency, int channels, int bits, const std::vector<int32_t>& samples, bool extensible)
{
    const int bytes = bits / 8;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * static_cast<size_t>(bytes));
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bytes);
    const uint32_t formatBytes = extensible ? 40 : 16;
    std::string out = "RIFF";
    // This equals 36 plus the data size for the plain format and 60 plus the data size for the
    // extensible one.
    putU32(out, 4 + 8 + formatBytes + 8 + dataBytes);
    out += "WAVEfmt ";
    putU32(out, formatBytes);
    putU16(out, extensible ? 0xfffe : 1);
    putU16(out, static_cast<uint16_t>(channels));
    putU32(out, static_cast<uint32_t>(frequency));
    putU32(out, static_cast<uint32_t>(frequency) * blockAlign);
    putU16(out, blockAlign);
    putU16(out, static_cast<uint16_t>(bits));
    if (extensible) {
        putU16(out, 22);  // the extension's size
        putU16(out, static_cast<uint16_t>(bits));  // valid bits
        putU32(out, channels == 1 ? 0x4 : 0x3);    // front centre, or front left and right
        // The PCM subformat GUID, 00000001-0000-0010-8000-00aa00389b71.
        out += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
    }
    out += "data";
    putU32(out, dataBytes);
    for (int32_t sample : samples) {
        // 8-bit WAV samples are unsigned, the wider ones signed, little-endian.
        const uint32_t value = bits == 8 ? static_cast<uint32_t>(sample + 128) : static_cast<uint32_t>(sample);
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
    }
    return out;
}

std::vector<int16_t> squareWave(int frames, int channels, int16_t amplitude, int period)
{
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * channels);
    for (int frame = 0; frame < frames; ++frame) {
        // With period 100, frames 0 to 49 take amplitude and frames 50 to 99 its negation; every
        // channel of a frame gets the same value.
        int16_t value = (frame % period) < period / 2 ? amplitude : static_cast<int16_t>(-amplitude);
        for (int channel = 0; channel < channels; ++channel)
            samples.push_back(value);
    }
    return samples;
}

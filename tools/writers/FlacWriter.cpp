#include "FlacWriter.h"

#include <algorithm>
#include <stdexcept>

namespace {
const int BLOCK = 256;  // sample frames in every frame but the last

void putBig(std::string& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

uint8_t crc8(const std::string& bytes, size_t from)
{
    uint8_t crc = 0;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<uint8_t>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint8_t>(crc & 0x80 ? crc << 1 ^ 0x07 : crc << 1);
    }
    return crc;
}

uint16_t crc16(const std::string& bytes, size_t from)
{
    uint16_t crc = 0;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x8005 : crc << 1);
    }
    return crc;
}
}

std::string flacFile(int frequency, int channels, int bits, const std::vector<int16_t>& samples)
{
    if ((bits != 8 && bits != 16) || channels < 1 || channels > 8 || samples.size() % channels != 0)
        throw std::invalid_argument("flacFile: 8 or 16 bits, 1 to 8 channels and whole frames only");
    const uint64_t frames = samples.size() / static_cast<size_t>(channels);
    std::string out = "fLaC";
    out.push_back(static_cast<char>(0x80));  // the last block, STREAMINFO
    putBig(out, 34, 3);
    putBig(out, BLOCK, 2);
    putBig(out, BLOCK, 2);
    putBig(out, 0, 3);  // frame sizes unknown
    putBig(out, 0, 3);
    const uint64_t packed = static_cast<uint64_t>(frequency) << 44 | static_cast<uint64_t>(channels - 1) << 41 |
                            static_cast<uint64_t>(bits - 1) << 36 | frames;
    putBig(out, packed, 8);
    out.append(16, '\0');  // no MD5 signature
    for (uint64_t first = 0, number = 0; first < frames; first += BLOCK, ++number) {
        const int count = static_cast<int>(std::min<uint64_t>(BLOCK, frames - first));
        const size_t start = out.size();
        out.push_back(static_cast<char>(0xff));
        out.push_back(static_cast<char>(0xf8));  // fixed block size
        out.push_back(0x60);                     // block size in 8 bits after the header, rate from STREAMINFO
        out.push_back(static_cast<char>((channels - 1) << 4 | (bits == 16 ? 4 : 1) << 1));
        if (number >= 128)
            throw std::invalid_argument("flacFile: at most 128 frames");
        out.push_back(static_cast<char>(number));
        out.push_back(static_cast<char>(count - 1));
        out.push_back(static_cast<char>(crc8(out, start)));
        for (int channel = 0; channel < channels; ++channel) {
            out.push_back(0x02);  // verbatim
            for (int i = 0; i < count; ++i) {
                const int16_t sample = samples[(first + i) * channels + channel];
                if (bits == 16)
                    putBig(out, static_cast<uint16_t>(sample), 2);
                else
                    out.push_back(static_cast<char>(sample >> 8));
            }
        }
        putBig(out, crc16(out, start), 2);
    }
    return out;
}

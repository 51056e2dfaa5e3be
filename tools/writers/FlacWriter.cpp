#include "FlacWriter.h"

#include <algorithm>
#include <stdexcept>

namespace {
const int BLOCK = 256;  // sample frames in every frame but the last, in flacFile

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

uint16_t crc16(const std::string& bytes, size_t from, size_t end)
{
    uint16_t crc = 0;
    for (size_t i = from; i < end; ++i) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x8005 : crc << 1);
    }
    return crc;
}

// Bits written most significant first, the last byte filled with zeros.
class BitWriter {
public:
    void put(uint64_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (used == 0)
                out.push_back('\0');
            if (value >> i & 1)
                out.back() = static_cast<char>(static_cast<uint8_t>(out.back()) | 0x80 >> used);
            used = (used + 1) % 8;
        }
    }
    const std::string& bytes() const { return out; }

private:
    std::string out;
    int used = 0;  // bits of the last byte in use; 0 when it is full or there is none
};

// The frame header's code of a depth; 0 for one STREAMINFO alone states.
int depthCode(int bits)
{
    switch (bits) {
    case 8: return 1;
    case 12: return 2;
    case 16: return 4;
    case 20: return 5;
    case 24: return 6;
    case 32: return 7;
    default: return 0;
    }
}

// A frame or sample number as FLAC codes it, in the manner of UTF-8 up to 36 bits.
void putCodedNumber(std::string& out, uint64_t number)
{
    if (number < 0x80) {
        out.push_back(static_cast<char>(number));
        return;
    }
    int more = 1;
    while (number >> (6 * more + 6 - more) != 0)
        ++more;
    const uint8_t lead = static_cast<uint8_t>(0xff00 >> (more + 1));
    out.push_back(static_cast<char>(lead | number >> (6 * more)));
    for (int i = more - 1; i >= 0; --i)
        out.push_back(static_cast<char>(0x80 | (number >> (6 * i) & 0x3f)));
}

// The low bits bits of value: a sample in a subframe's two's complement.
uint32_t lowBits(int32_t value, int bits)
{
    return static_cast<uint32_t>(value) & (bits == 32 ? 0xffffffffu : (1u << bits) - 1);
}

}

int32_t sampleAtDepth(int16_t sample, int bits)
{
    return bits >= 16 ? static_cast<int32_t>(sample) * (1 << (bits - 16)) : sample >> (16 - bits);
}

FlacStream::FlacStream(int frequency, int channels, int bits) : frequency(frequency), channels(channels), bits(bits)
{
    if (bits < 4 || bits > 32 || channels < 1 || channels > 8)
        throw std::invalid_argument("FlacStream: 4 to 32 bits and 1 to 8 channels only");
}

template <typename Subframes> void FlacStream::frame(int count, Subframes writeSubframes)
{
    if (count < 1 || count > 65536)
        throw std::invalid_argument("FlacStream: frames of 1 to 65536 sample frames");
    BitWriter bits;
    for (int channel = 0; channel < channels; ++channel)
        writeSubframes(bits, channel);
    sizes.push_back(count);
    subframes.push_back(bits.bytes());
    samplesSoFar += static_cast<uint64_t>(count);
}

FlacStream& FlacStream::verbatimFrame(const std::vector<int32_t>& samples)
{
    if (samples.empty() || samples.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("FlacStream: whole sample frames only");
    const int count = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    frame(count, [&](BitWriter& out, int channel) {
        out.put(0x02, 8);  // verbatim, no wasted bits
        for (int i = 0; i < count; ++i)
            out.put(lowBits(samples[static_cast<size_t>(i) * channels + channel], bits), bits);
    });
    return *this;
}

FlacStream& FlacStream::constantFrame(int count, int32_t value)
{
    frame(count, [&](BitWriter& out, int) {
        out.put(0x00, 8);  // constant
        out.put(lowBits(value, bits), bits);
    });
    return *this;
}

FlacStream& FlacStream::negativeShiftFrame(int count)
{
    if (count < 2)
        throw std::invalid_argument("FlacStream: a predicted frame holds 2 sample frames or more");
    frame(count, [&](BitWriter& out, int) {
        out.put(0x40, 8);      // linear prediction of order 1, no wasted bits
        out.put(0, bits);      // the warm-up sample
        out.put(14, 4);        // coefficients of 15 bits
        out.put(0x1f, 5);      // a shift of -1
        out.put(0, 15);        // the coefficient
        out.put(0, 2 + 4 + 4);  // Rice coding of parameter 0 in one partition
        for (int i = 1; i < count; ++i)
            out.put(1, 1);  // residuals of 0
    });
    return *this;
}

FlacStream& FlacStream::declareFrames(uint64_t sampleFrames)
{
    declaredFrames = true;
    declaredSampleFrames = sampleFrames;
    return *this;
}

FlacStream& FlacStream::declareBlockSizes(int smallest, int largest)
{
    smallestBlock = smallest;
    largestBlock = largest;
    return *this;
}

std::string FlacStream::bytes() const
{
    const bool fixed = sizes.empty() || std::all_of(sizes.begin(), sizes.end() - 1, [&](int s) { return s == sizes[0]; });
    int smallest = smallestBlock, largest = largestBlock;
    if (largest == 0 && !sizes.empty()) {
        // A fixed stream's last frame may be shorter than its block size.
        smallest = fixed ? sizes[0] : *std::min_element(sizes.begin(), sizes.end());
        largest = *std::max_element(sizes.begin(), sizes.end());
        if (fixed)
            smallest = largest = sizes[0];
    }
    std::string out = "fLaC";
    out.push_back(static_cast<char>(0x80));  // the last block, STREAMINFO
    putBig(out, 34, 3);
    putBig(out, static_cast<uint64_t>(smallest), 2);
    putBig(out, static_cast<uint64_t>(largest), 2);
    putBig(out, 0, 3);  // frame sizes unknown
    putBig(out, 0, 3);
    const uint64_t total = declaredFrames ? declaredSampleFrames : samplesSoFar;
    const uint64_t packed = static_cast<uint64_t>(frequency) << 44 | static_cast<uint64_t>(channels - 1) << 41 |
                            static_cast<uint64_t>(bits - 1) << 36 | (total & 0xfffffffffull);
    putBig(out, packed, 8);
    out.append(16, '\0');  // no MD5 signature
    uint64_t firstSample = 0;
    for (size_t number = 0; number < sizes.size(); ++number) {
        const int count = sizes[number];
        const size_t start = out.size();
        out.push_back(static_cast<char>(0xff));
        out.push_back(static_cast<char>(fixed ? 0xf8 : 0xf9));
        // Block size in 8 or 16 bits after the header, rate from STREAMINFO.
        out.push_back(static_cast<char>(count <= 256 ? 0x60 : 0x70));
        out.push_back(static_cast<char>((channels - 1) << 4 | depthCode(bits) << 1));
        putCodedNumber(out, fixed ? number : firstSample);
        putBig(out, static_cast<uint64_t>(count - 1), count <= 256 ? 1 : 2);
        out.push_back(static_cast<char>(crc8(out, start)));
        out += subframes[number];
        out.append(2, '\0');
        setFlacFrameCrc(out, start, out.size());
        firstSample += static_cast<uint64_t>(count);
    }
    return out;
}

void setFlacFrameCrc(std::string& bytes, size_t start, size_t end)
{
    if (end < start + 2 || end > bytes.size())
        throw std::invalid_argument("setFlacFrameCrc: no frame there");
    const uint16_t crc = crc16(bytes, start, end - 2);
    bytes[end - 2] = static_cast<char>(crc >> 8);
    bytes[end - 1] = static_cast<char>(crc & 0xff);
}

std::string flacFile(int frequency, int channels, int bits, const std::vector<int16_t>& samples)
{
    if ((bits != 8 && bits != 16) || channels < 1 || channels > 8 || samples.size() % channels != 0)
        throw std::invalid_argument("flacFile: 8 or 16 bits, 1 to 8 channels and whole frames only");
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    if (frames > static_cast<size_t>(BLOCK) * 128)
        throw std::invalid_argument("flacFile: at most 128 frames");
    FlacStream stream(frequency, channels, bits);
    for (size_t first = 0; first < frames; first += BLOCK) {
        const size_t count = std::min<size_t>(BLOCK, frames - first);
        std::vector<int32_t> block;
        for (size_t i = first * channels; i < (first + count) * channels; ++i)
            block.push_back(sampleAtDepth(samples[i], bits));
        stream.verbatimFrame(block);
    }
    // Every frame but the last is of BLOCK sample frames, which STREAMINFO gives as both sizes.
    return stream.declareBlockSizes(BLOCK, BLOCK).bytes();
}

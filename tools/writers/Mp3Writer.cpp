/*
 * Builds silent MPEG audio from a format: mpegFrameHeader looks the bit rate and sample rate up in
 * the tables below to make the four header bytes, mpegFrameSize gives the frame length, and
 * mpegFrames pads one header with zeros to that length and repeats it. id3v2Tag stands apart,
 * making a tag of zeros to put in front.
 */
#include "Mp3Writer.h"

#include <stdexcept>

namespace {
// Bit rates in kbit/s by header index: the first set serves MPEG-1 and the second MPEG-2 and 2.5,
// with one row per layer.
const int BIT_RATES[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
const int RATES[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

int versionRow(int version)
{
    if (version == 1)
        return 0;
    if (version == 2)
        return 1;
    if (version == 25)
        return 2;
    throw std::invalid_argument("mpegFrameHeader: no MPEG version " + std::to_string(version));
}

template <size_t N> int indexIn(const int (&table)[N], int value, const char* what)
{
    // Index 0 is never returned, so a value of 0 is refused rather than coded.
    for (size_t i = 0; i < N; ++i)
        if (table[i] == value && value != 0)
            return static_cast<int>(i);
    throw std::invalid_argument(std::string("mpegFrameHeader: no ") + what + " " + std::to_string(value));
}
}

std::string mpegFrameHeader(const MpegFrameFormat& format)
{
    if (format.layer < 1 || format.layer > 3)
        throw std::invalid_argument("mpegFrameHeader: no layer " + std::to_string(format.layer));
    const int row = versionRow(format.version);
    const int versionBits = format.version == 1 ? 3 : format.version == 2 ? 2 : 0;
    const int bitRateIndex = indexIn(BIT_RATES[row == 0 ? 0 : 1][format.layer - 1], format.bitRate, "bit rate");
    const int rateIndex = indexIn(RATES[row], format.rate, "rate");
    std::string header(4, '\0');
    header[0] = static_cast<char>(0xff);
    // Version 1 at layer 3 gives 0xe0 | 3 << 3 | 1 << 1 | 1 = 0xfb; the low bit set marks the
    // frame as carrying no CRC.
    header[1] = static_cast<char>(0xe0 | versionBits << 3 | (4 - format.layer) << 1 | 1);  // no CRC
    header[2] = static_cast<char>(bitRateIndex << 4 | rateIndex << 2);
    header[3] = static_cast<char>(format.mono ? 0xc0 : 0x00);
    return header;
}

size_t mpegFrameSize(const MpegFrameFormat& format)
{
    const size_t bitRate = static_cast<size_t>(format.bitRate) * 1000;
    const size_t rate = static_cast<size_t>(format.rate);
    if (format.layer == 1)
        return 12 * bitRate / rate * 4;
    if (format.layer == 3 && format.version != 1)
        return 72 * bitRate / rate;
    // Integer division drops the fraction and no padding bit is ever set: MPEG-1 layer 3 at 128
    // kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417 bytes.
    return 144 * bitRate / rate;
}

std::string mpegFrames(const MpegFrameFormat& format, int count)
{
    std::string frame = mpegFrameHeader(format);
    frame.resize(mpegFrameSize(format), '\0');
    std::string out;
    for (int i = 0; i < count; ++i)
        out += frame;
    return out;
}

std::string id3v2Tag(size_t padding)
{
    std::string out = "ID3";
    out.push_back(3);
    out.push_back(0);
    out.push_back(0);
    // The size goes in four bytes of seven bits each, each top bit clear: 200 bytes of padding
    // give 0, 0, 1, 0x48.
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<char>(padding >> (7 * i) & 0x7f));
    out.append(padding, '\0');
    return out;
}

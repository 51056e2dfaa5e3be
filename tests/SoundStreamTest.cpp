#include "SoundStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "AiffWriter.h"
#include "FlacWriter.h"
#include "FuzzReplay.h"
#include "HostileFiles.h"
#include "Mp3Writer.h"
#include "SndfileEncoder.h"
#include "TestSupport.h"
#include "Watchdog.h"
#include "WavWriter.h"

// What the engine hands the mixer, compared with what was written: files written here by
// libsndfile (and lame for MP3), decoded and converted to the default device's format.
namespace {
const SoundStream::DeviceFormat DEVICE{44100, AUDIO_S16LSB, 2};

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class SoundStreamTest : public TempDirTest {};

// Every device frame the bytes decode to, 16-bit stereo at 44100 Hz; cause set when refused.
std::vector<int16_t> decoded(const std::string& bytes, std::string& cause)
{
    const std::vector<uint8_t> file = bytesOf(bytes);
    const SoundFile::Verdict verdict = SoundFile::sniff(file, SoundFile::Use::music);
    cause = verdict.refusal;
    std::vector<int16_t> samples;
    if (!cause.empty())
        return samples;
    std::unique_ptr<SoundStream> stream = SoundStream::open(file, verdict.format, DEVICE, cause);
    if (!stream)
        return samples;
    std::vector<int16_t> block(2 * 1000);
    for (;;) {
        const size_t frames = stream->pull(reinterpret_cast<uint8_t*>(block.data()), 1000);
        samples.insert(samples.end(), block.begin(), block.begin() + 2 * frames);
        if (frames < 1000)
            break;
    }
    EXPECT_FALSE(stream->hasFailed()) << stream->failure();
    return samples;
}

// A tone as it reached the device, measured on one channel.
struct Heard {
    double seconds = 0;    // from the first to the last sample above a tenth of the peak
    double frequency = 0;  // Hz, from the rising zero crossings in that time
    double rms = 0;        // of the middle half of that time, full scale 1
};

Heard hear(const std::vector<int16_t>& stereo, int channel)
{
    Heard heard;
    std::vector<double> x;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2)
        x.push_back(stereo[i] / 32768.0);
    double peak = 0;
    for (double v : x)
        peak = std::max(peak, std::fabs(v));
    size_t first = x.size();
    size_t last = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > 0.1 * peak) {
            first = std::min(first, i);
            last = i;
        }
    if (first >= last)
        return heard;
    heard.seconds = static_cast<double>(last - first) / DEVICE.rate;
    std::vector<double> crossings;  // in frames, interpolated
    for (size_t i = first; i < last; ++i)
        if (x[i] <= 0 && x[i + 1] > 0)
            crossings.push_back(static_cast<double>(i) + x[i] / (x[i] - x[i + 1]));
    if (crossings.size() > 1)
        heard.frequency = (crossings.size() - 1) * DEVICE.rate / (crossings.back() - crossings.front());
    const size_t quarter = (last - first) / 4;
    double sum = 0;
    for (size_t i = first + quarter; i < last - quarter; ++i)
        sum += x[i] * x[i];
    heard.rms = std::sqrt(sum / static_cast<double>(last - first - 2 * quarter));
    return heard;
}
}

TEST_F(SoundStreamTest, AFileInTheDevicesFormatArrivesSampleForSample)
{
    std::vector<int16_t> samples(2 * 5000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>((i * 7919) % 65536 - 32768);  // every bit pattern's neighbours
    std::string cause;
    const std::vector<int16_t> out = decoded(wavFile(44100, 2, samples), cause);
    ASSERT_EQ(cause, "");
    EXPECT_EQ(out, samples);
}

TEST_F(SoundStreamTest, AToneArrivesAtItsPitchLevelAndLength)
{
    struct Case {
        const char* what;
        int format;
        int rate;  // Hz
        int channels;
        bool leadingSilence;  // the decoder gives silence before the sound, which does not count
    };
    const Case cases[] = {
        {"8000 Hz mono MP3 (MPEG-2.5 Layer III)", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 8000, 1, true},
        {"11025 Hz mono MP3 (MPEG-2.5 Layer III)", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 11025, 1, true},
        {"22050 Hz stereo FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 2, false},
        {"22050 Hz mono FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 1, false},
        {"44100 Hz 8-bit FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_S8, 44100, 2, false},
        {"11025 Hz stereo Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 11025, 2, false},
        {"48000 Hz 24-bit WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2, false},
        {"16000 Hz float WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 16000, 1, false},
        {"8000 Hz µ-law WAV", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, false},
        {"22050 Hz IMA ADPCM WAV", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 22050, 1, false},
        {"32000 Hz 24-bit AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 32000, 2, false},
    };
    const double amplitude = 0.5;
    const double seconds = 1.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = encodedSound(c.format, c.rate, c.channels, sineTone(c.rate, c.channels, 440, seconds, amplitude));
        std::string cause;
        const std::vector<int16_t> out = decoded(file, cause);
        ASSERT_EQ(cause, "");
        for (int channel = 0; channel < 2; ++channel) {
            const Heard heard = hear(out, channel);
            EXPECT_NEAR(heard.frequency, 440, 2);
            EXPECT_NEAR(20 * std::log10(heard.rms / (amplitude / std::sqrt(2.0))), 0, 1) << "dB";
            EXPECT_NEAR(heard.seconds, seconds, 0.02);
        }
        if (!c.leadingSilence) {
            EXPECT_NEAR(static_cast<double>(out.size()) / 2 / DEVICE.rate, seconds, 0.02) << "seconds in all";
        }
    }
}

TEST_F(SoundStreamTest, MpegAudioPlaysFromTwoFramesAndOneFrameIsRefusedWithTheEnginesCause)
{
    struct Case {
        MpegFrameFormat format;
    };
    const MpegFrameFormat formats[] = {
        {25, 3, 8, 8000, true},  {25, 3, 32, 11025, false}, {25, 2, 32, 12000, true}, {2, 2, 32, 16000, false},
        {2, 2, 64, 22050, true}, {2, 3, 64, 24000, true},   {1, 3, 128, 44100, false}, {1, 1, 128, 32000, false},
    };
    for (const MpegFrameFormat& format : formats) {
        SCOPED_TRACE(std::to_string(format.version) + " layer " + std::to_string(format.layer) + " at " +
                     std::to_string(format.rate));
        std::string cause;
        const std::vector<int16_t> two = decoded(mpegFrames(format, 2), cause);
        EXPECT_EQ(cause, "");
        decoded(mpegFrames(format, 1), cause);
        EXPECT_EQ(cause, "libsndfile finds no second MPEG audio frame right after the first; MPEG audio plays from two frames up");
    }
}

TEST_F(SoundStreamTest, OggOtherThanVorbisIsRefused)
{
    std::string cause;
    decoded(encodedSound(SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 1, sineTone(48000, 1, 440, 0.2, 0.5)), cause);
    EXPECT_EQ(cause, "the Ogg stream is Opus; only Ogg Vorbis is played");
}

TEST_F(SoundStreamTest, DamagedMpegAudioWritesLittleOnStandardError)
{
    // The MPEG decoder inside libsndfile writes a line on standard error for each damage it finds.
    const MpegFrameFormat format{1, 3, 128, 44100, false};
    const std::string frame = mpegFrames(format, 1);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Whole frames first, so that the decoder takes the stream.
    std::string junked = mpegFrames(format, 3);
    std::string flipped = junked;
    for (int i = 0; i < 2000; ++i) {
        junked += frame + "junk";
        std::string damaged = frame;
        damaged[2] = static_cast<char>(i % 2 ? 0xff : damaged[2]);  // a reserved bit rate in every other header
        flipped += damaged;
    }
    const Case cases[] = {{"junk after every frame", junked}, {"every other header damaged", flipped}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string errors = path("stderr");
        fflush(stderr);
        const int saved = dup(2);
        FILE* capture = fopen(errors.c_str(), "w");
        dup2(fileno(capture), 2);
        std::string cause;
        decoded(c.bytes, cause);
        EXPECT_EQ(cause, "");
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        fclose(capture);
        EXPECT_LT(readFile(errors).size(), 4096u) << readFile(errors).substr(0, 2000);
    }
}

TEST_F(SoundStreamTest, TheShowsVoicesArriveSampleForSample)
{
    // The bundled show's voices are 44100 Hz 16-bit stereo, the device's format: they reach the
    // mixer as their data chunks hold them, so they sound as long and as loud as they always did.
    int voices = 0;
    for (const std::string& file : filesIn(sourceDir() + "/show")) {
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".wav") != 0)
            continue;
        SCOPED_TRACE(file);
        ++voices;
        const std::string bytes = readFile(file);
        const size_t data = bytes.find("data");
        ASSERT_NE(data, std::string::npos);
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + data + 4, 4);
        ASSERT_LE(data + 8 + size, bytes.size());
        std::vector<int16_t> written(size / 2);
        std::memcpy(written.data(), bytes.data() + data + 8, written.size() * 2);
        std::string cause;
        EXPECT_EQ(decoded(bytes, cause), written);
        EXPECT_EQ(cause, "");
    }
    EXPECT_EQ(voices, 7);
}

TEST_F(SoundStreamTest, AnAiffWithAnUnpaddedOddChunkBeforeItsCommonChunkEndsAtOnce)
{
    // A chunk of one byte with no pad byte after it: a reader that walks chunks by even sizes
    // looks for the next chunk one byte late.
    std::string file = aiffFile(22050, 1, squareWave(8, 1, 3000));
    file.insert(12, std::string("ABCD\0\0\0\x01x", 9));
    Watchdog guard("decoding an AIFF file with an unpadded chunk", 5.0);
    const double start = threadCpuSeconds();
    std::string cause;
    decoded(file, cause);
    EXPECT_LT(threadCpuSeconds() - start, 1.0);
}

TEST_F(SoundStreamTest, AFlacWhoseMiddleFramesTheDecoderDropsEndsThereAsAFailure)
{
    // Four frames of 1,152 sample frames of a tone, four the decoder drops, four of the tone: the
    // failure is seen at the read that meets it, wherever that falls in a block.
    const HostileFile* dropped = nullptr;
    for (const HostileFile& file : hostileFiles())
        if (file.target == "sound" && file.name == "dropped-frames.flac")
            dropped = &file;
    ASSERT_NE(dropped, nullptr);
    const std::vector<uint8_t> bytes = bytesOf(dropped->make());
    const SoundStream::DeviceFormat devices[] = {DEVICE, {48000, AUDIO_S16LSB, 2}};
    for (const SoundStream::DeviceFormat& device : devices) {
        SCOPED_TRACE(device.rate);
        std::string cause;
        std::unique_ptr<SoundStream> stream = SoundStream::open(bytes, SoundFile::Format::flac, device, cause);
        ASSERT_TRUE(stream) << cause;
        std::vector<uint8_t> block(1000 * static_cast<size_t>(device.bytesPerFrame()));
        size_t frames = 0;
        for (size_t got = 1000; got == 1000;) {
            got = stream->pull(block.data(), 1000);
            frames += got;
        }
        const double seconds = static_cast<double>(frames) / device.rate;
        EXPECT_TRUE(stream->hasFailed());
        EXPECT_NE(stream->failure(), "");
        EXPECT_GE(seconds, 4 * 1152 / 44100.0 - 0.005) << "the frames before the dropped ones play";
        EXPECT_LT(seconds, 8 * 1152 / 44100.0) << "the sound ends at the dropped frames";
    }
}

TEST_F(SoundStreamTest, EachSampleFormatAndChannelCountOfTheDeviceIsWritten)
{
    // One frame of left 0x1234, right 0x0230 at the device's rate, in each format SDL may grant.
    const std::vector<uint8_t> file = bytesOf(wavFile(44100, 2, {0x1234, 0x0230}));
    struct Case {
        Uint16 format;
        int channels;
        std::vector<uint8_t> frame;
    };
    const Case cases[] = {
        {AUDIO_S16LSB, 2, {0x34, 0x12, 0x30, 0x02}}, {AUDIO_S16MSB, 2, {0x12, 0x34, 0x02, 0x30}},
        {AUDIO_U16LSB, 2, {0x34, 0x92, 0x30, 0x82}}, {AUDIO_U16MSB, 2, {0x92, 0x34, 0x82, 0x30}},
        {AUDIO_S8, 2, {0x12, 0x02}},                 {AUDIO_U8, 2, {0x92, 0x82}},
        {AUDIO_S16LSB, 1, {0x32, 0x0a}},  // the mean of the two channels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " in " + std::to_string(c.channels));
        const SoundStream::DeviceFormat device{44100, c.format, c.channels};
        std::string cause;
        std::unique_ptr<SoundStream> stream = SoundStream::open(file, SoundFile::Format::wav, device, cause);
        ASSERT_NE(stream, nullptr) << cause;
        std::vector<uint8_t> out(8, 0xee);
        EXPECT_EQ(stream->pull(out.data(), 2), 1u);
        out.resize(c.frame.size());
        EXPECT_EQ(out, c.frame);
    }
}

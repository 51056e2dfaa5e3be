#include "SoundFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AiffWriter.h"
#include "FlacWriter.h"
#include "HostileFiles.h"
#include "Mp3Writer.h"
#include "TestSupport.h"
#include "WavWriter.h"

namespace {
std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The least processor time of three checks of the file, in seconds.
double quickestCheck(const std::string& file, SoundFile::Use use)
{
    double quickest = 1e9;
    for (int run = 0; run < 3; ++run) {
        std::vector<uint8_t> bytes = bytesOf(file);
        const double start = threadCpuSeconds();
        const SoundFile::Verdict verdict = SoundFile::check(bytes, use);
        quickest = std::min(quickest, threadCpuSeconds() - start);
        EXPECT_EQ(verdict.refusal, "");
    }
    return quickest;
}
}

TEST(SoundFileTest, EachFormatIsRecognisedByItsContentAndPlayedWhereItPlays)
{
    struct Case {
        const char* what;
        std::string bytes;
        SoundFile::Format format;
        bool sample;  // taken as a voice sample
        bool music;   // taken as music
    };
    const MpegFrameFormat mp3{1, 3, 128, 44100, false};
    const Case cases[] = {
        {"WAV", wavFile(22050, 1, squareWave(2205, 1, 3000)), SoundFile::Format::wav, true, true},
        {"AIFF", aiffFile(22050, 1, squareWave(2205, 1, 3000)), SoundFile::Format::aiff, true, true},
        {"Ogg Vorbis", smallOgg(), SoundFile::Format::oggVorbis, true, true},
        {"FLAC", flacFile(44100, 2, 16, squareWave(1000, 2, 3000)), SoundFile::Format::flac, true, true},
        {"MP3", mpegFrames(mp3, 10), SoundFile::Format::mp3, false, true},
        {"MP3 after a tag", id3v2Tag(20) + mpegFrames(mp3, 10), SoundFile::Format::mp3, false, true},
        {"MIDI", midiFile(1), SoundFile::Format::midi, false, false},
        {"MOD", trackerModule("MOD"), SoundFile::Format::module, false, false},
        {"XM", trackerModule("XM"), SoundFile::Format::module, false, false},
        {"text", "no sound at all", SoundFile::Format::unknown, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const SoundFile::Use use : {SoundFile::Use::sample, SoundFile::Use::music}) {
            std::vector<uint8_t> bytes = bytesOf(c.bytes);
            const SoundFile::Verdict verdict = SoundFile::check(bytes, use);
            EXPECT_EQ(verdict.format, c.format);
            const bool taken = use == SoundFile::Use::sample ? c.sample : c.music;
            EXPECT_EQ(verdict.refusal.empty(), taken) << verdict.refusal;
            const char* played = use == SoundFile::Use::sample
                                     ? "voice samples play from WAV, AIFF, Ogg Vorbis and FLAC files"
                                     : "music plays from WAV, AIFF, Ogg Vorbis, FLAC and MP3 files";
            if (!taken) {
                EXPECT_NE(verdict.refusal.find(played), std::string::npos) << verdict.refusal;
            }
        }
    }
}

TEST(SoundFileTest, AnMp3FileReachesTheMixerAsFramesAlone)
{
    const MpegFrameFormat format{1, 3, 128, 44100, false};
    const std::string frames = mpegFrames(format, 10);
    std::vector<uint8_t> bytes = bytesOf(id3v2Tag(40) + frames + frames.substr(0, 200) + "TAG" + std::string(125, ' '));
    const SoundFile::Verdict verdict = SoundFile::check(bytes, SoundFile::Use::music);
    EXPECT_EQ(verdict.refusal, "");
    EXPECT_EQ(bytes, bytesOf(frames)) << "the tags and the cut frame are taken off";
    EXPECT_EQ(verdict.shortened, "the frame at byte 4220 is cut short; the frames before it are played");
}

TEST(SoundFileTest, CheckingTakesTimeLinearInTheStreamsAndFrames)
{
    struct Case {
        const char* what;
        std::function<std::string(int)> make;  // a file of n units
        int n;
    };
    const MpegFrameFormat format{25, 3, 8, 8000, true};
    const Case cases[] = {
        {"chained Ogg streams", [](int n) { return oggChain(n); }, 100},
        {"MP3 frames", [&](int n) { return mpegFrames(format, n); }, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string small = c.make(c.n);
        const std::string large = c.make(4 * c.n);
        const double smallSeconds = quickestCheck(small, SoundFile::Use::music);
        const double largeSeconds = quickestCheck(large, SoundFile::Use::music);
        EXPECT_LT(largeSeconds, readerSecondsLimit()) << large.size() << " bytes";
        // Four times the units, four times the work: a search through the streams seen so far for
        // each new one would make it sixteen.
        EXPECT_LT(largeSeconds, FOUR_TIMES_INPUT_GROWTH_LIMIT * smallSeconds)
            << smallSeconds << " s for " << c.n << ", " << largeSeconds << " s for " << 4 * c.n;
    }
}

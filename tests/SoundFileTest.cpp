/*
 * Tests SoundFile::sniff, which tells a file's format from its bytes and, for a given use, returns
 * a refusal text when that use does not play the format. They also test SoundFile::isChainedOgg,
 * which tells a chained Ogg from a single stream. Each case is sniffed once per use, so the
 * reported format must be the same for both uses.
 */
#include "SoundFile.h"

#include <gtest/gtest.h>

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
    std::string aifc = aiffFile(22050, 1, squareWave(2205, 1, 3000));
    // Bytes 8 to 11, the form type after the FORM size, are overwritten to make an AIFC file,
    // which must still be reported as AIFF.
    aifc.replace(8, 4, "AIFC");
    const Case cases[] = {
        {"WAV", wavFile(22050, 1, squareWave(2205, 1, 3000)), SoundFile::Format::wav, true, true},
        {"AIFF", aiffFile(22050, 1, squareWave(2205, 1, 3000)), SoundFile::Format::aiff, true, true},
        {"AIFC", aifc, SoundFile::Format::aiff, true, true},
        {"Ogg Vorbis", smallOgg(), SoundFile::Format::ogg, true, true},
        {"FLAC", flacFile(44100, 2, 16, squareWave(1000, 2, 3000)), SoundFile::Format::flac, true, true},
        {"MP3", mpegFrames(mp3, 10), SoundFile::Format::mpeg, false, true},
        {"MP3 after a tag", id3v2Tag(20) + mpegFrames(mp3, 10), SoundFile::Format::mpeg, false, true},
        {"MIDI", midiFile(1), SoundFile::Format::midi, false, false},
        {"MOD", trackerModule("MOD"), SoundFile::Format::module, false, false},
        {"XM", trackerModule("XM"), SoundFile::Format::module, false, false},
        {"AVI", std::string("RIFF\x10\0\0\0AVI LIST", 16), SoundFile::Format::unknown, false, false},
        {"text", "no sound at all", SoundFile::Format::unknown, false, false},
        {"nothing", "", SoundFile::Format::unknown, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const SoundFile::Use use : {SoundFile::Use::sample, SoundFile::Use::music}) {
            const SoundFile::Verdict verdict = SoundFile::sniff(bytesOf(c.bytes), use);
            EXPECT_EQ(verdict.format, c.format);
            const bool taken = use == SoundFile::Use::sample ? c.sample : c.music;
            // An empty refusal means the use takes the file.
            EXPECT_EQ(verdict.refusal.empty(), taken) << verdict.refusal;
            const char* played = use == SoundFile::Use::sample
                                     ? "voice samples play from WAV, AIFF, Ogg Vorbis and FLAC files"
                                     : "music plays from WAV, AIFF, Ogg Vorbis, FLAC and MP3 or MP2 files";
            if (!taken) {
                // A refusal must name the formats the use plays.
                EXPECT_NE(verdict.refusal.find(played), std::string::npos) << verdict.refusal;
            }
        }
    }
}

TEST(SoundFileTest, AChainedOggIsToldFromASingleStream)
{
    EXPECT_FALSE(SoundFile::isChainedOgg(bytesOf(smallOgg())));
    EXPECT_TRUE(SoundFile::isChainedOgg(bytesOf(chainedOgg(smallOgg(), smallOgg()))));
    EXPECT_TRUE(SoundFile::isChainedOgg(bytesOf(oggChain(3))));
    // A lone page marker, or one after a whole stream, is not a second stream.
    EXPECT_FALSE(SoundFile::isChainedOgg(bytesOf("OggS")));
    EXPECT_FALSE(SoundFile::isChainedOgg(bytesOf(smallOgg() + "OggS")));
}

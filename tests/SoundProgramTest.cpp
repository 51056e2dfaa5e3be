#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HostileFiles.h"
#include "TestSupport.h"

// Hostile sound files through the program itself, as a show loads and plays its music: each ends
// in status 0, refused at load with its cause or played.
namespace {
class SoundProgramTest : public TempDirTest {
protected:
    // Runs a show of the given seconds that loads music (when given) and plays it; the processor
    // time the program took, user and system, in seconds.
    ProgramRun play(const std::string& music, const char* endTime, double& seconds)
    {
        std::string timeline = "<timeline>\n"
                               "  <action name=\"createEnvironment2D\" type=\"string\" time=\"0\" param=\"flat\"/>\n"
                               "  <action name=\"setActiveEnvironment\" type=\"string\" time=\"0\" param=\"flat\"/>\n"
                               "  <action name=\"createSoundEngine\" type=\"string\" time=\"0\" param=\"sound\"/>\n";
        if (!music.empty())
            timeline += "  <action name=\"sound.load\" type=\"string\" time=\"0\" param=\"" + music +
                        "\"/>\n"
                        "  <action name=\"sound.play\" type=\"none\" time=\"0.1\"/>\n";
        writeFile("show.xml", timeline + "</timeline>\n");
        const double before = childSeconds();
        ProgramRun result = runProgram({"--timeline", "show.xml", "--endtime", endTime}, temp->path());
        seconds = childSeconds() - before;
        return result;
    }

    static double childSeconds()
    {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }
};

bool has(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}
}

TEST_F(SoundProgramTest, HostileMusicIsRefusedWithItsCauseOrPlaysAndTheShowEndsWithStatusZero)
{
    // Each a file that crashed the program or its mixer, or that a show could not tell apart.
    const std::vector<std::string> cases = {
        "twenty-hertz.voc", "zero-channels.voc",  "twenty-hertz.aiff", "two-hertz.aiff",   "huge-frame-claim.aiff",
        "zero-channels.aiff", "800-megahertz.aiff", "one-hertz.ogg",    "twenty-hertz.ogg", "two-gigahertz.ogg",
        "frames-change.mp3", "short.mid",          "plain.mod",         "small.ogg",        "layer3-mono.mp3",
        // MPEG audio at low rates, whose frames overflowed the mixer's reader, and one frame alone; an
        // AIFF chunk without its pad byte; FLAC of a lying count, of 6.8 hours, of frames the decoder
        // drops or of a frame larger than its header allows; depths the mixer could not convert.
        "mpeg25-layer3-8000-mono.mp3", "mpeg2-layer2-16000-stereo.mp3", "mpeg25-layer2-12000-mono.mp3",
        "one-frame.mp3", "unpadded-chunk.aiff", "count-2-30-and-16.flac", "hours-at-11025.flac",
        "dropped-frames.flac", "changed-residual.flac", "oversized-frame.flac", "mono-24-bits.flac", "24-bits-pcm.wav"};
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        const HostileFile* file = nullptr;
        for (const HostileFile& candidate : hostileFiles())
            if (candidate.target == "sound" && candidate.name == name)
                file = &candidate;
        ASSERT_NE(file, nullptr);
        // Named as the show's music is, whatever the file holds.
        writeFile("music.ogg", file->make());
        double seconds = 0;
        const ProgramRun result = play("music.ogg", "1", seconds);
        EXPECT_EQ(result.status, 0) << result.output;
        if (file->refusal.empty()) {
            EXPECT_FALSE(has(result.output, "[error]")) << result.output;
        } else {
            EXPECT_TRUE(has(result.output, "[error] soundengine::load() - Unable to load music from \"music.ogg\". Cause: " +
                                               file->refusal))
                << result.output;
        }
    }
}

TEST_F(SoundProgramTest, AMidiFileOfAHundredThousandNotesTakesNoTimeAndWritesNoFlood)
{
    writeFile("notes.mid", midiFile(100000));
    // The processor time of a show that draws is mostly its renderer's threads, and those vary by a
    // third from run to run on a busy machine (3.2 to 4.4 s for the same show under the sanitizers
    // beside a parallel test run): each side takes the least of two runs, and the bound is a ratio
    // that a synthesizer playing the notes (six times the show's own time) cannot stay under.
    double without = 0;
    double with = 0;
    for (int run = 0; run < 2; ++run) {
        double seconds = 0;
        const ProgramRun silent = play("", "3", seconds);
        ASSERT_EQ(silent.status, 0) << silent.output;
        without = run == 0 ? seconds : std::min(without, seconds);
        const ProgramRun result = play("notes.mid", "3", seconds);
        with = run == 0 ? seconds : std::min(with, seconds);
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(has(result.output, "\". Cause: the file is a MIDI file, which is not played; music plays from WAV, "
                                       "AIFF, Ogg Vorbis, FLAC and MP3 or MP2 files."))
            << result.output.substr(0, 4000);
        EXPECT_LT(result.output.size(), 1u << 20) << "bytes of output and error";
    }
    EXPECT_LT(with, 2.0 * without) << "seconds of processor time, " << without << " without music";
}

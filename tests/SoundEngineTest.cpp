/*
 * Tests drive the SoundEngine singleton through load, play, stop and its action entry points,
 * using WAV, FLAC and Ogg files written into a per-test temporary directory. SetUp points the
 * ResourceLoader at that directory. A MixerProbe measures what the mixer outputs, as a peak sample
 * and a byte count. A LogCapture collects the engine's log lines so each test can check exact
 * messages and error or warning counts. Every test relies on SetUp having opened the audio device
 * and on TearDown halting music, because the one shared engine carries state from test to test.
 */
#include "SoundEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <sys/stat.h>
#include <unistd.h>

#include "HostileFiles.h"
#include "MixerProbe.h"
#include "ResourceLoader.h"
#include "SndfileEncoder.h"
#include "TestSupport.h"
#include "Watchdog.h"
#include "WavWriter.h"

namespace {
// The process's resident memory, in KB.
long residentKilobytes()
{
    // Both stay zero if /proc/self/statm cannot be read, so the function then returns 0 instead of
    // failing.
    long pages = 0;
    long resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    // statm counts pages, so the page size in KB converts them; for example, 1000 resident pages
    // of 4096 bytes give 4000 KB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class SoundEngineTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Resource names used below are relative, so files placed with writeFile are the ones the
        // engine's loads find.
        ResourceLoader::setResourcePath(temp->path() + "/");
        engine = SoundEngine::getInstance();
        // Mix_QuerySpec returns 0 when no device is open; stopping here keeps a probe from waiting
        // on output that could never come.
        ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the dummy audio device did not open";
    }

    void TearDown() override
    {
        // The engine outlives each test, so music left playing would reach the next test's probe.
        engine->haltMusic();
        TempDirTest::TearDown();
    }

    // A square-wave tune of the given length and amplitude, in the device's own format.
    void writeTune(const std::string& name, double seconds, int16_t amplitude)
    {
        // Frames are seconds times 44100, so 0.3 s gives 13230 stereo frames at the rate and
        // channel count the engine is expected to report.
        writeFile(name, wavFile(44100, 2, squareWave(static_cast<int>(seconds * 44100), 2, amplitude)));
    }

    SoundEngine* engine = nullptr;
};
}

TEST_F(SoundEngineTest, IsOneInstanceWithTheRequestedFormat)
{
    EXPECT_EQ(SoundEngine::getInstance(), engine);
    EXPECT_EQ(engine->getFrequency(), 44100);
    EXPECT_EQ(engine->getChannels(), 2);
    EXPECT_EQ(engine->getBytesPerSample(), 2);
    EXPECT_EQ(engine->getFactoryName(), "Factory<SampleBank>");
}

TEST_F(SoundEngineTest, BytesPerSampleByFormat)
{
    const struct {
        Uint16 format;
        int bytes;
    } cases[] = {{AUDIO_U8, 1},     {AUDIO_S8, 1},     {AUDIO_U16LSB, 2}, {AUDIO_U16MSB, 2},
                 {AUDIO_S16LSB, 2}, {AUDIO_S16MSB, 2}, {0x8020, 0},       {0, 0}};
    // The 8-bit formats take one byte and the 16-bit ones two in either byte order; a value
    // outside the list, including 0, must yield 0.
    for (const auto& c : cases)
        EXPECT_EQ(SoundEngine::bytesPerSample(c.format), c.bytes) << std::hex << c.format;
}

TEST_F(SoundEngineTest, TimelineLoadsAndPlaysMusicOnce)
{
    writeTune("music/tune.wav", 0.3, 5000);
    MixerProbe probe;
    LogCapture log;
    engine->stringAction("load", "music/tune.wav");
    engine->action("play");
    EXPECT_TRUE(log.contains("[info] soundengine::play() - Playing sound.\n")) << log.text();
    EXPECT_TRUE(engine->isMusicPlaying());
    // The first argument is the tune's own amplitude, so the probe must see the square wave at
    // full level.
    EXPECT_TRUE(probe.waitForPeak(5000, 5000)) << "peak " << probe.peak();
    // Played once: it ends by itself and does not start over.
    auto stillPlaying = [&] { return engine->isMusicPlaying(); };
    // Up to 500 waits of 10 ms, five seconds in all, for a 0.3 s tune to end on its own.
    for (int i = 0; i < 500 && stillPlaying(); ++i)
        SDL_Delay(10);
    EXPECT_FALSE(stillPlaying());
    probe.reset();
    // At four bytes per 16-bit stereo frame, 44100 bytes is a quarter second of output, all of
    // which must be silent once the music has ended.
    ASSERT_TRUE(probe.waitForBytes(44100, 5000));
    EXPECT_EQ(probe.peak(), 0);
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(SoundEngineTest, LoadingTwiceKeepsTheSecondMusic)
{
    writeTune("first.wav", 2.0, 1000);
    writeTune("second.wav", 2.0, 8000);
    engine->load("first.wav");
    engine->load("second.wav");
    MixerProbe probe;
    engine->play();
    ASSERT_TRUE(probe.waitForBytes(4 * 44100 / 2, 5000));  // half a second of output
    // The quieter first tune would peak at 1000, so 8000 shows that only the second load is held.
    EXPECT_EQ(probe.peak(), 8000);
}

TEST_F(SoundEngineTest, LoadingWhilePlayingReplacesTheMusic)
{
    writeTune("long.wav", 5.0, 8000);
    writeTune("quiet.wav", 5.0, 500);
    engine->load("long.wav");
    engine->play();
    engine->load("quiet.wav");
    // Loading frees the music being played, which stops it.
    EXPECT_FALSE(engine->isMusicPlaying()) << "freeing the old music stops it";
    MixerProbe probe;
    ASSERT_TRUE(probe.waitForBytes(44100, 5000));
    // Nothing plays again until play is called.
    EXPECT_EQ(probe.peak(), 0);
    engine->play();
    probe.reset();
    ASSERT_TRUE(probe.waitForBytes(4 * 44100 / 2, 5000));
    EXPECT_EQ(probe.peak(), 500);
}

TEST_F(SoundEngineTest, AMissingMusicFileThrowsAndABadOneLeavesNoMusic)
{
    writeTune("good.wav", 1.0, 3000);
    engine->load("good.wav");
    // A missing file throws from the load action instead of being logged.
    EXPECT_THROW(engine->stringAction("load", "missing.ogg"), ResourceLoaderException);

    // The text starts with the Ogg page marker, so it is taken for Ogg and then fails in the
    // decoder.
    writeFile("bad.ogg", "OggS but not really an Ogg Vorbis stream");
    LogCapture log;
    engine->load("bad.ogg");
    EXPECT_TRUE(log.contains("[error] soundengine::load() - Unable to load music from \"" + path("bad.ogg") +
                             "\". Cause: File contains data in an unimplemented format.\n"))
        << log.text();
    EXPECT_EQ(log.errors(), 1);
    engine->play();
    EXPECT_FALSE(engine->isMusicPlaying()) << "the good music was freed, the bad one never held";
}

TEST_F(SoundEngineTest, MusicTheDecoderRefusesGivesTheDecodersReason)
{
    // The setup header's last bit, which the decoder requires set.
    std::string bytes = smallOgg();
    const size_t framing = 3931;  // the last byte of the second page, which ends the setup header
    // Checking the byte before patching makes a change in smallOgg fail here rather than in the
    // log check below.
    ASSERT_EQ(bytes[framing], 0x02);
    writeFile("unframed.ogg", patchedOgg(bytes, 1, framing - 58, 0, 1));
    LogCapture log;
    engine->load("unframed.ogg");
    EXPECT_TRUE(log.contains("[error] soundengine::load() - Unable to load music from \"" + path("unframed.ogg") +
                             "\". Cause: Internal error : SF_INFO struct incomplete.\n"))
        << log.text();
    EXPECT_EQ(log.errors(), 1);
    engine->play();
    EXPECT_FALSE(engine->isMusicPlaying());
}

TEST_F(SoundEngineTest, StopLogsAnErrorAndTheMusicPlaysOn)
{
    writeTune("tune.wav", 3.0, 2000);
    engine->load("tune.wav");
    engine->play();
    LogCapture log;
    // Stop only logs an error; it does not halt the music, which the probe still hears at its
    // amplitude.
    engine->action("stop");
    EXPECT_TRUE(log.contains("[error] soundengine::stop() - Stop is unimplemented.\n")) << log.text();
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(engine->isMusicPlaying());
    MixerProbe probe;
    EXPECT_TRUE(probe.waitForPeak(2000, 5000)) << "peak " << probe.peak();
}

TEST_F(SoundEngineTest, ActionsTakeTheirOwnParameterKind)
{
    LogCapture log;
    // load needs a string parameter and play takes none, so each is refused through the other
    // entry point, and action names are matched case by case; each refusal logs one error, three
    // in all.
    EXPECT_THROW(engine->action("load"), ActionException);
    EXPECT_THROW(engine->stringAction("play", "x"), ActionException);
    EXPECT_THROW(engine->action("Play"), ActionException);
    EXPECT_EQ(log.errors(), 3);
}

TEST_F(SoundEngineTest, MusicWhoseWaveHeaderTheMixerCannotConvertIsRefusedAndTheShowPlaysOn)
{
    int cases = 0;
    for (const HostileFile& file : hostileFiles()) {
        // Only sound files that carry an expected refusal are used; the ones expected to play are
        // skipped.
        if (file.target != "sound" || file.refusal.empty())
            continue;
        SCOPED_TRACE(file.name);
        ++cases;
        // Good music is loaded before each case so the test can see the refused load leave nothing
        // held.
        writeTune("good.wav", 1.0, 3000);
        engine->load("good.wav");
        writeFile("music/" + file.name, file.make());
        LogCapture log;
        const double start = threadCpuSeconds();
        engine->stringAction("load", "music/" + file.name);
        // The CPU time of this thread spent in the refused load must stay under
        // readerSecondsLimit.
        EXPECT_LT(threadCpuSeconds() - start, readerSecondsLimit());
        EXPECT_TRUE(log.contains("[error] soundengine::load() - Unable to load music from \"" +
                                 path("music/" + file.name) + "\". Cause: " + file.refusal))
            << log.text();
        EXPECT_EQ(log.errors(), 1);
        engine->action("play");
        EXPECT_FALSE(engine->isMusicPlaying()) << "the earlier music was freed, the refused one never held";
    }
    // More than ten cases must have run, so a shrunken list of hostile files cannot pass
    // unnoticed.
    EXPECT_GT(cases, 10);
    // The engine still plays what it can.
    writeTune("after.wav", 1.0, 4000);
    engine->load("after.wav");
    MixerProbe probe;
    engine->play();
    EXPECT_TRUE(probe.waitForPeak(4000, 5000)) << "peak " << probe.peak();
}

TEST_F(SoundEngineTest, MusicPlaysOnFromMemoryWhenItsFileIsReplaced)
{
    // What plays was read whole at loading and is kept while the music is.
    writeTune("gone.wav", 1.0, 7000);
    engine->load("gone.wav");
    // The name is removed and a tune at amplitude 100 is written under it; a peak of 7000 shows
    // that play uses the bytes read at load.
    ASSERT_EQ(unlink(path("gone.wav").c_str()), 0);
    writeTune("gone.wav", 1.0, 100);
    MixerProbe probe;
    engine->play();
    EXPECT_TRUE(probe.waitForPeak(7000, 5000)) << "peak " << probe.peak();
}

TEST_F(SoundEngineTest, MusicCutShortPlaysWhatItHolds)
{
    writeTune("whole.wav", 2.0, 6000);
    std::ifstream whole(path("whole.wav"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // Half the bytes plus one keep the header and about the first second of samples.
    writeFile("cut.wav", bytes.substr(0, bytes.size() / 2 + 1));
    LogCapture log;
    engine->load("cut.wav");
    // A short file loads without an error and plays the samples it has.
    EXPECT_EQ(log.errors(), 0) << log.text();
    MixerProbe probe;
    engine->play();
    EXPECT_TRUE(probe.waitForPeak(6000, 5000)) << "peak " << probe.peak();
}

TEST_F(SoundEngineTest, TheShowsOggMusicPlaysFromMemory)
{
    // The bundled Ogg is copied into the temporary directory, where the resource path points.
    writeFile("intro1.ogg", readFile(sourceDir() + "/show/intro/intro1.ogg"));
    LogCapture log;
    engine->load("intro1.ogg");
    EXPECT_EQ(log.errors(), 0) << log.text();
    MixerProbe probe;
    engine->play();
    EXPECT_TRUE(engine->isMusicPlaying());
    EXPECT_TRUE(probe.waitForPeak(1000, 5000)) << "peak " << probe.peak();
}

TEST_F(SoundEngineTest, APipeOrADeviceNamedAsMusicIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo(path("pipe.ogg").c_str(), 0600), 0);
    // Reading a FIFO or /dev/zero could block or never end, so each load runs under a five-second
    // Watchdog and must be refused by its file type.
    ASSERT_EQ(symlink("/dev/zero", path("zero.wav").c_str()), 0);
    for (const char* name : {"pipe.ogg", "zero.wav"}) {
        SCOPED_TRACE(name);
        Watchdog guard(std::string("loading music from ") + name, 5.0);
        try {
            engine->load(name);
            // Reached only if load returns without throwing.
            ADD_FAILURE() << "loaded";
        } catch (const ResourceLoaderException& e) {
            EXPECT_NE(e.getMessage().find("\"" + path(name) + "\" is not a valid resource! Reason: not a regular file."),
                      std::string::npos)
                << e.getMessage();
        }
    }
}


TEST_F(SoundEngineTest, MusicThatFailsPartWayEndsThereWithOneWarningAtTheNextFrame)
{
    struct Case {
        std::string name;
        std::string file;
        int peak;  // the least peak of what decodes before the damage
    };
    // Two seconds of tone whose second half is overwritten: the decoder loses its place there.
    std::string broken = encodedSound(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, sineTone(44100, 2, 440, 2.0, 0.5));
    const size_t half = broken.size() / 2;
    // Each byte of the second half becomes i * 37 % 251; for example, i = 1000 gives 103. The
    // stream's header and first half stay intact.
    for (size_t i = half; i < broken.size(); ++i)
        broken[i] = static_cast<char>(i * 37 % 251);
    std::vector<Case> cases = {{"broken.flac", broken, 8001}};
    // Frames that pass their checksums and that the decoder drops: one with a bit of its residual
    // changed, and frames amid the sound whose coefficient shift is negative.
    for (const HostileFile& file : hostileFiles())
        if (file.target == "sound" && (file.name == "changed-residual.flac" || file.name == "dropped-frames.flac"))
            cases.push_back({file.name, file.make(), 4000});
    // The broken FLAC plus the two named hostile files; a renamed hostile file makes this fail.
    ASSERT_EQ(cases.size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.file);
        LogCapture log;
        engine->load(c.name);
        EXPECT_EQ(log.errors(), 0) << log.text();
        MixerProbe probe;
        engine->play();
        for (int i = 0; i < 500 && engine->isMusicPlaying(); ++i)
            SDL_Delay(10);
        EXPECT_FALSE(engine->isMusicPlaying());
        EXPECT_GE(probe.peak(), c.peak) << "what decodes before the damage plays";
        // The failure is found while the mixer pulls audio, with nothing logged; the warning
        // appears only at frameUpdate, and the second frameUpdate must not repeat it.
        EXPECT_EQ(log.warnings(), 0) << "the audio thread logs nothing";
        SoundEngine::frameUpdate();
        EXPECT_EQ(log.warnings(), 1) << log.text();
        EXPECT_TRUE(log.contains("[warning] soundengine::play() - The music \"" + path(c.name) +
                                 "\" stops part-way: decoding failed. Cause: Error : flac "))
            << log.text();
        SoundEngine::frameUpdate();
        EXPECT_EQ(log.warnings(), 1) << "one warning";
    }
}

TEST_F(SoundEngineTest, StreamedMusicTakesNoMoreMemoryForBeingLonger)
{
    // Ten minutes of 8 kHz mono would be 106 MB converted to the device's format.
    writeFile("long.flac", encodedSound(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, sineTone(8000, 1, 440, 600, 0.5)));
    const long before = residentKilobytes();
    engine->load("long.flac");
    engine->play();
    MixerProbe probe;
    // Half a second of output shows that playback has begun before memory is measured.
    ASSERT_TRUE(probe.waitForBytes(44100 * 4 / 2, 5000));
    EXPECT_TRUE(engine->isMusicPlaying());
    // Twenty MB is about a fifth of the converted size, so music converted whole at load would
    // exceed it.
    EXPECT_LT(residentKilobytes() - before, 20 * 1024) << "KB more resident";
}

TEST_F(SoundEngineTest, AChainedOggPlaysItsFirstStreamWithOneWarning)
{
    writeFile("chained.ogg", chainedOgg(smallOgg(), smallOgg()));
    LogCapture log;
    engine->load("chained.ogg");
    EXPECT_EQ(log.errors(), 0) << log.text();
    // The chained file loads with no error and exactly one warning.
    EXPECT_EQ(log.warnings(), 1) << log.text();
    EXPECT_TRUE(log.contains("[warning] soundengine::load() - The music \"" + path("chained.ogg") +
                             "\" is a chained Ogg file: only its first stream is played.\n"))
        << log.text();
    MixerProbe probe;
    engine->play();
    EXPECT_TRUE(probe.waitForPeak(1000, 5000)) << "peak " << probe.peak();
}

TEST_F(SoundEngineTest, PlayingAgainStartsTheMusicOverFromItsStart)
{
    writeTune("again.wav", 0.2, 6000);
    engine->load("again.wav");
    // Two rounds, each waiting for the tune to end, so the second play has to start over from the
    // beginning.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        MixerProbe probe;
        engine->play();
        EXPECT_TRUE(probe.waitForPeak(6000, 5000)) << "peak " << probe.peak();
        for (int i = 0; i < 500 && engine->isMusicPlaying(); ++i)
            SDL_Delay(10);
        EXPECT_FALSE(engine->isMusicPlaying()) << "played once, to its end";
    }
}

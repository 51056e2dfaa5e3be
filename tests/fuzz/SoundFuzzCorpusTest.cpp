#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzReplay.h"
#include "FuzzTarget.h"
#include "HostileFiles.h"
#include "TestSupport.h"

// Replays the sound fuzz target's inputs as the harness runs them: each file loaded as a voice
// sample and as music under every name, each load played through the mixer's own thread. SDL's
// disk driver with no delay plays as fast as the mixer mixes, so a decoder that fails only once it
// runs fails here, and quickly.
namespace {
class SoundFuzzCorpusTest : public TempDirTest {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
};

// The files under folder whose names end in one of extensions.
std::vector<std::string> filesIn(const std::string& folder, const std::vector<std::string>& extensions)
{
    std::vector<std::string> files;
    for (const std::string& file : ::filesIn(folder))
        for (const std::string& extension : extensions)
            if (file.size() > extension.size() &&
                file.compare(file.size() - extension.size(), extension.size(), extension) == 0)
                files.push_back(file);
    return files;
}

Replay replay(const std::string& bytes)
{
    return ::replay("sound", bytes);
}
}

TEST_F(SoundFuzzCorpusTest, TheShowsSoundsLoadAndTheKeptFindingsLoadOrAreRefused)
{
    const std::vector<std::string> show = filesIn(sourceDir() + "/show", {".wav", ".ogg"});
    ASSERT_EQ(show.size(), 8u) << "seven voice samples and the intro's music";
    for (const std::string& file : show) {
        SCOPED_TRACE(file);
        const Replay run = replay(readFile(file));
        EXPECT_TRUE(run.outcome.loaded) << run.outcome.refusal;
        EXPECT_EQ(run.outcome.refusal, "") << "the show's files load as samples and as music";
        EXPECT_TRUE(run.outcome.released);
    }
    const std::vector<std::string> kept = ::filesIn(sourceDir() + "/tests/fuzz/corpus/sound");
    EXPECT_FALSE(kept.empty());
    for (const std::string& file : kept) {
        SCOPED_TRACE(file);
        const Replay run = replay(readFile(file));
        EXPECT_TRUE(run.outcome.loaded || run.outcome.refusal.find("Cause: ") != std::string::npos)
            << run.outcome.refusal;
        EXPECT_TRUE(run.outcome.released);
        EXPECT_LT(run.seconds, readerSecondsLimit());
    }
}

TEST_F(SoundFuzzCorpusTest, HostileSoundFilesAreRefusedWithTheirCauseOrPlay)
{
    int files = 0;
    for (const HostileFile& file : hostileFiles()) {
        if (file.target != "sound")
            continue;
        ++files;
        SCOPED_TRACE(file.name);
        const std::string bytes = file.make();
        const Replay run = replay(bytes);
        if (file.loadsOrIsRefused) {
            EXPECT_TRUE(run.outcome.loaded || run.outcome.refusal.find("Cause: ") != std::string::npos)
                << run.outcome.refusal;
        } else if (file.refusal.empty()) {
            EXPECT_TRUE(run.outcome.loaded) << run.outcome.refusal;
        } else {
            EXPECT_FALSE(run.outcome.loaded);
            // Refused at load, as music under every name, with the check's reason after "Cause: ".
            EXPECT_NE(run.outcome.refusal.find("load() - Unable to load music from \""), std::string::npos);
            const std::string neutral = "input.sound\". Cause: ";
            const size_t line = run.outcome.refusal.find(neutral);
            ASSERT_NE(line, std::string::npos) << run.outcome.refusal;
            const std::string cause = run.outcome.refusal.substr(line + neutral.size());
            EXPECT_NE(cause.substr(0, cause.find('\n')).find(file.refusal), std::string::npos) << cause;
        }
        EXPECT_TRUE(run.outcome.released);
        EXPECT_LT(run.seconds, readerSecondsLimit()) << bytes.size() << " bytes";
    }
    EXPECT_GT(files, 40);
}

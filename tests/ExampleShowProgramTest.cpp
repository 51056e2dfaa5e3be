#include <gtest/gtest.h>

#include <string>

#include "ExampleShow.h"
#include "TestSupport.h"

// The example show of docs/reference.md, written as kelvoexample writes it, played by the program
// from its own folder (where its font set is named from) to its end: every part of it loads and
// draws without an error, and its "exit" ends it in order.
namespace {
class ExampleShowProgramTest : public TempDirTest {};
}

TEST_F(ExampleShowProgramTest, TheExampleShowPlaysToItsEndWithoutAnError)
{
    const std::string folder = path("example");
    writeExampleShow(sourceDir() + "/docs/example", folder);
    ProgramRun run = runProgram({"--timeline", "timeline.xml", "--debugframedraw", "1"}, folder);
    ASSERT_FALSE(run.status == -1 && run.output.empty()) << "the program did not run";
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string& out = run.output;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;

    // What the show is made of: each part loads at start-up, before the frame loop.
    const std::string::size_type loop = foundAt(out, "main() - Entering frame drawing loop.. Hit [ESC] to exit.");
    for (const char* loaded : {
             "[info] environment::load3DS() - Loading completed.\n",
             "[info] xmlsceneloader::loadObjectNode() - Created \"Keyframed Moon\" from Actor \"moon.lwo\"",
             "[info] xmlsceneloader::loadObjectNode() - Created \"Keyframed Arm\" from Actor \"arm.lwo\"",
             "[info] fontset::load() - Loading completed. 2 Fonts loaded to a Fontset.\n",
         })
        EXPECT_LT(foundAt(out, loaded), loop) << loaded;
    // The scenes follow each other, and the 3D one holds all it was given.
    const std::string::size_type space = foundAt(out, "activateEnvironment() - Switching environment to \"space\".", loop);
    foundAt(out,
            "environment::printInfo() - Statistics: Environment \"space\" has 1 cameras, 1 meshes, 2 actors, 2 keyframed "
            "actors, 2 lights,",
            space);
    const std::string::size_type ending = foundAt(out, "Switching environment to \"ending\".", space);
    foundAt(out, "run() - 22.00 Secs. Running \"sound.load(\"voice.wav\").", ending);
    foundAt(out, "run() - 30.00 Secs. Running exit().", ending);
    foundAt(out, "drawFrame() - Exit requested. Terminating..", ending);
}

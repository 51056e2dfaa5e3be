#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EnvironmentController.h"
#include "ExampleShow.h"
#include "GLEnvironment.h"
#include "Pixels.h"
#include "Program.h"
#include "ResourceLoader.h"
#include "TestSupport.h"
#include "XMLTimeline.h"

// The example show of docs/reference.md, written as kelvoexample writes it, played by the program
// from its own folder (where its font set is named from) to its end: every part of it loads and
// draws without an error, and its "exit" ends it in order. Then its frame at 12 s, drawn in this
// process as the program draws it (back faces culled), shows each thing of its 3D scene.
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

namespace {
// The example show played in this process, as the program plays it, on a window of its own: the
// program's start state, its fixed-step clock ("--debugframedraw 1") and its frame step, so that
// each frame is drawn at an exact time.
class ExampleShowFrames {
public:
    explicit ExampleShowFrames(const std::string& folder) : controller(new EnvironmentController())
    {
        window.SetUp();
        Program::setStartState();
        controller->initialize();
        timeline.setRoot(controller);
        ResourceLoader::setResourcePath(folder + "/");
        timeline.load("timeline.xml");
        program.attach(controller, &timeline);
        std::vector<std::string> options = {"kelvo", "--debugframedraw", "1"};
        std::vector<char*> arguments;
        for (std::string& option : options)
            arguments.push_back(&option[0]);
        program.applyCommandline(static_cast<int>(arguments.size()), arguments.data());
        program.windowResize(-1, -1);
        timeline.update(0.0f);
    }
    ~ExampleShowFrames()
    {
        delete controller;
        ResourceLoader::setResourcePath("");
        window.TearDown();
    }

    // Draws the frames of 0 s up to seconds, one a second, as the program does; the frame of
    // seconds is left in the back buffer, where glReadPixels reads it.
    void playTo(int seconds)
    {
        for (int t = 0; t < seconds; ++t)
            program.drawFrame();
        timeline.update(static_cast<float>(seconds));
        controller->render(seconds);
    }

private:
    GLEnvironment window;
    EnvironmentController* controller;  // owned
    XMLTimeline timeline;
    Program program;
};
}


namespace {
// A window rectangle in pixels from the lower-left corner, and the colour that must be found in it.
struct Sighting {
    const char* what;
    int left, bottom, right, top;  // right and top excluded
    bool (*colour)(const Pixel&);
    const char* colourName;
};

// How many pixels of the rectangle are of the sighting's colour, in the frame drawn last.
int pixelsOfColour(const Sighting& s)
{
    const int width = s.right - s.left, height = s.top - s.bottom;
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(s.left, s.bottom, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int count = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        count += s.colour(Pixel{rgb[i], rgb[i + 1], rgb[i + 2]}) ? 1 : 0;
    return count;
}
}

TEST_F(ExampleShowProgramTest, AtTwelveSecondsTheMoonTheArmsTwoPartsAndTheTextShowWhereTheyMust)
{
    writeExampleShow(sourceDir() + "/docs/example", temp->path());
    LogCapture quiet;
    ExampleShowFrames show(temp->path());
    show.playTo(12);
    // Each colour is one nothing else in its rectangle has: the lit moon is nearly white, the arm's
    // parts pure green and red, the glyphs orange (full red, some green, little blue). The sky
    // behind them is blue, the ground dark, the bones one-pixel white lines.
    const Sighting sightings[] = {
        {"the moon", 340, 350, 440, 440, [](const Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 170; }, "pale"},
        {"the arm's upper part", 265, 278, 305, 308, [](const Pixel& p) { return p.g > 200 && p.r < 60 && p.b < 60; },
         "green"},
        {"the arm's lower part", 315, 303, 355, 338, [](const Pixel& p) { return p.r > 200 && p.g < 60 && p.b < 60; },
         "red"},
        {"the text's H (its left leg)", 20, 134, 75, 229,
         [](const Pixel& p) { return p.r > 220 && p.g > 100 && p.g < 240 && p.b < 120; }, "orange"},
        {"the text's I (its stem)", 470, 149, 530, 214,
         [](const Pixel& p) { return p.r > 220 && p.g > 100 && p.g < 240 && p.b < 120; }, "orange"},
    };
    for (const Sighting& s : sightings) {
        const int found = pixelsOfColour(s);
        // A fifth of the rectangle at least: the thing itself, not a stray pixel of an edge.
        EXPECT_GE(found, (s.right - s.left) * (s.top - s.bottom) / 5)
            << s.what << ": " << found << " " << s.colourName << " pixels in (" << s.left << ", " << s.bottom
            << ") - (" << s.right << ", " << s.top << ")";
    }
}

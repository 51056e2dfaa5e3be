/*
 * Plays a small show end to end in a temporary directory and reads the program's log. The timeline
 * builds the environment "world" from a scene file at 0 s, then loads a malformed scene file at 1
 * s. The test checks that the loading, object creation, statistics and first-frame messages appear
 * in that order. It then checks that the second load ends the run with status 1 and that playback
 * never finishes.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

// A show whose 3D scene comes from an XML scene file, played by the program as a user runs it:
// the scene file and its object are found beside the timeline, the object through a file name
// written with a backslash.
namespace {
// The camera name "eye" must match the camera in WORLD. The action at 1 s is the one expected to
// fail.
const char* const SHOW =
    "<timeline>\n"
    "  <action name=\"createEnvironment\" type=\"string\" time=\"0\" param=\"world\"/>\n"
    "  <action name=\"world.loadXMLScene\" type=\"string\" time=\"0\" param=\"scenes/world.xml\"/>\n"
    "  <action name=\"world.cameraController.setCamera\" type=\"string\" time=\"0\" param=\"eye\"/>\n"
    "  <action name=\"loadResources\" type=\"string\" time=\"0\" param=\"world\"/>\n"
    "  <action name=\"setActiveEnvironment\" type=\"string\" time=\"0\" param=\"world\"/>\n"
    "  <action name=\"world.loadXMLScene\" type=\"string\" time=\"1\" param=\"scenes/broken.xml\"/>\n"
    "</timeline>\n";

// Builds one channel with two TCB keys, at frame 0 and frame 24, so each value moves between at0
// and at24 over the scene's first 24 frames.
std::string keys(const std::string& channel, const std::string& at0, const std::string& at24)
{
    return "<channel name=\"" + channel + "\"><key frame=\"0\" value=\"" + at0 +
           "\" curve=\"tcb\" tension=\"0\" continuity=\"0\" bias=\"0\"/><key frame=\"24\" value=\"" + at24 +
           "\" curve=\"tcb\" tension=\"0\" continuity=\"0\" bias=\"0\"/></channel>\n";
}

// In C++ source "models\\cube.lwo" is a single backslash. The log is expected to echo the name in
// that form, while the file itself is written to models/cube.lwo.
const std::string WORLD = "<?xml version=\"1.0\"?>\n<scene fps=\"24\">\n"
                          "<camera name=\"eye\">" + keys("Position.X", "0", "0") + keys("Position.Y", "0", "0") +
                          keys("Position.Z", "-5", "-6") + "</camera>\n"
                          "<light name=\"lamp\">" + keys("Position.X", "0", "1") + keys("Position.Y", "3", "3") +
                          keys("Position.Z", "-4", "-4") + "</light>\n"
                          "<object name=\"Cube\" filename=\"models\\cube.lwo\">" + keys("Rotation.H", "0", "3") +
                          keys("Rotation.P", "0", "0") + keys("Rotation.B", "0", "0") + "</object>\n"
                          "</scene>\n";

std::string squareObject()
{
    // Supplies the object data stored at the path the scene's filename points to.
    return paintedSquareLwo(1.0f, 1.0f, 0.5f, 0.0f);
}

class XMLSceneProgramTest : public TempDirTest {};
}

TEST_F(XMLSceneProgramTest, AShowPlaysItsSceneFileUntilABrokenOneEndsIt)
{
    writeFile("show/show.xml", SHOW);
    writeFile("show/scenes/world.xml", WORLD);
    writeFile("show/models/cube.lwo", squareObject());
    // Not well formed: the camera is never closed.
    writeFile("show/scenes/broken.xml", "<scene fps=\"24\"><camera name=\"late\">" + keys("Position.X", "0", "0") +
                                            "</scene>\n");
    // Paths are relative to the temporary directory. An end time of 3 s lies past the failing
    // action at 1 s, so only the failure can stop the run early.
    ProgramRun run = runProgram({"--timeline", "show/show.xml", "--debugframedraw", "0.5", "--endtime", "3"},
                                temp->path());
    // A status of -1 with no output means the program never started, so the log checks below would
    // say nothing useful.
    ASSERT_FALSE(run.status == -1 && run.output.empty()) << "the program did not run";
    const std::string& out = run.output;

    // Each foundAt position is kept so the EXPECT_LT checks can confirm the order of the messages.
    std::string::size_type loading =
        foundAt(out, "[info] environment::loadXMLScene() - Loading XML Scene object \"scenes/world.xml\" to Environment "
                "\"world\"..\n");
    std::string::size_type created =
        foundAt(out, "[info] xmlsceneloader::loadObjectNode() - Created \"Keyframed Cube\" from Actor \"models\\cube.lwo\" "
                "and Keyframer \"Anonymous object\".\n");
    std::string::size_type statistics =
        foundAt(out, "printInfo() - Statistics: Environment \"world\" has 1 cameras, 0 meshes, 1 actors, 1 keyframed "
                "actors, 1 lights, ");
    foundAt(out, "[info] keyframercontroller::initialize() - Initializing keyframers.\n");
    // The first frame draws through the file's camera.
    std::string::size_type frame = foundAt(out, "[info] hpbcamera::render() - Not initialized. Initializing..\n");
    EXPECT_LT(loading, created);
    EXPECT_LT(created, statistics);
    EXPECT_LT(statistics, frame);

    // The broken file at 1 s ends the show as a failure, naming the file and the fault.
    EXPECT_EQ(run.status, 1) << out;
    foundAt(out, "Action \"world.loadXMLScene\" timed at 1.00 seconds");
    foundAt(out, "loadXMLScene() - Failed to load XML scene file \"scenes/broken.xml\". "
            "KelvoEngineException::::XMLParserException::load() - Arrggh! Error occurred while parsing "
            "\"show/scenes/broken.xml\". Errors should have been reported by the parser.");
    // The missing message shows playback stopped at the failure rather than running to the end
    // time.
    EXPECT_EQ(out.find("End of Playback"), std::string::npos) << out;
}

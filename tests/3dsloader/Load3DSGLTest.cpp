/*
 * Tests the scene's "load3DS" action from start to finish. A small 3D Studio file is built in
 * memory, written into the fixture's temporary folder and loaded into an Environment named
 * "stage". The results are checked through the scene's component counts, the captured log, the
 * rendered pixels and, on failure, the exception text. Each test writes the file before it calls
 * the action, because the action reads it from disk. The last test runs the whole program on a
 * timeline that creates the scene, loads the file from a subfolder and picks its camera, then
 * searches the program's output.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <string>

#include "3dsChunkIds.h"
#include "Environment.h"
#include "GLEnvironment.h"
#include "KeyframedMesh.h"
#include "Pixels.h"
#include "ResourceLoader.h"
#include "SceneViews.h"
#include "StringUtil.h"
#include "TestSupport.h"
#include "ThreeDSScenes.h"
#include "ThreeDSWriter.h"

using namespace _3dsChunk;

// The 3D scene's "load3DS" action: a 3D Studio file read into the scene the timeline names, and
// the show that plays it.
namespace {
// A camera looking at a square that a red lamp lights and that moves right over ten frames.
std::string stage()
{
    // The material chunk comes first, so "Paint" is the first name the file defines; the
    // double-load test below depends on that order.
    ThreeDSWriter w;
    w.chunk(MATERIAL).chunk(MATERIAL_NAME).str("Paint").end();
    w.raw(chunkOf(MATERIAL_DIFFUSE, colourByte(255, 255, 255)) + chunkOf(MATERIAL_AMBIENT, colourByte(0, 0, 0)));
    w.end();
    w.chunk(OBJECT_BLOCK).str("Cam").chunk(CAMERA).vec(0, -10, 0).vec(0, 0, 0).f32(0).f32(35).end().end();
    w.raw(lightObject("Lamp", 0, -10, 0, colourFloat(1, 0, 0)));
    w.chunk(OBJECT_BLOCK).str("Square").chunk(TRI_MESH);
    w.chunk(VERTEX_LIST).u16(4).vec(-1, 0, -1).vec(1, 0, -1).vec(1, 0, 1).vec(-1, 0, 1).end();
    // The face list is left open so that the face-material chunk nests inside it. Each face is
    // three corner indices and one more 16-bit value, here 0.
    w.chunk(FACE_LIST).u16(2).u16(0).u16(1).u16(2).u16(0).u16(0).u16(2).u16(3).u16(0);
    // Assigns "Paint" to a count of 2 faces, indices 0 and 1.
    w.chunk(FACE_MATERIAL).str("Paint").u16(2).u16(0).u16(1).end();
    // These three end() calls close the face list, the mesh and the object block.
    w.end().end().end();
    // Frames 0 to 10, with Square's position key going from x 0 at frame 0 to x 3 at frame 10.
    const std::string animation = keyframerData(
        frames(0, 10) + chunkOf(OBJECT_TRACK, nodeId(0) + nodeName("Square") +
                                                  positionKeys({{0, 0, {}, 0, 0, 0}, {10, 0, {}, 3, 0, 0}})));
    // The main chunk holds the editor data and then the keyframer data.
    return inMain(editor(w.bytes()) + animation);
}

class Load3DSTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Clears any resource path so that file names are used as given.
        ResourceLoader::setResourcePath("");
        // Drops GL errors raised earlier, so that they are not blamed on these tests.
        drainGLErrors();
        scene = std::make_unique<Environment>();
        scene->setName("stage");
    }
    void TearDown() override
    {
        leaveLitScene();
        TempDirTest::TearDown();
    }

    std::unique_ptr<Environment> scene;
};
}

TEST_F(Load3DSTest, TheActionFillsTheSceneAndLogsAroundTheLoad)
{
    writeFile("stage.3ds", stage());
    LogCapture log;
    scene->stringAction("load3DS", "stage.3ds");
    EXPECT_EQ(log.text(), "[info] environment::load3DS() - Loading .3ds scene \"stage.3ds\" to Environment \"stage\"..\n"
                          "[info] environment::load3DS() - Loading completed.\n");
    // One of each kind: Square, Lamp, Paint, Cam, and the keyframer built from Square's track.
    EXPECT_EQ(scene->getKeyframedMeshes().size(), 1);
    EXPECT_EQ(scene->getLights().size(), 1);
    EXPECT_EQ(scene->getSurfaces().size(), 1);
    EXPECT_EQ(scene->getCameraController().size(), 1);
    EXPECT_EQ(scene->getKeyframerController().getKeyframerCount(), 1);
}

TEST_F(Load3DSTest, TheSceneDrawsTheFileThroughItsCameraAndAnimatesIt)
{
    writeFile("stage.3ds", stage());
    scene->stringAction("load3DS", "stage.3ds");
    scene->stringAction("cameraController.setCamera", "Cam");
    scene->setViewState();
    scene->render(0.0);
    // The window's centre pixel, where the square sits at frame 0. White paint under a red lamp
    // gives high red and low green.
    const Pixel lit = readPixel(320, 240);
    EXPECT_GT(lit.r, 100) << "white paint in red light: " << describe(lit);
    EXPECT_LT(lit.g, 40) << describe(lit);
    scene->setViewState();
    // Time 10/24 reaches frame 10, the last key, where Square has moved 3 units along x. The
    // centre goes black and the red shows further right, at x 500.
    scene->render(10.0 / 24.0);
    EXPECT_TRUE(nearColour(readPixel(320, 240), 0, 0, 0, 2)) << "moved away: " << describe(readPixel(320, 240));
    EXPECT_GT(readPixel(500, 240).r, 100) << describe(readPixel(500, 240));
}

TEST_F(Load3DSTest, AFailedLoadNamesTheFileAndTheLoadersMessage)
{
    LogCapture log;
    try {
        scene->stringAction("load3DS", "missing.3ds");
        ADD_FAILURE() << "no exception";
    } catch (const EnvironmentException& e) {
        // The environment's message wraps the loader's message whole.
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::EnvironmentException::load3DS() - Failed to load .3ds scene "
                                  "file \"missing.3ds\". Caught an exception. KelvoEngineException::::"
                                  "3dsLoaderException::load() - 3d scene loading failed. Unable to open 3ds scene "
                                  "resource. ");
    }
    // A failed load must not log the completion line.
    EXPECT_FALSE(log.contains("Loading completed."));
}

// A name from the file stays whole in the scene, but every line that prints it, at every level,
// prints its beginning and its length.
TEST_F(Load3DSTest, AMeshNamedByAMegabyteKeepsItsNameWhileTheLogStaysSmall)
{
    // 1 << 20 is 1048576 characters, the count the log line reports.
    const std::string name(1 << 20, 'm');
    ThreeDSWriter w;
    w.chunk(OBJECT_BLOCK).str("Cam").chunk(CAMERA).vec(0, -10, 0).vec(0, 0, 0).f32(0).f32(35).end().end();
    w.chunk(OBJECT_BLOCK).str(name).chunk(TRI_MESH);
    w.chunk(VERTEX_LIST).u16(3).vec(-1, 0, -1).vec(1, 0, -1).vec(1, 0, 1).end();
    // The mesh has vertices but no face list, which triggers the "has no triangles" warning when
    // it renders.
    w.end().end();
    const std::string animation =
        keyframerData(frames(0, 10) + chunkOf(OBJECT_TRACK, nodeId(0) + nodeName(name) +
                                                                positionKeys({{0, 0, {}, 0, 0, 0}})));
    writeFile("long.3ds", inMain(editor(w.bytes()) + animation));

    LogCapture log;
    // The frame level lets per-frame lines through, so the size bound below also covers lines
    // printed on every render.
    Log::getInstance()->setLevel(LogLevel::frame);
    scene->stringAction("load3DS", "long.3ds");
    scene->stringAction("cameraController.setCamera", "Cam");
    scene->setViewState();
    scene->render(0.0);
    // A second render repeats the per-frame lines, so each copy of the name must stay shortened.
    scene->render(0.5);
    ASSERT_TRUE(scene->getKeyframedMeshes().exists(name));
    EXPECT_EQ(scene->getKeyframedMeshes().find(name)->getName(), name);
    const std::string shown = "\"" + name.substr(0, QUOTED_LENGTH) + "...\" (1048576 characters)";
    EXPECT_TRUE(log.contains("[warning] mesh::render() - Mesh " + shown + " has no triangles!\n"))
        << log.text().substr(0, 4000);
    // 20000 is far below even one full copy of the name.
    EXPECT_LT(log.text().size(), 20000u) << log.text().substr(0, 4000);
}

TEST_F(Load3DSTest, LoadingTheSameFileTwiceIntoOneSceneFailsAtItsFirstName)
{
    writeFile("stage.3ds", stage());
    scene->stringAction("load3DS", "stage.3ds");
    try {
        // The second load fails at the first name it meets again: the material "Paint", which the
        // scene's surface factory already holds.
        scene->stringAction("load3DS", "stage.3ds");
        ADD_FAILURE() << "no exception";
    } catch (const EnvironmentException& e) {
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::EnvironmentException::load3DS() - Failed to load .3ds scene "
                                  "file \"stage.3ds\". Caught an exception. KelvoEngineException::::Factory<Surface>"
                                  "Exception::create() - Unable to create new component. Component \"Paint\" already "
                                  "exists in this factory!.");
    }
    // A second scene takes the same file whole.
    Environment other;
    // A fresh Environment has empty factories, so the same file loads there with no clash.
    other.stringAction("load3DS", "stage.3ds");
    EXPECT_EQ(other.getKeyframedMeshes().size(), 1);
}

TEST_F(Load3DSTest, AShowLoadsTheFileFromTheTimelinesFolderAndPlaysIt)
{
    writeFile("show/scenes/stage.3ds", stage());
    // The scene path uses a backslash and is relative to the timeline's folder, "show".
    writeFile("show/show.xml",
              "<?xml version=\"1.0\"?>\n"
              "<timeline>\n"
              "  <action name=\"createEnvironment\" type=\"string\" time=\"0\" param=\"stage\"/>\n"
              "  <action name=\"stage.load3DS\" type=\"string\" time=\"0\" param=\"scenes\\stage.3ds\"/>\n"
              "  <action name=\"stage.cameraController.setCamera\" type=\"string\" time=\"0\" param=\"Cam\"/>\n"
              "  <action name=\"setActiveEnvironment\" type=\"string\" time=\"0\" param=\"stage\"/>\n"
              "</timeline>\n");
    ProgramRun run = runProgram({"--timeline", "show/show.xml", "--debugframedraw", "1", "--endtime", "1"}, temp->path());
    // A status of -1 with no output means the program never started, as opposed to failing.
    ASSERT_FALSE(run.status == -1 && run.output.empty()) << "the program did not run";
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string& out = run.output;
    EXPECT_NE(out.find("[info] environment::load3DS() - Loading .3ds scene \"scenes\\stage.3ds\" to Environment "
                       "\"stage\"..\n[info] environment::load3DS() - Loading completed.\n"),
              std::string::npos)
        << out;
    // The scene's summary line must show the counts the file supplies.
    EXPECT_NE(out.find("Environment \"stage\" has 1 cameras, 1 meshes, 0 actors, 0 keyframed actors, 1 lights, 1 "
                       "surfaces (in library) and 0 textures."),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
}

/*
 * Drives Environment, the 3D scene, on the shared GL window and checks it three ways: its own
 * state, the log lines a LogCapture collects, and pixels read back after a render. The fixture
 * names its scene "space", and its tests draw through frame(), which calls setViewState before
 * render as the controller does. Several tests build Environments of their own, to start from a
 * fresh one or to set two scenes against each other. GL light and lighting switches are global, so
 * tests turn GL_LIGHT0 off or leave the lit scene between cases. Scene files are written to a
 * temporary folder, which is the resource path only while they load.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>
#include <vector>

#include "3dsChunkIds.h"
#include "Environment.h"
#include "Environment2D.h"
#include "GLEnvironment.h"
#include "ResourceLoader.h"
#include "SceneViews.h"
#include "StaticMesh.h"
#include "Surface.h"
#include "TestSupport.h"
#include "ThreeDSScenes.h"
#include "ThreeDSWriter.h"
#include "ViewStateCheck.h"

// The 3D scene on the shared window: its state, log lines and pixels read back from the back
// buffer.
namespace {
class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drainGLErrors();
        // The name shows in the log lines and exception messages the tests match, as in
        // Environment "space".
        scene.setName("space");
    }
    void TearDown() override
    {
        leaveLitScene();
    }

    // A current camera at the origin, looking down -z.
    void addCamera()
    {
        // Goes through stringAction, the path a timeline uses, rather than calling the camera
        // controller directly.
        scene.stringAction("cameraController.createHpbCamera", "eye");
        scene.stringAction("cameraController.setCamera", "eye");
    }

    // As the controller renders a scene: its view, then its render.
    Pixel frame(double time)
    {
        scene.setViewState();
        scene.render(time);
        // 320, 240 is the centre of the 640 by 480 view that the perspective cases below assume,
        // and the square of squareInFront covers it.
        return readPixel(320, 240);
    }

    Environment scene;
};

std::string show(const Pixel& p)
{
    // Formats a pixel for failure messages, as in (0, 128, 255).
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// Makes mesh a square two units wide, five units in front of a camera at the origin looking down
// -z and facing it, drawn with one surface of the default material; returns that surface (the
// mesh's).
Surface* squareInFront(StaticMesh& mesh, Environment& owner)
{
    // The surface goes into the mesh's own registry under "paint", the name setSurfaceName gives
    // the mesh, so the pointer returned is the surface the mesh draws with.
    Surface* paint = mesh.getSurfaces().store("paint", std::make_unique<Surface>(&owner));
    // Both triangles run counter-clockwise as seen from the origin. Each corner is sqrt(1 + 1 +
    // 25) = sqrt(27) from the eye, the distance the lighting figures below use.
    mesh.addTriangle(Vector(-1, -1, -5), Vector(1, -1, -5), Vector(1, 1, -5));
    mesh.addTriangle(Vector(-1, -1, -5), Vector(1, 1, -5), Vector(-1, 1, -5));
    mesh.setSurfaceName("paint");
    return paint;
}
}

TEST_F(EnvironmentTest, NewSceneHasItsRegistriesDefaultsAndChildren)
{
    // Each registry reports its factory name, which also opens its exception messages, as in
    // Factory<Fader>Exception.
    EXPECT_EQ(scene.getLights().getFactoryName(), "Factory<Light>");
    EXPECT_EQ(scene.getSurfaces().getFactoryName(), "Factory<Surface>");
    EXPECT_EQ(scene.getFaders().getFactoryName(), "Factory<Fader>");
    EXPECT_TRUE(scene.isLightingEnabled());
    EXPECT_TRUE(scene.isTexturingEnabled());
    EXPECT_EQ(scene.getLightCount(), 0);
    EXPECT_EQ(scene.getCurrentSurface(), nullptr);
    // Construction initialises nothing; the first render does, as the next test shows.
    EXPECT_FALSE(scene.isInitialized());
    EXPECT_FALSE(scene.areResourcesLoaded());

    // Timeline paths reach the texture manager and the camera controller.
    scene.stringAction("textureManager.createTexture", "stone.jpg");
    EXPECT_TRUE(scene.getTextureManager().exists("stone.jpg"));
    scene.stringAction("cameraController.createTrackCamera", "track");
    EXPECT_TRUE(scene.getCameraController().exists("track"));
}

TEST_F(EnvironmentTest, FirstRenderOfASceneNeverActivatedInitializesItAndLogsTheStatistics)
{
    addCamera();
    LogCapture log;
    // Only a camera exists, so the statistics line counts 1 camera and nothing else.
    frame(0.0);
    const std::string text = log.text();
    // foundAt gives each line's position in the log, so the comparisons below check their order:
    // render warns, then initialize starts, decides lighting, initialises the keyframers and
    // prints the statistics last.
    std::string::size_type late = foundAt(text, "[warning] environment::render() - Not initialized. Initializing..\n");
    std::string::size_type start = foundAt(text, "[info] environment::initialize() - Initializing environment \"space\".\n");
    std::string::size_type unlit = foundAt(text, "[info] environment::initialize() - Scene has no lights, lighting is disabled.\n");
    std::string::size_type keyframers = foundAt(text, "[warning] keyframercontroller::initialize() - No keyframers available.\n");
    std::string::size_type statistics =
        foundAt(text, "[info] environment::printInfo() - Statistics: Environment \"space\" has 1 cameras, 0 meshes, 0 "
                 "actors, 0 keyframed actors, 0 lights, 0 surfaces (in library) and 0 textures. \n");
    EXPECT_LT(late, start);
    EXPECT_LT(start, unlit);
    EXPECT_LT(unlit, keyframers);
    EXPECT_LT(keyframers, statistics);
    EXPECT_TRUE(scene.isInitialized());
    EXPECT_TRUE(scene.areResourcesLoaded());
    // With no lights at initialisation the scene's lighting is switched off, though a new scene
    // reports it enabled.
    EXPECT_FALSE(scene.isLightingEnabled());

    log.clear();
    frame(1.0);
    // A second frame logs nothing, so initialisation and its statistics are not repeated.
    EXPECT_EQ(log.text(), "") << "initialised once";
}

TEST_F(EnvironmentTest, LightingIsDecidedAtInitializationFromTheLightsThatExist)
{
    struct Case {
        const char* what;
        int lights;
        bool lit;
    } cases[] = {{"no lights", 0, false}, {"one light", 1, true}};
    for (const Case& c : cases) {
        // A fresh scene for each case, because lighting is decided once, at initialisation.
        Environment own;
        own.getCameraController().createHpbCamera("eye");
        own.getCameraController().setCamera("eye");
        for (int i = 0; i < c.lights; ++i)
            own.getLights().create("lamp" + std::to_string(i), &own);
        own.initialize();
        EXPECT_EQ(own.isLightingEnabled(), c.lit) << c.what;
        // The decision reaches GL at initialize and holds through setViewState and render.
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, c.lit) << c.what;
        own.setViewState();
        own.render(0.0);
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, c.lit) << c.what << ", while the scene draws";
        if (c.lights > 0) {
            // The first light takes the first number.
            EXPECT_EQ(own.getLights().find("lamp0")->getLightId(), GL_LIGHT0) << c.what;
            EXPECT_TRUE(glIsEnabled(GL_LIGHT0)) << c.what;
        }
        // GL light switches are global, so the next case and the fixture's scene must not inherit
        // this light.
        glDisable(GL_LIGHT0);
    }

    // A light loaded after initialisation does not switch the lighting on.
    addCamera();
    // Initialised with no lights, so lighting is already off when the light is created.
    scene.initialize();
    scene.getLights().create("late", &scene);
    frame(0.0);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    // The render that follows does not initialise the late light, because the scene's
    // initialisation has already run.
    EXPECT_FALSE(scene.getLights().find("late")->isInitialized());
}

TEST_F(EnvironmentTest, LightsTakeTheirNumbersInNameOrderUntilGLMaxLightsAreTaken)
{
    GLint maxLights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    // The loop below needs at least 8 GL lights.
    ASSERT_GE(maxLights, 8);
    addCamera();
    // Names that sort as the numbers do: l0 .. l<max>, one more than there are numbers.
    for (GLint i = 0; i <= maxLights; ++i)
        scene.getLights().create("l" + std::string(i < 10 ? "0" : "") + std::to_string(i), &scene);
    // With 8 GL lights the names are l00 .. l08, nine lights. The zero padding keeps name order
    // equal to number order up to l99. The ninth, l08, finds every number taken, and
    // reserveLightIndex throws out of the render.
    try {
        frame(0.0);
        FAIL() << "one light too many";
    } catch (EnvironmentException& e) {
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::EnvironmentException::reserveLightIndex() - Maximum light "
                                  "count exceeded!\n");
    }
    // The lights before the failure kept their numbers in name order: l00 holds GL_LIGHT0 and l07
    // holds GL_LIGHT0 + 7.
    for (GLint i = 0; i < maxLights; ++i) {
        const std::string name = "l" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        EXPECT_EQ(scene.getLights().find(name)->getLightId(), GL_LIGHT0 + i) << name;
    }
    // The count stops at the maximum, and the failed reservation adds nothing.
    EXPECT_EQ(scene.getLightCount(), maxLights);
}

namespace {
// Nine lights L1 .. L9 in file order and a camera "Cam" at the origin of the engine's axes,
// looking down -z. In the 3D Studio file L1 .. L8 are dim red and L9 bright green, and L9 has a
// position track; the XML scene's lights keep their white defaults.
std::string nineLights3ds()
{
    using namespace _3dsChunk;
    ThreeDSWriter w;
    // Both end() calls are needed: the first closes CAMERA, the second OBJECT_BLOCK.
    w.chunk(OBJECT_BLOCK).str("Cam").chunk(CAMERA).vec(0, 0, 0).vec(0, 10, 0).f32(0).f32(35).end().end();
    for (int i = 1; i <= 9; ++i)
        w.raw(lightObject("L" + std::to_string(i), 0, 0, 0,
                          i < 9 ? colourFloat(0.1f, 0.0f, 0.0f) : colourFloat(0.0f, 1.0f, 0.0f)));
    const std::string track =
        chunkOf(POINTLIGHT_TRACK, nodeId(0) + nodeName("L9") + positionKeys({{0, 0, {}, 0, 0, 0}}));
    // The editor part holds the objects, and the keyframer part holds frames 0 .. 10 and L9's
    // track; inMain wraps both as one file.
    return inMain(editor(w.bytes()) + keyframerData(frames(0, 10) + track));
}

std::string nineLightsXml()
{
    // The lights carry no attributes and keep white defaults, so the XML case expects a saturated
    // white centre.
    std::string body = "<camera name=\"Cam\"></camera>\n";
    for (int i = 1; i <= 9; ++i)
        body += "<light name=\"L" + std::to_string(i) + "\"></light>\n";
    return "<?xml version=\"1.0\"?>\n<scene fps=\"24\">\n" + body + "</scene>\n";
}
}

// A scene holds as many lights as OpenGL lights at once: a loader leaves out those beyond, in
// file order, naming each, and the scene draws its first frame with the others.
TEST_F(EnvironmentTest, ALoaderRefusesTheLightsBeyondGLMaxLightsAndTheSceneDraws)
{
    ASSERT_EQ(Environment::getMaxLights(), 8) << "the files below hold one light more than this";
    struct Case {
        const char* action;
        const char* file;
        std::string content;
        const char* warning;  // the loader's log line, before its words of refusal
        Pixel lit;            // the square's centre, lit by L1 .. L8
        int tolerance;
    } cases[] = {
        // 0.02 ambient + 8 lights x 0.1 red x 0.8 diffuse x 5 / sqrt(27) at the corners; L9 would
        // add as much green as ten times that.
        {"load3DS", "nine.3ds", nineLights3ds(), "[warning] 3dsloader::readLight() - ", {162, 5, 5}, 3},
        {"loadXMLScene", "nine.xml", nineLightsXml(), "[warning] xmlsceneloader::loadLightNode() - ",
         {255, 255, 255}, 0},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder. It is the resource path only for the load, and the path
        // is reset right after, so later tests resolve files as before.
        TempDir folder;
        writeFile(folder.file(c.file), c.content);
        ResourceLoader::setResourcePath(folder.path() + "/");
        Environment own;
        own.setName("nine");
        LogCapture log;
        own.stringAction(c.action, c.file);
        ResourceLoader::setResourcePath("");
        // The refusal is the only warning, and there is no error.
        EXPECT_EQ(log.warnings(), 1) << c.file << ": " << log.text();
        EXPECT_EQ(log.errors(), 0) << c.file << ": " << log.text();
        EXPECT_TRUE(log.contains(std::string(c.warning) +
                                 "Light \"L9\" of scene \"nine\" is refused: a scene has at most 8 lights.\n"))
            << c.file << ": " << log.text();
        // L1 .. L8 are kept: the loader refuses by file order, so the ninth light is the one left
        // out.
        ASSERT_EQ(own.getLights().size(), 8) << c.file;
        for (int i = 1; i <= 8; ++i)
            EXPECT_TRUE(own.getLights().exists("L" + std::to_string(i))) << c.file << ": L" << i;

        // Cam came from the file, and making it current lets the scene render.
        own.getCameraController().setCamera("Cam");
        StaticMesh square(&own);
        squareInFront(square, own);
        own.setViewState();
        // The scene's render clears the window and sets its lights. The square is drawn after it,
        // into the same back buffer.
        own.render(0.0);
        square.render(0.0);
        // For the 3DS file the centre is 0.02 + 8 x 0.1 x 0.8 x 0.962 = 0.636 red, x 255 = 162,
        // and 0.02 x 255 = 5 in green and blue. The XML file's white lights push every channel
        // past 1, to 255, so that case needs no tolerance.
        EXPECT_TRUE(closeColour(readPixel(320, 240), c.lit, c.tolerance)) << c.file << ": " << show(readPixel(320, 240));
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + i)) << c.file << ": light number " << i;
        EXPECT_EQ(own.getLightCount(), 8) << c.file;
        // Turns the lights off before the next case's scene.
        leaveLitScene();
    }
}

TEST_F(EnvironmentTest, LightNumbersAreGivenBackAsAStack)
{
    // Numbers are handed out from GL_LIGHT0 upward.
    EXPECT_EQ(scene.reserveLightIndex(), GL_LIGHT0);
    EXPECT_EQ(scene.reserveLightIndex(), GL_LIGHT0 + 1);
    glEnable(GL_LIGHT1);
    // Releasing the top number turns its GL light off and lowers the count, so the next
    // reservation hands the same number back.
    scene.releaseLightIndex(GL_LIGHT0 + 1);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_EQ(scene.getLightCount(), 1);
    EXPECT_EQ(scene.reserveLightIndex(), GL_LIGHT0 + 1);

    // Giving back more than was taken, or a value that names no light, leaves no GL error and no
    // negative count behind.
    scene.releaseLightIndex(GL_LIGHT0 + 1);
    scene.releaseLightIndex(GL_LIGHT0);
    // The second release of GL_LIGHT0 goes past what was reserved, and 12345 is no light's number;
    // the count still ends at 0.
    scene.releaseLightIndex(GL_LIGHT0);
    scene.releaseLightIndex(12345);
    EXPECT_EQ(scene.getLightCount(), 0);
    // With everything released, numbering starts again at GL_LIGHT0.
    EXPECT_EQ(scene.reserveLightIndex(), GL_LIGHT0);
}

TEST_F(EnvironmentTest, NoCurrentCameraFailsTheRenderNamingTheSceneWhatIsMissingAndTheAction)
{
    // The tail both messages share: the hint naming the action that sets a camera, then the
    // controller's own find failure for the name it looked up.
    const std::string set = ". The action \"space.cameraController.setCamera\" sets one. "
                            "KelvoEngineException::::Factory<CameraController>Exception::find() - Unable to find "
                            "component \"";
    struct Case {
        const char* current;  // nullptr: never set
        std::string message;
    } cases[] = {
        {nullptr, "no camera was set" + set + "\"."},
        {"ghost", "its current camera \"ghost\" names none of the scene's cameras" + set + "ghost\"."},
    };
    for (const Case& c : cases) {
        if (c.current)
            scene.getCameraController().setCamera(c.current);
        try {
            frame(0.0);
            // Unlike FAIL, ADD_FAILURE does not return from the test, so the second case still
            // runs.
            ADD_FAILURE() << "no camera";
        } catch (ComponentNotFoundException& e) {
            // The message opens with the scene's name, "space".
            EXPECT_EQ(e.getMessage(), "KelvoEngineException::::EnvironmentException::render() - Environment \"space\" "
                                      "has no camera to draw through: " +
                                          c.message);
        }
    }
}

TEST_F(EnvironmentTest, BackgroundColourClearsTheWindowAndAnInvalidTextKeepsIt)
{
    addCamera();
    Pixel p = frame(0.0);
    // The window is black before any colour is set.
    EXPECT_TRUE(closeColour(p, {0, 0, 0}, 0)) << "black until a colour is set: " << show(p);

    // #0080ff gives red 0x00, green 0x80 = 128 and blue 0xff = 255.
    scene.stringAction("setBackgroundColor", "#0080ff");
    p = frame(0.0);
    EXPECT_TRUE(closeColour(p, {0, 128, 255}, 0)) << show(p);

    try {
        scene.stringAction("setBackgroundColor", "blue");
        FAIL() << "not a colour text";
    } catch (EnvironmentException& e) {
        // Only the start of the message is checked: find returning 0 means the message begins with
        // this text.
        EXPECT_EQ(e.getMessage().find("KelvoEngineException::::EnvironmentException::setBackgroundColor() - Failed to "
                                      "set background color. "),
                  0u)
            << e.getMessage();
    }
    // The failed call left the previous background in place.
    p = frame(0.0);
    EXPECT_TRUE(closeColour(p, {0, 128, 255}, 0)) << show(p);
}

TEST_F(EnvironmentTest, FadersDrawInNameOrderOverTheScene)
{
    addCamera();
    scene.stringAction("setBackgroundColor", "#ffffff");
    // b is created before a, so the order the pixel shows comes from the names and not from
    // creation.
    scene.stringAction("createFader", "b");
    scene.stringAction("createFader", "a");
    // a: opaque red; b: half-transparent blue, drawn after a because it sorts after it.
    scene.stringAction("a.setColor", "#ff0000");
    scene.floatAction("a.setEndAlpha", 1.0f);
    scene.stringAction("b.setColor", "#0000ff");
    scene.floatAction("b.setStartAlpha", 0.5f);
    scene.floatAction("b.setEndAlpha", 0.5f);
    // a covers the white with red, then b blends blue over it at alpha 0.5: 0.5 x 255 = 127.5 in
    // red and blue, 0 in green, within 2 of (128, 0, 128).
    Pixel p = frame(1.0);
    EXPECT_TRUE(closeColour(p, {128, 0, 128}, 2)) << show(p);
    EXPECT_EQ(scene.getFaders().find("a")->getName(), "a");
}

TEST_F(EnvironmentTest, FaderOverALitSceneHasItsOwnColour)
{
    addCamera();
    scene.getLights().create("lamp", &scene);
    scene.stringAction("setBackgroundColor", "#ffffff");
    scene.stringAction("createFader", "fade");
    // Half way through the default fade: black at alpha 0.5 over white.
    Pixel p = frame(1.0);
    // The lamp leaves GL_LIGHTING on, yet the pixel is the fader's black blended over white: 0.5 x
    // 255 = 127.5 in each channel.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(closeColour(p, {128, 128, 128}, 2)) << show(p);
}

TEST_F(EnvironmentTest, CreatingAFaderTwiceFailsWithTheFactorysMessage)
{
    // The first fader is made directly, and the second, through stringAction, finds its name
    // taken.
    scene.createFader("fade");
    try {
        scene.stringAction("createFader", "fade");
        FAIL() << "the name is taken";
    } catch (EnvironmentException& e) {
        // The scene's message wraps the factory's own.
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::EnvironmentException::createFader() - Failed to create "
                                  "Fader. Exception message:KelvoEngineException::::Factory<Fader>Exception::create() "
                                  "- Unable to create new component. Component \"fade\" already exists in this "
                                  "factory!.");
    }
    // The failed creation leaves the first fader in place.
    EXPECT_EQ(scene.getFaders().size(), 1);
}

TEST_F(EnvironmentTest, ViewStateIsTheScenesOwnWhateverRanBefore)
{
    addCamera();
    scene.getLights().create("lamp", &scene);
    // Ambient and background are set before the first frame, and setViewState must restore them
    // after the 2D scene changes them.
    scene.setAmbient(0.3f, 0.2f, 0.1f);
    scene.stringAction("setBackgroundColor", "#204060");
    frame(0.0);

    struct Case {
        const char* what;
        float fovy, aspect, zNear, zFar;
    } cases[] = {{"start-up defaults", 45.0f, 640.0f / 480.0f, 1.0f, 300.0f},
                 {"the command line's planes", 45.0f, 640.0f / 480.0f, 0.5f, 1000.0f}};
    for (const Case& c : cases) {
        // The first case keeps the start-up perspective, whose near plane is 1.
        if (c.zNear != 1.0f)
            scene.setPerspective(c.fovy, c.aspect, c.zNear, c.zFar);
        // A 2D scene drew in between.
        Environment2D flat;
        // The 2D scene's view state, then blending, flat shading and a black ambient set by hand:
        // the checks below see each of them undone.
        flat.setViewState();
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glShadeModel(GL_FLAT);
        const float dark[4] = {0, 0, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dark);

        scene.setViewState();
        float expected[16];
        float projection[16];
        glMatrixMode(GL_PROJECTION);
        // The expected matrix is built on a pushed projection and popped again, so the scene's own
        // projection is what gets read back.
        glPushMatrix();
        glLoadIdentity();
        gluPerspective(c.fovy, c.aspect, c.zNear, c.zFar);
        glGetFloatv(GL_PROJECTION_MATRIX, expected);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        // The projection is read after switching back to modelview, the mode the scene must leave
        // set.
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(projection[i], expected[i]) << c.what << ", element " << i;
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW) << c.what;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << c.what;
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << c.what << ": the scene has a light";
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << c.what;
        // Blending is off, but its function is reset to alpha blending for anything that enables
        // it later.
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << c.what;
        GLint src = 0, dst = 0, shade = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        glGetIntegerv(GL_SHADE_MODEL, &shade);
        EXPECT_EQ(src, GL_SRC_ALPHA) << c.what;
        EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA) << c.what;
        EXPECT_EQ(shade, GL_SMOOTH) << c.what;
        float ambient[4], clear[4];
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_FLOAT_EQ(ambient[0], 0.3f) << c.what;
        EXPECT_FLOAT_EQ(ambient[1], 0.2f) << c.what;
        EXPECT_FLOAT_EQ(ambient[2], 0.1f) << c.what;
        EXPECT_FLOAT_EQ(ambient[3], 1.0f) << c.what;
        // 0x20, 0x40 and 0x60 from #204060, scaled to 0 .. 1.
        EXPECT_FLOAT_EQ(clear[0], 0x20 / 255.0f) << c.what;
        EXPECT_FLOAT_EQ(clear[1], 0x40 / 255.0f) << c.what;
        EXPECT_FLOAT_EQ(clear[2], 0x60 / 255.0f) << c.what;

        scene.render(0.0);
        // Nothing is drawn, so the centre shows the clear colour exactly.
        EXPECT_TRUE(closeColour(readPixel(320, 240), {0x20, 0x40, 0x60}, 0)) << c.what;
    }
}

TEST_F(EnvironmentTest, UnlitSceneDrawsWithLightingOffAfterALitOne)
{
    // A lit scene drawn first leaves GL_LIGHTING on.
    Environment lit;
    lit.getCameraController().createHpbCamera("eye");
    lit.getCameraController().setCamera("eye");
    lit.getLights().create("lamp", &lit);
    lit.setViewState();
    lit.render(0.0);
    ASSERT_TRUE(glIsEnabled(GL_LIGHTING));

    addCamera();
    frame(0.0);
    // This unlit scene's frame turns GL_LIGHTING off.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    scene.setViewState();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << "the switch decided at initialisation";
}

TEST_F(EnvironmentTest, LightsOfAnotherSceneAreOffWhileThisOneDraws)
{
    // Both scenes number their lights from GL_LIGHT0; the first has two, this one one.
    Environment other;
    other.getCameraController().createHpbCamera("eye");
    other.getCameraController().setCamera("eye");
    other.getLights().create("a", &other);
    other.getLights().create("b", &other);
    other.setViewState();
    other.render(0.0);
    // The other scene's two lights took GL_LIGHT0 and GL_LIGHT1.
    ASSERT_TRUE(glIsEnabled(GL_LIGHT1));

    addCamera();
    scene.getLights().create("lamp", &scene);
    // This scene's one lamp is also GL_LIGHT0, and its frame turns GL_LIGHT1 off.
    frame(0.0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1)) << "the other scene's second light";

    other.setViewState();
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0)) << "its own numbers are left to its render";
    other.render(0.0);
    // Its render turns its second light back on.
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
}

TEST_F(EnvironmentTest, TexturingHelpersSwitchLightingWithTexturingOnlyWhileTheSceneIsLit)
{
    struct Case {
        const char* what;
        bool lighting;
    } cases[] = {{"lit scene", true}, {"unlit scene", false}};
    for (const Case& c : cases) {
        // setLightingEnabled records the scene's choice. The GL switch is set by hand before each
        // helper, so that only the helper's own change shows.
        scene.setLightingEnabled(c.lighting);
        glEnable(GL_LIGHTING);
        scene.disableTexturing();
        // In the lit scene disableTexturing turns lighting off as well; in the unlit one it leaves
        // the switch as it was.
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << c.what;
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, !c.lighting) << c.what;
        EXPECT_FALSE(scene.isTexturingEnabled()) << c.what;

        glDisable(GL_LIGHTING);
        // enableTexturing turns lighting on only in the lit scene; in the unlit one lighting stays
        // off as set.
        scene.enableTexturing();
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << c.what;
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, c.lighting) << c.what;
        EXPECT_TRUE(scene.isTexturingEnabled()) << c.what;
    }
}

TEST_F(EnvironmentTest, MeshIsLitByTheScenesLightsOrDrawnInItsColourWithoutThem)
{
    // A red square two units wide, five units in front of the camera at the origin, facing it.
    // Lit, the default material's diffuse 0.8 times the light's cosine at the corners plus the
    // global ambient 0.1 times the material's ambient 0.2; the specular part is 0.
    struct Case {
        const char* what;
        bool light;
        float position[4];  // where the light is, in the camera's (identity) view
        int grey;
    } cases[] = {
        {"no light: unlit, the material's colour", false, {0, 0, 0, 1}, -1},
        {"directional light from behind the eye", true, {0, 0, 1, 0}, 209},   // 0.02 + 0.8 * 1
        {"point light at the eye", true, {0, 0, 0, 1}, 201},                  // 0.02 + 0.8 * 5 / sqrt(27)
    };
    for (const Case& c : cases) {
        Environment own;
        own.getCameraController().createHpbCamera("eye");
        own.getCameraController().setCamera("eye");
        // With w = 0 the light is directional along its position vector, so every point of the
        // square gets cosine 1. With w = 1 it sits at the eye.
        if (c.light)
            own.getLights().create("lamp", &own)->setPosition(c.position[0], c.position[1], c.position[2],
                                                               c.position[3]);
        StaticMesh mesh(&own);
        // The red shows only in the unlit case; lit, the pixel is the grey the default material's
        // figures give, so the lit cases expect grey.
        squareInFront(mesh, own)->getMaterial().setColor(RGBA(1, 0, 0, 1));

        own.setViewState();
        // The scene's render sets the camera and lights, and the mesh is drawn after it into the
        // same frame.
        own.render(0.0);
        mesh.render(0.0);
        const Pixel centre = readPixel(320, 240);
        // Directional light: (0.02 + 0.8) x 255 = 209.1. Point light: 0.8 x 5 / sqrt(27) = 0.770,
        // plus 0.02, x 255 = 201.4.
        if (c.grey < 0)
            EXPECT_TRUE(closeColour(centre, {255, 0, 0}, 0)) << c.what << ": " << show(centre);
        else
            EXPECT_TRUE(closeColour(centre, {c.grey, c.grey, c.grey}, 1)) << c.what << ": " << show(centre);
        // Outside the square: the clear colour.
        EXPECT_TRUE(closeColour(readPixel(20, 20), {0, 0, 0}, 0)) << c.what;
        // Lighting is on exactly when the scene has a light.
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, c.light) << c.what;
        // Turns off the light the lit cases left on.
        glDisable(GL_LIGHT0);
    }
}

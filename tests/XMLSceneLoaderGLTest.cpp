/*
 * Drives XMLSceneLoader from scene text built by small helpers (channel, group, sceneFile) into an
 * Environment, then checks what it made. Before each test the fixture points the resource path at
 * data/ and writes a red square object there. load writes data/scene.xml and returns the exception
 * text or "". Contents counts cameras, lights, actors, keyed actors and keyframers, so a failed
 * load can be shown to have changed nothing. Results are judged by sampling keyframers at chosen
 * times, by the modelview matrix a camera sets, by captured log lines and by pixels read after
 * rendering, and TearDown expects the GL error queue to be empty.
 */
#include "XMLSceneLoader.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Actor.h"
#include "DOMTreeErrorReporter.h"
#include "Environment.h"
#include "EnvironmentController.h"
#include "GLEnvironment.h"
#include "HpbCamera.h"
#include "KeyframedActor.h"
#include "Keyframer.h"
#include "Light.h"
#include "Log.h"
#include "Pixels.h"
#include "ResourceLoader.h"
#include "StringUtil.h"
#include "HostileFiles.h"
#include "TestSupport.h"
#include "UnreadableFiles.h"
#include "Watchdog.h"
#include "TwoBoneObject.h"


// XML scene files read into a 3D scene on the shared window: the files and their LightWave objects
// are written here, loaded, and the cameras, lights and keyed actors they make are sampled at
// chosen times or drawn.
namespace {
// Every loader failure expected here starts with this text; tests check it as a prefix or build
// whole messages from it.
const std::string PARSER_FAILURE = "KelvoEngineException::::XMLParserException::";

// A key of the "tcb" curve with all spline values 0 unless given.
struct Key {
    // Given in file frames; at the default 24 frames a second, frame 24 is one second in.
    float frame;
    float value;
};

// %g keeps six significant digits and drops trailing zeros, so 24 is written "24", 0.5 is written
// "0.5" and 1.5707964 is written "1.5708".
std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string channel(const std::string& name, const std::vector<Key>& keys, const std::string& spline = "")
{
    std::string text = "<channel name=\"" + name + "\">";
    for (const Key& k : keys)
        text += "<key frame=\"" + number(k.frame) + "\" value=\"" + number(k.value) + "\" curve=\"tcb\" " +
                (spline.empty() ? "tension=\"0\" continuity=\"0\" bias=\"0\"" : spline) + "/>";
    return text + "</channel>\n";
}

// The three channels of a group ("Position", "Rotation" or "Scale") with one key each at frame 0
// and at frame 24 of the given values.
std::string group(const std::string& name, const char* axes, Vector at0, Vector at24)
{
    // axes gives one letter per channel, so "HPB" makes Rotation.H, Rotation.P and Rotation.B,
    // each keyed at frames 0 and 24 with the matching component of at0 and at24.
    std::string text;
    for (int i = 0; i < 3; ++i)
        text += channel(name + "." + axes[i], {{0, at0[i]}, {24, at24[i]}});
    return text;
}

std::string sceneFile(const std::string& body, const std::string& fps = "24")
{
    // fps is text so that tests can write values the loader must refuse, such as "0", "-24" or
    // "fast".
    return "<?xml version=\"1.0\"?>\n<scene fps=\"" + fps + "\">\n" + body + "</scene>\n";
}

// A unit square around the origin in the plane z = 0, painted one colour.
std::string squareObject(float r, float g, float b)
{
    return paintedSquareLwo(0.5f, r, g, b);
}

// The unit square of squareObject, white, with a UV-mapped picture that is never written: its
// surface cannot be set, so the object fails to load.
std::string squareWithMissingPicture()
{
    return uvMappedSquareLwo("Paint", "Images/nowhere.jpg", 0.5f);
}

void expectNear(const Vector& actual, const Vector& expected, const std::string& what)
{
    // Each component must lie within 1e-4; what names the check in the failure message.
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// What a scene holds, to tell that a failed load left it as it was.
struct Contents {
    // Five counts read from the environment's factories and its keyframer controller.
    int cameras, lights, actors, keyedActors, keyframers;
    bool operator==(const Contents& o) const
    {
        return cameras == o.cameras && lights == o.lights && actors == o.actors && keyedActors == o.keyedActors &&
               keyframers == o.keyframers;
    }
};

// Lets GoogleTest print a Contents when an EXPECT_EQ on it fails.
std::ostream& operator<<(std::ostream& out, const Contents& c)
{
    return out << c.cameras << " cameras, " << c.lights << " lights, " << c.actors << " actors, " << c.keyedActors
               << " keyed actors, " << c.keyframers << " keyframers";
}

class XMLSceneLoaderTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // With data/ as the resource path every file name in a scene is looked up there; box.lwo,
        // a red square, is the object most scenes use.
        ResourceLoader::setResourcePath("data/");
        // Clears GL errors left by earlier tests, so the check in TearDown sees only this test's.
        drainGLErrors();
        scene.setName("space");
        writeFile("data/box.lwo", squareObject(1, 0, 0));
    }
    void TearDown() override
    {
        // The window's context is shared between tests, so depth testing is turned off before the
        // next one draws.
        glDisable(GL_DEPTH_TEST);
        // Any GL error raised during the test fails it here.
        EXPECT_EQ(drainGLErrors(), static_cast<unsigned>(GL_NO_ERROR));
        // The path is reset so tests outside this fixture resolve names as before.
        ResourceLoader::setResourcePath("");
        TempDirTest::TearDown();
    }

    // Writes data/scene.xml and loads it: "" when the load completes, else the exception's text.
    std::string load(const std::string& content)
    {
        // Always written to data/scene.xml and given to the loader as scene.xml, so the name goes
        // through the resource path.
        writeFile("data/scene.xml", content);
        return loadFile("scene.xml");
    }
    std::string loadFile(const std::string& file)
    {
        try {
            // A fresh loader for each call, destroyed before the message is returned; exceptions
            // of other types escape and fail the test.
            XMLSceneLoader loader(&scene);
            loader.load(file);
        } catch (const XMLParserException& e) {
            return e.getMessage();
        }
        return "";
    }

    Contents contents() { return contentsOf(scene); }
    static Contents contentsOf(Environment& e)
    {
        // Each count is the current size of the matching factory or controller.
        return {e.getCameraController().size(), e.getLights().size(), e.getActors().size(),
                e.getKeyframedActors().size(), e.getKeyframerController().getKeyframerCount()};
    }

    KeyframedActor* keyed(const std::string& name) { return scene.getKeyframedActors().find(name); }
    // Dereferences what keyed returns, so it is used only for names a test has just loaded.
    Keyframer* keyframerOf(const std::string& name) { return keyed(name)->getKeyframer(); }

    // The modelview matrix the camera sets at time.
    std::vector<float> cameraView(Camera* camera, double time)
    {
        glMatrixMode(GL_MODELVIEW);
        camera->render(time);
        std::vector<float> m(16);
        // Read back in OpenGL's column-major order, so elements 12 to 14 hold the translation.
        glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
        return m;
    }

    // The environment that load fills; tests that need an empty scene per case make their own
    // Environment.
    Environment scene;
};
}

// A camera, a light and an object become the scene's own under their names. The object's keyed
// actor is named "Keyframed " plus the object name, and its actor is named by its file.
TEST_F(XMLSceneLoaderTest, CamerasLightsAndObjectsBecomeTheScenesOwn)
{
    LogCapture log;
    // fps "12" makes frame 24 two seconds in.
    ASSERT_EQ(load(sceneFile("<camera name=\"eye\">" + group("Position", "XYZ", {0, 0, -5}, {0, 0, -5}) +
                             group("Rotation", "HPB", {0, 0, 0}, {0, 0, 0}) + "</camera>\n"
                             "<light name=\"sun\">" + group("Position", "XYZ", {1, 2, 3}, {1, 2, 3}) + "</light>\n"
                             "<object name=\"Box\" filename=\"box.lwo\">" +
                             group("Position", "XYZ", {0, 0, 0}, {2, 0, 0}) + "</object>\n",
                             "12")),
              "");
    EXPECT_EQ(log.errors(), 0);
    EXPECT_EQ(log.warnings(), 0);

    HpbCamera* eye = dynamic_cast<HpbCamera*>(scene.getCameraController().find("eye"));
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->getName(), "eye");
    ASSERT_TRUE(scene.getLights().exists("sun"));
    EXPECT_EQ(scene.getLights().find("sun")->getName(), "sun");
    ASSERT_TRUE(scene.getActors().exists("box.lwo"));
    KeyframedActor* box = keyed("Keyframed Box");
    EXPECT_EQ(box->getName(), "Keyframed Box");
    EXPECT_EQ(box->getActor(), scene.getActors().find("box.lwo"));
    EXPECT_TRUE(box->getBoneKeyframers().empty());
    // Three keyframers, one each for the camera, the light and the object, since all three have
    // position keys.
    EXPECT_EQ(contents(), (Contents{1, 1, 1, 1, 3}));
    // The object's keyframer has no name of its own, so it is logged as "Anonymous object".
    EXPECT_TRUE(log.contains("[info] xmlsceneloader::loadObjectNode() - Created \"Keyframed Box\" from Actor "
                             "\"box.lwo\" and Keyframer \"Anonymous object\".\n"))
        << log.text();

    // At 12 frames a second, frame 24 is two seconds in; the file's z is negated.
    expectNear(keyframerOf("Keyframed Box")->getPosition(2.0f), {2, 0, 0}, "box at 2 s");
    expectNear(keyframerOf("Keyframed Box")->getPosition(1.0f), {1, 0, 0}, "box at 1 s");
    // The camera takes its position from its keyframer only when it is rendered, so it reads zero
    // until then.
    expectNear(eye->getPosition(), {0, 0, 0}, "camera before its first frame");
    cameraView(eye, 1.0);
    // At 1 s the camera's held position has z -5, which becomes 5 once negated.
    expectNear(eye->getPosition(), {0, 0, 5}, "camera");
    Light* sun = scene.getLights().find("sun");
    // enable(time) puts the light at its keyed position for that time, so (1, 2, 3) is read back
    // as (1, 2, -3).
    sun->enable(1.0);
    expectNear(Vector(sun->getPosition()), {1, 2, -3}, "light");
    sun->disable();
}

TEST_F(XMLSceneLoaderTest, ChannelsMoveTurnAndScaleWithZAndBankNegated)
{
    ASSERT_EQ(load(sceneFile("<object name=\"Box\" filename=\"box.lwo\">" +
                             group("Position", "XYZ", {1, 2, 3}, {3, 4, 5}) +
                             group("Rotation", "HPB", {0.1f, 0.2f, 0.3f}, {0.5f, 0.6f, 0.7f}) +
                             group("Scale", "XYZ", {1, 1, 1}, {2, 3, 4}) + "</object>\n")),
              "");
    Keyframer* k = keyframerOf("Keyframed Box");
    ASSERT_NE(k, nullptr);
    // Scale is used as written; only position z and bank change sign, so position (1, 2, 3) gives
    // (1, 2, -3) and angles (0.1, 0.2, 0.3) give (0.1, 0.2, -0.3). Keys at frames 0 and 24 fall at
    // 0 s and 1 s.
    const struct {
        float time;
        Vector position, hpb, scale;
    } table[] = {
        {0.0f, {1, 2, -3}, {0.1f, 0.2f, -0.3f}, {1, 1, 1}},
        {1.0f, {3, 4, -5}, {0.5f, 0.6f, -0.7f}, {2, 3, 4}},
        // Half way between two keys of zero spline values lies the mean.
        {0.5f, {2, 3, -4}, {0.3f, 0.4f, -0.5f}, {1.5f, 2, 2.5f}},
        // Before the first and after the last key the end keys hold.
        {-1.0f, {1, 2, -3}, {0.1f, 0.2f, -0.3f}, {1, 1, 1}},
        {3.0f, {3, 4, -5}, {0.5f, 0.6f, -0.7f}, {2, 3, 4}},
    };
    for (const auto& row : table) {
        // The time in the text names the row in any failure.
        const std::string at = "at " + toString(static_cast<double>(row.time)) + " s";
        expectNear(k->getPosition(row.time), row.position, "position " + at);
        expectNear(k->getHpb(row.time), row.hpb, "rotation " + at);
        expectNear(k->getScale(row.time), row.scale, "scale " + at);
    }
}

// Y's frames 100, 7 and 3 and Z's spline values are ignored. Position keys take X's frames 0, 12
// and 48 and X's tension 1, continuity 0.5 and bias 0.25. They take Y's values 5, 6 and 9, and Z's
// values 0, 1 and 2, negated to 0, -1 and -2.
TEST_F(XMLSceneLoaderTest, AGroupTakesFramesAndSplineValuesFromItsFirstChannel)
{
    // Y and Z give only values: their frames and spline values are not used.
    ASSERT_EQ(load(sceneFile("<object name=\"Box\" filename=\"box.lwo\">" +
                             channel("Position.X", {{0, 0}, {12, 1}, {48, 0}}, "tension=\"1\" continuity=\"0.5\" "
                                                                               "bias=\"0.25\"") +
                             channel("Position.Y", {{100, 5}, {7, 6}, {3, 9}}) +
                             channel("Position.Z", {{1, 0}, {2, 1}, {3, 2}}, "tension=\"0.5\" continuity=\"0\" "
                                                                             "bias=\"1\"") +
                             channel("Rotation.H", {{24, 1}, {0, 0}}) + channel("Rotation.P", {{5, 2}, {6, 3}}) +
                             channel("Rotation.B", {{0, 4}, {0, 5}}) + "</object>\n")),
              "");
    // The expected keyframer is built from those same keys by hand, so the loaded one must sample
    // equal to it.
    Keyframer expected(&scene);
    expected.setFrameRate(24);
    expected.addPositionKey(0, Vector(0, 5, 0), 1, 0.5f, 0.25f);
    expected.addPositionKey(12, Vector(1, 6, -1), 1, 0.5f, 0.25f);
    expected.addPositionKey(48, Vector(0, 9, -2), 1, 0.5f, 0.25f);
    expected.setPositionRange(0, 48);
    // In file order the range runs from frame 24 back to 0.
    expected.addHpbKey(24, 1, 2, -4, 0, 0, 0);
    expected.addHpbKey(0, 0, 3, -5, 0, 0, 0);
    // Rotation keys take H's frames 24 and 0 and H's zero spline values, P's values 2 and 3, and
    // B's values 4 and 5, negated to -4 and -5.
    expected.setRotationRange(24, 0);

    Keyframer* k = keyframerOf("Keyframed Box");
    // The times lie before, between and after the position keys, which fall at 0, 0.5 and 2 s.
    for (float time : {0.0f, 0.2f, 0.5f, 0.9f, 1.3f, 2.0f, 2.5f}) {
        const std::string at = "at " + toString(static_cast<double>(time)) + " s";
        expectNear(k->getPosition(time), expected.getPosition(time), "position " + at);
        expectNear(k->getHpb(time), expected.getHpb(time), "rotation " + at);
    }
    // Frame 12 is 0.5 s at 24 frames a second, where the second position key lies.
    expectNear(k->getPosition(0.5f), {1, 6, -1}, "the second key");
}

TEST_F(XMLSceneLoaderTest, BonesAnimateRelativeToTheirRestValues)
{
    ASSERT_EQ(load(sceneFile("<object name=\"Robot\" filename=\"box.lwo\">\n"
                             "<bone name=\"arm\"><restposition x=\"1\" y=\"2\" z=\"3\"/>"
                             "<restrotation h=\"0.1\" p=\"0.2\" b=\"0.3\"/>" +
                             channel("Position.X", {{0, 1}}) + channel("Position.Y", {{0, 2}}) +
                             channel("Position.Z", {{0, 5}}) + channel("Rotation.H", {{0, 0.5f}}) +
                             channel("Rotation.P", {{0, 0.2f}}) + channel("Rotation.B", {{0, 0.4f}}) +
                             "</bone>\n"
                             "<bone><restrotation h=\"0\" p=\"0\" b=\"0\"/><restposition x=\"0\" y=\"0\" z=\"0\"/>"
                             "</bone>\n"
                             "</object>\n")),
              "");
    KeyframedActor* robot = keyed("Keyframed Robot");
    // An object whose keys are all in bones has no keyframer of its own.
    EXPECT_EQ(robot->getKeyframer(), nullptr);
    const auto& bones = robot->getBoneKeyframers();
    ASSERT_EQ(bones.size(), 2u);
    ASSERT_EQ(bones.count("arm"), 1u);
    ASSERT_NE(bones.at("arm"), nullptr);
    // (1 - 1, 2 - 2, -(5 - 3)) and (0.5 - 0.1, 0.2 - 0.2, -(0.4 - 0.3)).
    expectNear(bones.at("arm")->getPosition(0), {0, 0, -2}, "bone position");
    expectNear(bones.at("arm")->getHpb(0), {0.4f, 0, -0.1f}, "bone rotation");
    // A bone without a name or keys turns nothing.
    ASSERT_EQ(bones.count(""), 1u);
    // A nameless bone is kept under the empty name, with no keyframer.
    EXPECT_EQ(bones.at(""), nullptr);
    // Only arm's keyframer exists.
    EXPECT_EQ(scene.getKeyframerController().getKeyframerCount(), 1);
}

// The directions and the order of the three angles, as docs/reference.md states them: heading is
// applied first, pitch about the turned side axis, bank last about the turned forward axis, for
// cameras and objects alike. Heading and pitch turn both the same way; a positive bank rolls an
// object clockwise as a camera at rest sees it, but a camera anticlockwise (seen from behind it),
// so that the picture it sees turns clockwise.
TEST_F(XMLSceneLoaderTest, HeadingPitchAndBankTurnAsTheReferenceSays)
{
    // A quarter turn in radians; number writes it as "1.5708", which is within the 1e-4 tolerance.
    const float quarter = 1.5707964f;
    struct Case {
        const char* what;
        Vector hpb;       // radians, as the file writes them
        Vector forward;   // where the object's and the camera's forward (the scene's -z at rest) point
        Vector up;        // where the object's up (y) points
        Vector cameraUp;  // where the camera's up points
    } cases[] = {
        {"heading right", {quarter, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {"pitch down", {0, quarter, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, -1}},
        {"bank", {0, 0, quarter}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}},
        // Pitch about the side axis heading turned: up ends where heading turned forward.
        {"heading, then pitch", {quarter, quarter, 0}, {0, -1, 0}, {1, 0, 0}, {1, 0, 0}},
        // Bank about the forward axis pitch turned: forward stays down.
        {"pitch, then bank", {0, quarter, quarter}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh environment per case, so the names Box and eye are free each time.
        Environment fresh;
        const std::string angles = channel("Rotation.H", {{0, c.hpb.x}}) + channel("Rotation.P", {{0, c.hpb.y}}) +
                                   channel("Rotation.B", {{0, c.hpb.z}});
        writeFile("data/scene.xml", sceneFile("<object name=\"Box\" filename=\"box.lwo\">" + angles +
                                              "</object>\n<camera name=\"eye\">" + angles + "</camera>\n"));
        XMLSceneLoader loader(&fresh);
        loader.load("scene.xml");
        glMatrixMode(GL_MODELVIEW);
        // The keyframer's matrix is multiplied onto the identity, so the matrix read back is the
        // object's transform alone.
        glLoadIdentity();
        fresh.getKeyframedActors().find("Keyframed Box")->getKeyframer()->getMatrix(0.0f).glMultMatrix();
        std::vector<float> m(16);
        glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
        // Applies the upper 3×3 of the column-major matrix (columns at 0, 4 and 8) to a direction,
        // leaving the translation out.
        const auto turned = [&m](const Vector& v) {
            return Vector(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                          m[2] * v.x + m[6] * v.y + m[10] * v.z);
        };
        expectNear(turned({0, 0, -1}), c.forward, std::string(c.what) + ": the object's forward");
        expectNear(turned({0, 1, 0}), c.up, std::string(c.what) + ": the object's up");

        // A camera of the same angles looks where the object faces: the view takes its forward
        // and its up to the screen's -z and y.
        const std::vector<float> view = cameraView(fresh.getCameraController().find("eye"), 0.0);
        const auto seen = [&view](const Vector& v) {
            return Vector(view[0] * v.x + view[4] * v.y + view[8] * v.z, view[1] * v.x + view[5] * v.y + view[9] * v.z,
                          view[2] * v.x + view[6] * v.y + view[10] * v.z);
        };
        expectNear(seen(c.forward), {0, 0, -1}, std::string(c.what) + ": the camera's forward");
        expectNear(seen(c.cameraUp), {0, 1, 0}, std::string(c.what) + ": the camera's up");
    }
    // Leaves the modelview matrix as the identity for later tests.
    glLoadIdentity();
}

// How the reference tells a writer to hold a value still: two equal keys between keys of other
// values do not hold (the curve passes through them with the slope of their neighbours and
// overshoots between them); with tension 1 on both they hold.
TEST_F(XMLSceneLoaderTest, TwoEqualKeysHoldOnlyWithTensionOne)
{
    // Frames 0, 24, 48 and 72 fall at 0, 1, 2 and 3 s, so the two keys of value 1 lie at 1 s and 2
    // s.
    const std::vector<Key> keys = {{0, 0}, {24, 1}, {48, 1}, {72, 2}};
    struct Case {
        const char* what;
        std::string held;  // the spline values of the two equal keys
        bool holds;
    } cases[] = {
        {"tension 0", "tension=\"0\" continuity=\"0\" bias=\"0\"", false},
        {"tension 1", "tension=\"1\" continuity=\"0\" bias=\"0\"", true},
    };
    for (const Case& c : cases) {
        std::string text = "<channel name=\"Position.X\">";
        // Only keys 1 and 2, the equal pair, get the case's spline values; the outer keys keep
        // zeros.
        for (size_t i = 0; i < keys.size(); ++i)
            text += "<key frame=\"" + number(keys[i].frame) + "\" value=\"" + number(keys[i].value) +
                    "\" curve=\"tcb\" " +
                    (i == 1 || i == 2 ? c.held : std::string("tension=\"0\" continuity=\"0\" bias=\"0\"")) + "/>";
        // Position keys count only with as many Y and Z keys.
        text += "</channel>\n" + channel("Position.Y", {{0, 0}, {24, 0}, {48, 0}, {72, 0}}) +
                channel("Position.Z", {{0, 0}, {24, 0}, {48, 0}, {72, 0}});
        Environment fresh;
        writeFile("data/scene.xml", sceneFile("<object name=\"Box\" filename=\"box.lwo\">" + text + "</object>\n"));
        XMLSceneLoader loader(&fresh);
        loader.load("scene.xml");
        Keyframer* k = fresh.getKeyframedActors().find("Keyframed Box")->getKeyframer();
        // Both start at the held value, so they record only how far the curve leaves it.
        float lowest = 1.0f, highest = 1.0f;
        // 25 samples, one per frame from frame 24 to frame 48, the stretch between the equal keys.
        for (int step = 0; step <= 24; ++step) {
            const float x = k->getPosition((24.0f + static_cast<float>(step)) / 24.0f).x;
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
        }
        if (c.holds) {
            EXPECT_NEAR(lowest, 1.0f, 1e-4f) << c.what;
            EXPECT_NEAR(highest, 1.0f, 1e-4f) << c.what;
        } else {
            // With tension 0 the pair takes the slope of the rising keys around it, so the curve
            // goes more than 0.02 above 1 and more than 0.02 below it.
            EXPECT_GT(highest, 1.02f) << c.what << ": the curve rises past the keys' value";
            EXPECT_LT(lowest, 0.98f) << c.what << ": and dips below it";
        }
    }
}

TEST_F(XMLSceneLoaderTest, ABoneInsideABoneIsWarnedAboutAndNotRead)
{
    const std::string rest = "<restposition x=\"0\" y=\"0\" z=\"0\"/><restrotation h=\"0\" p=\"0\" b=\"0\"/>";
    LogCapture log;
    // At warning level the info and debug lines are left out, so the log must hold exactly the
    // three warnings.
    Log::getInstance()->setLevel(LogLevel::warning);
    ASSERT_EQ(load(sceneFile("<object name=\"Robot\" filename=\"box.lwo\">\n"
                             "<bone name=\"arm\">" + rest + "<bone name=\"hand\">" + rest +
                             channel("Rotation.H", {{0, 1}}) + "<bone name=\"finger\">" + rest + "</bone></bone>"
                             "<bone name=\"elbow\">" + rest + "</bone></bone>\n"
                             "</object>\n")),
              "");
    const std::string tail = "\" in \"data/scene.xml\" is inside the bone ";
    const std::string advice = ": nested bones are not read, so its keys are ignored. Write every bone directly inside "
                               "its object; the skeleton comes from the object's file.\n";
    const std::string head = "[warning] xmlsceneloader::loadBones() - The bone ";
    // Warnings come in document order: hand inside arm, finger inside hand, elbow inside arm. Each
    // names its object, the file and the bone around it.
    EXPECT_EQ(log.text(), head + "\"hand\" of object \"Robot" + tail + "\"arm\"" + advice + head +
                              "\"finger\" of object \"Robot" + tail + "\"hand\"" + advice + head +
                              "\"elbow\" of object \"Robot" + tail + "\"arm\"" + advice);
    EXPECT_EQ(log.warnings(), 3);
    // Only the outer bone is the object's.
    const auto& bones = keyed("Keyframed Robot")->getBoneKeyframers();
    // Nested bones and their keys are left out, so only arm is kept.
    ASSERT_EQ(bones.size(), 1u);
    EXPECT_EQ(bones.count("arm"), 1u);
}

// Keys that no keyframer gets are named in one warning per node: "Keys of the object "Box" in
// "data/scene.xml" are dropped: " followed by the clauses of the dropped column, "; " between them.
TEST_F(XMLSceneLoaderTest, OnlyPositionOrRotationKeysMakeAKeyframer)
{
    // Keys at 0 s and 1 s; the rows read the keyframer at 1 s.
    const std::vector<Key> keys = {{0, 1}, {24, 2}};
    // The nine channel names the loader knows, in this exact case.
    const std::string unknown = "\" is not one of \"Position.X\", \"Position.Y\", \"Position.Z\", \"Rotation.H\", "
                                "\"Rotation.P\", \"Rotation.B\", \"Scale.X\", \"Scale.Y\" and \"Scale.Z\"";
    // A position or rotation channel with keys makes a keyframer even when its group's keys are
    // dropped: Rotation.H alone gives a keyframer with zero angles, while scale channels alone
    // make none. Complete position keys give (1, 1, -1) at 1 s, z negated. A channel named in
    // lower case, or with no name, counts as unknown, and the nameless one is quoted as "".
    const struct {
        const char* what;
        std::string channels;
        bool keyframer;
        Vector position, hpb;  // at 1 s
        std::string dropped;   // the warning's clauses, "" for no warning
    } table[] = {
        {"all nine channels", group("Position", "XYZ", {0, 0, 0}, {1, 1, 1}) + group("Rotation", "HPB", {}, {}) +
                                  group("Scale", "XYZ", {1, 1, 1}, {1, 1, 1}),
         true, {1, 1, -1}, {0, 0, 0}, ""},
        {"only Rotation.H", channel("Rotation.H", keys), true, {0, 0, 0}, {0, 0, 0},
         "the rotation keys, as \"Rotation.P\" and \"Rotation.B\" have none"},
        {"only Position.Y and Position.Z", channel("Position.Y", keys) + channel("Position.Z", keys), true,
         {0, 0, 0}, {0, 0, 0}, "the position keys, as \"Position.X\" has none"},
        {"heading and pitch without bank", channel("Rotation.H", keys) + channel("Rotation.P", keys) +
                                               group("Position", "XYZ", {0, 0, 0}, {1, 1, 1}),
         true, {1, 1, -1}, {0, 0, 0}, "the rotation keys, as \"Rotation.B\" has none"},
        {"three scale channels", group("Scale", "XYZ", {1, 1, 1}, {2, 2, 2}), false, {}, {},
         "the scale keys, as no position or rotation channel has keys"},
        {"scale channels whose counts differ", channel("Scale.X", keys) + channel("Scale.Y", {{0, 1}}), false, {}, {},
         "the scale keys, as no position or rotation channel has keys"},
        {"scale without Scale.X", channel("Scale.Y", keys) + channel("Scale.Z", keys) + channel("Rotation.H", keys),
         true, {0, 0, 0}, {0, 0, 0},
         "the rotation keys, as \"Rotation.P\" and \"Rotation.B\" have none; the scale keys, as \"Scale.X\" has none"},
        {"channels of other names", channel("Position.W", keys) + channel("position.x", keys) +
                                        "<channel><key frame=\"0\" value=\"1\" curve=\"tcb\" tension=\"0\" "
                                        "continuity=\"0\" bias=\"0\"/></channel>",
         false, {}, {},
         "the channel \"Position.W" + unknown + "; the channel \"position.x" + unknown + "; the channel \"" + unknown},
    };
    for (const auto& row : table) {
        Environment fresh;
        XMLSceneLoader loader(&fresh);
        // Each row writes its own file and loads into a fresh environment, so names never collide.
        writeFile("data/scene.xml", sceneFile("<object name=\"Box\" filename=\"box.lwo\">" + row.channels + "</object>"));
        LogCapture log;
        ASSERT_NO_THROW(loader.load("scene.xml")) << row.what;
        EXPECT_EQ(log.errors(), 0) << row.what << log.text();
        // One warning per node however many clauses it has, and none when nothing is dropped.
        EXPECT_EQ(log.warnings(), row.dropped.empty() ? 0 : 1) << row.what << log.text();
        if (!row.dropped.empty()) {
            EXPECT_TRUE(log.contains("[warning] xmlsceneloader::loadKeyframerNode() - Keys of the object \"Box\" in "
                                     "\"data/scene.xml\" are dropped: " + row.dropped + ".\n"))
                << row.what << "\n" << log.text();
        }
        Keyframer* k = fresh.getKeyframedActors().find("Keyframed Box")->getKeyframer();
        EXPECT_EQ(k != nullptr, row.keyframer) << row.what;
        // The controller holds a keyframer exactly when one was made.
        EXPECT_EQ(fresh.getKeyframerController().getKeyframerCount(), row.keyframer ? 1 : 0) << row.what;
        if (k) {
            expectNear(k->getPosition(1), row.position, row.what);
            expectNear(k->getHpb(1), row.hpb, row.what);
            // Scale stays 1 when there are no scale keys or they are dropped.
            expectNear(k->getScale(1), {1, 1, 1}, row.what);
        }
    }
}

TEST_F(XMLSceneLoaderTest, KeysOfOtherCurvesHaveNoSplineValues)
{
    LogCapture log;
    // Debug level, so the debug lines for each key and channel reach the capture.
    Log::getInstance()->setLevel(LogLevel::debug);
    // The key elements' own names do not matter.
    ASSERT_EQ(load(sceneFile("<light name=\"sun\"><channel name=\"Position.X\">"
                             "<k frame=\"0\" value=\"1\" curve=\"linear\" tension=\"7\"/>"
                             "<key frame=\"24\" value=\"2.5\" curve=\"tcb\" tension=\"0.5\" continuity=\"0\" "
                             "bias=\"1\"/></channel>" +
                             channel("Position.Y", {{0, 0}, {1, 0}}) + channel("Position.Z", {{0, 0}, {1, 0}}) +
                             "</light>")),
              "");
    // The linear key gets spline values 0 however its tension is written. It is marked in its
    // debug line but not logged as a warning, so the warning count stays 0.
    EXPECT_TRUE(log.contains("[debug] xmlsceneloader::loadTCBFloatKey() - frame 0: 1 (WARN! \"linear\" curve)\n"))
        << log.text();
    EXPECT_TRUE(log.contains("[debug] xmlsceneloader::loadTCBFloatKey() - frame 24: 2.5 (t=0.5, c=0, b=1)\n"));
    EXPECT_TRUE(log.contains("[debug] xmlsceneloader::loadKeyframerNode() - Keys for X Coordinate Position: 2\n"));
    EXPECT_TRUE(log.contains("[debug] xmlsceneloader::loadKeyframerNode() - Keys for Z Coordinate Position: 2\n"));
    EXPECT_TRUE(log.contains("[debug] xmlsceneloader::loadKeyframerNode() - Loading channel \"Position.X\". \n"));
    EXPECT_TRUE(log.contains("[debug] xmlsceneloader::load() - Default fps: 24\n"));
    EXPECT_TRUE(log.contains("[debug] xmlsceneloader::loadSceneNodes() - Loading light called \"sun\".\n"));
    EXPECT_TRUE(log.contains("[debug] xmlsceneloader::loadLightNode() - Creating light \"sun\". \n"));
    EXPECT_EQ(log.warnings(), 0);

    // The expected keyframer gives the first key 0, 0, 0 and the tcb key its written 0.5, 0, 1.
    Keyframer expected(&scene);
    expected.addPositionKey(0, Vector(1, 0, 0), 0, 0, 0);
    expected.addPositionKey(24, Vector(2.5f, 0, 0), 0.5f, 0, 1);
    expected.setPositionRange(0, 24);
    Light* sun = scene.getLights().find("sun");
    for (float time : {0.25f, 0.5f, 0.75f}) {
        // Enabling the light at a time places it by its keyframer.
        sun->enable(time);
        expectNear(Vector(sun->getPosition()), expected.getPosition(time), "light at " + std::to_string(time));
    }
    sun->disable();
}

// Each camera, target, light, object and bone is warned of on its own, once, however many of its
// channels are dropped; a node whose keys all count is quiet.
TEST_F(XMLSceneLoaderTest, DroppedKeysAreToldOncePerNodeNamingIt)
{
    // Keys at 0 s and 1 s.
    const std::vector<Key> keys = {{0, 1}, {24, 2}};
    LogCapture log;
    // Eye has two unknown rotation channels, told in one warning. Its unnamed target has only
    // Scale.Z. Sun has complete position keys and stays quiet. Moon has only Rotation.B, and the
    // bone arm has only Position.Z. The object Robot's own keys are complete.
    ASSERT_EQ(load(sceneFile("<camera name=\"Eye\">" + channel("Rotation.X", keys) + channel("Rotation.Y", keys) +
                             group("Position", "XYZ", {}, {}) + "<target>" + channel("Scale.Z", keys) +
                             "</target></camera>\n"
                             "<light name=\"Sun\">" + group("Position", "XYZ", {}, {}) + "</light>\n"
                             "<light name=\"Moon\">" + channel("Rotation.B", keys) + "</light>\n"
                             "<object name=\"Robot\" filename=\"box.lwo\">" + group("Position", "XYZ", {}, {}) +
                             "<bone name=\"arm\"><restposition x=\"0\" y=\"0\" z=\"0\"/>"
                             "<restrotation h=\"0\" p=\"0\" b=\"0\"/>" + channel("Position.Z", keys) + "</bone>"
                             "</object>\n")),
              "");
    EXPECT_EQ(log.errors(), 0) << log.text();
    const std::string head = "[warning] xmlsceneloader::loadKeyframerNode() - Keys of the ";
    const std::string file = " in \"data/scene.xml\" are dropped: ";
    const std::string unknown = "\" is not one of \"Position.X\", \"Position.Y\", \"Position.Z\", \"Rotation.H\", "
                                "\"Rotation.P\", \"Rotation.B\", \"Scale.X\", \"Scale.Y\" and \"Scale.Z\"";
    const std::string lines[] = {
        head + "camera \"Eye\"" + file + "the channel \"Rotation.X" + unknown + "; the channel \"Rotation.Y" + unknown +
            ".\n",
        head + "target \"\"" + file + "the scale keys, as \"Scale.X\" has none.\n",
        head + "light \"Moon\"" + file + "the rotation keys, as \"Rotation.H\" and \"Rotation.P\" have none.\n",
        head + "bone \"arm\"" + file + "the position keys, as \"Position.X\" has none.\n",
    };
    for (const std::string& line : lines)
        EXPECT_TRUE(log.contains(line)) << line << log.text();
    // Four nodes drop keys, so there are four warnings in all.
    EXPECT_EQ(log.warnings(), 4) << log.text();
}

TEST_F(XMLSceneLoaderTest, LayersAreSkippedAndObjectsOfOneFileShareTheirActor)
{
    LogCapture log;
    Log::getInstance()->setLevel(LogLevel::debug);
    // Car:Layer1 is skipped as layer data, so no actor is made for its missing file.
    ASSERT_EQ(load(sceneFile("<object name=\"Car:Layer1\" filename=\"missing.lwo\"><bone/></object>\n"
                             "<object name=\"Car\" filename=\"box.lwo\"/>\n"
                             "<object name=\"Truck\" filename=\"box.lwo\"/>\n")),
              "");
    EXPECT_TRUE(log.contains("[debug] xmlsceneloader::loadObjectNode() - Skipping layer data for \"Car:Layer1\".\n"));
    EXPECT_TRUE(log.contains("[debug] environment::loadLWO() - Reusable already loaded object \"box.lwo\""));
    EXPECT_FALSE(scene.getActors().exists("missing.lwo"));
    // Car and Truck both name box.lwo, which is loaded once and reused, so one actor serves two
    // keyed actors.
    EXPECT_EQ(scene.getActors().size(), 1);
    EXPECT_EQ(keyed("Keyframed Car")->getActor(), scene.getActors().find("box.lwo"));
    EXPECT_EQ(keyed("Keyframed Truck")->getActor(), scene.getActors().find("box.lwo"));
    EXPECT_NE(keyed("Keyframed Car"), keyed("Keyframed Truck"));
    // An object without channels has no keyframer, which is logged as "<NULL>".
    EXPECT_TRUE(log.contains("[info] xmlsceneloader::loadObjectNode() - Created \"Keyframed Truck\" from Actor "
                             "\"box.lwo\" and Keyframer \"<NULL>\".\n"));
}

TEST_F(XMLSceneLoaderTest, ACameraTargetGetsAKeyframerThatNothingFollows)
{
    ASSERT_EQ(load(sceneFile("<camera name=\"eye\"><target>" + group("Position", "XYZ", {0, 0, 0}, {1, 1, 1}) +
                             "</target></camera>\n"
                             "<camera name=\"spy\">" + group("Position", "XYZ", {0, 0, -1}, {0, 0, -1}) + "</camera>\n")),
              "");
    // The target's position keys make one keyframer and spy's make the other.
    EXPECT_EQ(scene.getKeyframerController().getKeyframerCount(), 2);

    // The camera without keys of its own stays at the origin, whatever its target does.
    std::vector<float> identity(16, 0.0f);
    // Sets indices 0, 5, 10 and 15, the diagonal of a 4×4 matrix.
    for (int i = 0; i < 4; ++i)
        identity[i * 5] = 1.0f;
    // eye has no keys of its own, so its view stays the identity even though its target moves.
    EXPECT_EQ(cameraView(scene.getCameraController().find("eye"), 1.0), identity);
    std::vector<float> spy = cameraView(scene.getCameraController().find("spy"), 1.0);
    // spy stands at file z -1, which is scene z 1, so its view moves the world by -1 along z, held
    // in element 14.
    EXPECT_FLOAT_EQ(spy[14], -1.0f);
}

TEST_F(XMLSceneLoaderTest, ACameraTurnsByItsHeadingPitchAndBank)
{
    ASSERT_EQ(load(sceneFile("<camera name=\"eye\">" + group("Position", "XYZ", {1, 2, 3}, {1, 2, 3}) +
                             group("Rotation", "HPB", {0.3f, -0.2f, 0.5f}, {0.3f, -0.2f, 0.5f}) + "</camera>\n")),
              "");
    Keyframer reference(&scene);
    // Position z and bank are negated by hand, as the loader does, to build the keyframer the
    // loaded camera should have.
    reference.addPositionKey(0, Vector(1, 2, -3), 0, 0, 0);
    reference.addHpbKey(0, 0.3f, -0.2f, -0.5f, 0, 0, 0);
    HpbCamera expected;
    expected.setKeyframer(&reference);
    // Swallows whatever rendering the hand-made camera logs.
    LogCapture quiet;
    const std::vector<float> want = cameraView(&expected, 0.5);
    const std::vector<float> got = cameraView(scene.getCameraController().find("eye"), 0.5);
    // Every element of the two views must agree within 1e-5.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5f) << "element " << i;
}

TEST_F(XMLSceneLoaderTest, OtherNodesAreReportedAndSkipped)
{
    LogCapture log;
    Log::getInstance()->setLevel(LogLevel::debug);
    // A node of another kind needs no name to be passed over.
    ASSERT_EQ(load(sceneFile("<!-- a comment -->text<fog name=\"mist\"><camera name=\"inner\"/></fog>\n<haze/>\n"
                             "<camera name=\"eye\"><note name=\"n\"/><bone name=\"b\"/>" +
                             group("Position", "XYZ", {0, 0, 0}, {0, 0, 0}) + "</camera>\n")),
              "");
    // The comment and the text are passed over silently; only the unknown scene nodes fog and haze
    // are warned about. The camera nested in fog is not loaded, the note inside eye is read with a
    // debug line, and the bone inside a camera is skipped.
    EXPECT_EQ(log.warnings(), 2);
    EXPECT_EQ(log.errors(), 0);
    EXPECT_TRUE(log.contains("[warning] xmlsceneloader::loadSceneNodes() - What!? The scene node \"fog\" is unknown "
                             "(unsupported)!\n"));
    EXPECT_TRUE(log.contains("[warning] xmlsceneloader::loadSceneNodes() - What!? The scene node \"haze\" is unknown "
                             "(unsupported)!\n"));
    EXPECT_TRUE(log.contains("[debug] xmlsceneloader::loadKeyframerNode() - Loading note \"n\". \n"));
    EXPECT_TRUE(log.contains("[debug] xmlsceneloader::loadKeyframerNode() - Skipping unsupported node \"bone\".\n"));
    EXPECT_EQ(scene.getCameraController().size(), 1);
    EXPECT_TRUE(scene.getCameraController().exists("eye"));
}

TEST_F(XMLSceneLoaderTest, NamesAreLatin1AndFileNamesMayUseBackslashes)
{
    writeFile("data/models/box.lwo", squareObject(0, 1, 0));
    ASSERT_EQ(load(sceneFile("<camera name=\"Kamera \xc3\xa4\"/>\n"
                             "<object name=\"Gr\xc3\xbcn\" filename=\"models\\box.lwo\"/>\n")),
              "");
    // The file's two-byte UTF-8 characters are stored as single Latin-1 bytes in the names.
    EXPECT_TRUE(scene.getCameraController().exists("Kamera \xe4"));
    // The actor keeps the file name as written, backslash included, while the green square is read
    // from data/models/box.lwo.
    EXPECT_TRUE(scene.getActors().exists("models\\box.lwo"));
    // The square's two triangles show the file was read.
    EXPECT_EQ(keyed("Keyframed Gr\xfcn")->getActor()->getTriangleCount(), 2);
}

TEST_F(XMLSceneLoaderTest, NumbersAreWholeFiniteNumbers)
{
    // Accepted forms: spaces around the number, a plus sign, a leading or trailing point, an
    // exponent, and 1e-50, which underflows to 0 in a float.
    const struct {
        const char* text;
        float value;
    } good[] = {{"2.5", 2.5f}, {" -0.5 ", -0.5f}, {"+1", 1.0f}, {".5", 0.5f}, {"1e2", 100.0f}, {"3.", 3.0f},
                {"1e-50", 0.0f}};
    for (const auto& row : good) {
        Environment fresh;
        // A fresh environment per value, since every file makes a light named sun.
        writeFile("data/scene.xml",
                  sceneFile(std::string("<light name=\"sun\"><channel name=\"Position.X\"><key frame=\"0\" value=\"") +
                            row.text + "\" curve=\"linear\"/></channel>" + channel("Position.Y", {{0, 0}}) +
                            channel("Position.Z", {{0, 0}}) + "</light>"));
        XMLSceneLoader loader(&fresh);
        ASSERT_NO_THROW(loader.load("scene.xml")) << row.text;
        Light* sun = fresh.getLights().find("sun");
        sun->enable(0.0);
        EXPECT_FLOAT_EQ(sun->getPosition()[0], row.value) << row.text;
        sun->disable();
    }
    // Refused forms: words, trailing characters, empty or blank text, nan and infinities, values
    // beyond the float range such as 1e39, hexadecimal, a doubled sign and a decimal comma.
    for (const char* bad : {"abc", "1x", "", " ", "nan", "inf", "-inf", "1e39", "1e400", "0x10", "+-1", "1,5"}) {
        LogCapture log;
        // The load itself completes: the bad value fails only the light, whose error is logged,
        // and the scene stays empty.
        EXPECT_EQ(load(sceneFile(std::string("<light name=\"sun\"><channel name=\"Position.X\"><key frame=\"0\" "
                                             "value=\"") +
                                 bad + "\" curve=\"linear\"/></channel></light>")),
                  "")
            << bad;
        EXPECT_TRUE(log.contains("getFloatAttribute() - Error! Attribute \"value\" of \"key\" in \"data/scene.xml\" is "
                                 "not a number: \"" +
                                 std::string(bad) + "\"."))
            << bad << ": " << log.text();
        EXPECT_EQ(contents(), (Contents{0, 0, 0, 0, 0})) << bad;
    }
}

TEST_F(XMLSceneLoaderTest, BrokenScenesNameTheFileAndChangeNothing)
{
    const std::string pos = group("Position", "XYZ", {0, 0, 0}, {1, 1, 1});
    const struct {
        const char* what;
        std::string content;
        std::string message;  // a piece of the exception's text
    } table[] = {
        {"another root", "<timeline fps=\"24\"/>", "load() - Error! The root element of \"data/scene.xml\" is not "
                                                   "\"scene\"."},
        {"no fps", "<scene><camera name=\"a\"/></scene>", "Attribute \"fps\" of \"scene\" is missing in "
                                                          "\"data/scene.xml\"."},
        {"fps 0", sceneFile("", "0"), "load() - Error! The frame rate \"fps\" of \"data/scene.xml\" must be above 0."},
        {"negative fps", sceneFile("", "-24"), "must be above 0."},
        {"fps not a number", sceneFile("", "fast"), "Attribute \"fps\" of \"scene\" in \"data/scene.xml\" is not a "
                                                    "number: \"fast\"."},
    };
    // Every file begins with a good camera, light and object, to show that none of them is made.
    for (const auto& row : table) {
        std::string content = row.content;
        const std::string::size_type body = content.find("<scene fps=\"24\">\n");
        if (body != std::string::npos)
            content.insert(body + 17, "<camera name=\"first\">" + pos + "</camera><light name=\"early\">" + pos +
                                          "</light><object name=\"Early\" filename=\"box.lwo\">" + pos + "</object>\n");
        LogCapture log;
        const std::string message = load(content);
        // rfind at position 0 is true only when the message starts with the parser failure prefix.
        EXPECT_EQ(message.rfind(PARSER_FAILURE, 0), 0u) << row.what << ": " << message;
        EXPECT_NE(message.find(row.message), std::string::npos) << row.what << ": " << message;
        // A failure of the whole file leaves the scene empty.
        EXPECT_EQ(contents(), (Contents{0, 0, 0, 0, 0})) << row.what;
    }
}

TEST_F(XMLSceneLoaderTest, ABrokenNodeIsLeftOutAndTheOthersLoad)
{
    const std::string pos = group("Position", "XYZ", {0, 0, 0}, {1, 1, 1});
    const std::string rest = "<restposition x=\"0\" y=\"0\" z=\"0\"/><restrotation h=\"0\" p=\"0\" b=\"0\"/>";
    const std::string camera = "loadCameraNode", light = "loadLightNode", object = "loadObjectNode";
    // Around each broken node: a good camera, light and object before it and after it, each of
    // them keyed. What the good nodes make, and more where a row's first node of a name is good.
    const Contents good{2, 2, 1, 2, 6};
    // The six good nodes make 2 cameras, 2 lights, one actor for box.lwo shared by Early and Late,
    // 2 keyed actors, and 6 keyframers, one for each node's position keys. With two lights of one
    // name the first sun loads too, making 3 lights. With two objects of one name the first Box
    // adds a keyed actor, but no actor, as box.lwo is reused, and no keyframer, as it has no
    // channels.
    const struct {
        const char* what;
        std::string body;
        std::string guard;  // the node loader whose guard reports the failure
        std::string node;   // how the failure names the node
        std::string message;  // a piece of the cause
        Contents made;
    } table[] = {
        {"a camera without a name", "<camera/>", camera, "Camera \"\"",
         "Attribute \"name\" of \"camera\" is missing in \"data/scene.xml\".", good},
        {"an object without a file", "<object name=\"Box\"/>", object, "Object \"Box\"",
         PARSER_FAILURE + "getAttribute() - Error! Attribute \"filename\" of \"object\" is missing in "
                          "\"data/scene.xml\".",
         good},
        {"position counts", "<camera name=\"eye\">" + channel("Position.X", {{0, 0}, {1, 1}, {2, 2}}) +
                                channel("Position.Y", {{0, 0}, {1, 1}}) + channel("Position.Z", {{0, 0}, {1, 1}, {2, 2}}) +
                                "</camera>",
         camera, "Camera \"eye\"",
         PARSER_FAILURE + "loadKeyframerNode() - Panic! Key counts for X, Y and Z position keys do not match! Unable "
                          "to create key vectors.",
         good},
        {"Position.X alone", "<light name=\"sun\">" + channel("Position.X", {{0, 0}}) + "</light>", light,
         "Light \"sun\"", "Key counts for X, Y and Z position keys do not match!", good},
        {"rotation counts", "<light name=\"sun\">" + channel("Rotation.H", {{0, 0}}) +
                                channel("Rotation.P", {{0, 0}, {1, 1}}) + channel("Rotation.B", {{0, 0}}) + "</light>",
         light, "Light \"sun\"",
         "loadKeyframerNode() - Panic! Key counts for H, P and B rotation keys do not match! Unable to create key "
         "quaternions",
         good},
        {"scale counts", "<object name=\"Box\" filename=\"box.lwo\">" + pos + channel("Scale.X", {{0, 1}}) + "</object>",
         object, "Object \"Box\"",
         "loadKeyframerNode() - Panic! Key counts for X, Y and Z scale keys do not match! Unable to create key "
         "quaternions",
         good},
        {"tension above one",
         "<camera name=\"eye\">" + channel("Position.X", {{0, 0}}, "tension=\"1.5\" continuity=\"0\" bias=\"0\"") +
             "</camera>",
         camera, "Camera \"eye\"",
         "loadTCBFloatKeys() - Key 1 of channel \"Position.X\" is broken. "
         "KelvoEngineException::::InvalidParameterValueException::TCBKey<keyType>::Constructor - Unable to create key. "
         "Spline flags contain illegal (above one) values",
         good},
        {"bias below zero",
         "<camera name=\"eye\">" + channel("Rotation.H", {{0, 0}, {1, 1}}, "tension=\"0\" continuity=\"0\" bias=\"-0.1\"") +
             "</camera>",
         camera, "Camera \"eye\"",
         "Key 1 of channel \"Rotation.H\" is broken. KelvoEngineException::::InvalidParameterValueException::TCBKey<"
         "keyType>::Constructor - Unable to create key. Spline flags contain illegal (below zero) values",
         good},
        {"a bad key in a channel of another name",
         "<camera name=\"eye\"><channel name=\"Zoom\"><key frame=\"0\" value=\"1\" curve=\"tcb\"/></channel></camera>",
         camera, "Camera \"eye\"",
         "Key 1 of channel \"Zoom\" is broken. " + PARSER_FAILURE +
             "getAttribute() - Error! Attribute \"tension\" of \"key\" is missing in \"data/scene.xml\".",
         good},
        {"an empty key",
         "<camera name=\"eye\"><channel name=\"Position.X\"><key frame=\"0\" value=\"0\" curve=\"step\"/><key/>"
         "</channel></camera>",
         camera, "Camera \"eye\"",
         "Key 2 of channel \"Position.X\" is broken. " + PARSER_FAILURE +
             "loadTCBFloatKey() - An empty \"key\" node found! Please add frame, value, curve and t,c,b parameters.",
         good},
        {"a key without a curve",
         "<camera name=\"eye\"><channel name=\"Position.X\"><key frame=\"0\" value=\"0\"/></channel></camera>", camera,
         "Camera \"eye\"", "Attribute \"curve\" of \"key\" is missing", good},
        {"a key without a frame",
         "<camera name=\"eye\"><channel name=\"Position.X\"><key value=\"0\" curve=\"step\"/></channel></camera>",
         camera, "Camera \"eye\"", "Attribute \"frame\" of \"key\" is missing", good},
        {"a bad key in a target",
         "<camera name=\"eye\"><target><channel name=\"Position.X\"><key frame=\"a\" value=\"0\" curve=\"step\"/>"
         "</channel></target></camera>",
         camera, "Camera \"eye\"", "Attribute \"frame\" of \"key\" in \"data/scene.xml\" is not a number: \"a\".",
         good},
        {"a bone without its rest position",
         "<object name=\"Box\" filename=\"box.lwo\"><bone name=\"arm\"><restrotation h=\"0\" p=\"0\" b=\"0\"/>"
         "</bone></object>",
         object, "Object \"Box\"",
         "loadBones() - Bone \"arm\" is broken. " + PARSER_FAILURE +
             "loadTranslation() - Translation node \"restposition\" not found under the given XML DOM node.",
         good},
        {"a bone without its rest rotation",
         "<object name=\"Box\" filename=\"box.lwo\"><bone name=\"arm\"><restposition x=\"0\" y=\"0\" z=\"0\"/>"
         "</bone></object>",
         object, "Object \"Box\"",
         "loadHpbRotation() - Rotation node \"restrotation\" not found under the given XML DOM node.", good},
        {"an empty rest position",
         "<object name=\"Box\" filename=\"box.lwo\"><bone name=\"arm\"><restposition/><restrotation h=\"0\" p=\"0\" "
         "b=\"0\"/></bone></object>",
         object, "Object \"Box\"",
         "loadTranslation() - Translation node \"restposition\" is empty! Please add x, y and z parameters.", good},
        {"an empty rest rotation",
         "<object name=\"Box\" filename=\"box.lwo\"><bone name=\"arm\"><restposition x=\"0\" y=\"0\" z=\"0\"/>"
         "<restrotation/></bone></object>",
         object, "Object \"Box\"",
         "loadHpbRotation() - Rotation node \"restrotation\" is empty! Please add h, p and b parameters.", good},
        {"a rest rotation without bank",
         "<object name=\"Box\" filename=\"box.lwo\"><bone name=\"arm\"><restposition x=\"0\" y=\"0\" z=\"0\"/>"
         "<restrotation h=\"0\" p=\"0\"/></bone></object>",
         object, "Object \"Box\"", "Attribute \"b\" of \"restrotation\" is missing", good},
        // The good bone's keyframer is not made either: nothing of a broken node is built.
        {"a broken bone after a good one",
         "<object name=\"Box\" filename=\"box.lwo\"><bone name=\"a\">" + rest + pos + "</bone><bone name=\"b\">" +
             rest + channel("Rotation.H", {{0, 0}}, "tension=\"2\" continuity=\"0\" bias=\"0\"") + "</bone></object>",
         object, "Object \"Box\"", "loadBones() - Bone \"b\" is broken. ", good},
        {"two lights of one name", "<light name=\"sun\"/><light name=\"sun\"/>", light, "Light \"sun\"",
         "KelvoEngineException::::Factory<Light>Exception::create() - Unable to create new component. Component "
         "\"sun\" already exists in this factory!.",
         Contents{2, 3, 1, 2, 6}},
        // The second object's file is never looked for.
        {"two objects of one name", "<object name=\"Box\" filename=\"box.lwo\"/><object name=\"Box\" filename=\"other.lwo\"/>",
         object, "Object \"Box\"",
         "KelvoEngineException::::Factory<KeyframedActor>Exception::create() - Unable to create new component. "
         "Component \"Keyframed Box\" already exists in this factory!.",
         Contents{2, 2, 1, 3, 6}},
    };
    for (const auto& row : table) {
        // Every row is placed between the same keyed camera, light and object.
        const std::string before = "<camera name=\"first\">" + pos + "</camera><light name=\"early\">" + pos +
                                   "</light><object name=\"Early\" filename=\"box.lwo\">" + pos + "</object>\n";
        const std::string after = "\n<camera name=\"last\">" + pos + "</camera><light name=\"late\">" + pos +
                                  "</light><object name=\"Late\" filename=\"box.lwo\">" + pos + "</object>\n";
        writeFile("data/scene.xml", sceneFile(before + row.body + after));
        Environment fresh;
        LogCapture log;
        XMLSceneLoader loader(&fresh);
        // A broken node does not end the load.
        EXPECT_NO_THROW(loader.load("scene.xml")) << row.what << ": the load completes";
        EXPECT_EQ(contentsOf(fresh), row.made) << row.what;
        for (const char* name : {"first", "last"})
            EXPECT_TRUE(fresh.getCameraController().exists(name)) << row.what << ", camera " << name;
        for (const char* name : {"early", "late"})
            EXPECT_TRUE(fresh.getLights().exists(name)) << row.what << ", light " << name;
        for (const char* name : {"Keyframed Early", "Keyframed Late"})
            EXPECT_TRUE(fresh.getKeyframedActors().exists(name)) << row.what << ", " << name;
        // The failure is logged once, by the guard of the node's loader.
        EXPECT_EQ(log.errors(), 1) << row.what << ":\n" << log.text();
        // The guard's line is followed by the exception text that names the node and the file; the
        // cause comes after it.
        const std::string line = "[error] xmlsceneloader::" + row.guard + "() - An Exception occurred while loading." +
                                 PARSER_FAILURE + row.guard + "() - " + row.node +
                                 " of \"data/scene.xml\" cannot be loaded. ";
        EXPECT_TRUE(log.contains(line)) << row.what << ": no line\n" << line << "\n" << log.text();
        EXPECT_TRUE(log.contains(row.message)) << row.what << ": no cause\n" << row.message << "\n" << log.text();
    }
}

TEST_F(XMLSceneLoaderTest, ABrokenCameraBetweenAGoodCameraAndALightLeavesBothLoaded)
{
    LogCapture log;
    // Position.X alone fails the camera bad, while eye before it and sun after it still load.
    EXPECT_EQ(load(sceneFile("<camera name=\"eye\"/>\n<camera name=\"bad\">" + channel("Position.X", {{0, 0}}) +
                             "</camera>\n<light name=\"sun\"/>\n")),
              "");
    EXPECT_TRUE(scene.getCameraController().exists("eye"));
    EXPECT_FALSE(scene.getCameraController().exists("bad"));
    EXPECT_TRUE(scene.getLights().exists("sun"));
    EXPECT_EQ(log.errors(), 1) << log.text();
    EXPECT_TRUE(log.contains("[error] xmlsceneloader::loadCameraNode() - An Exception occurred while loading." +
                             PARSER_FAILURE + "loadCameraNode() - Camera \"bad\" of \"data/scene.xml\" cannot be "
                                              "loaded. "))
        << log.text();
}

TEST_F(XMLSceneLoaderTest, ANodesFailureIsLoggedUnderItsLoader)
{
    LogCapture log;
    // X has two keys, Y one and Z none, so the position counts do not match.
    const std::string message = load(sceneFile("<camera name=\"eye\">" + channel("Position.X", {{0, 0}, {1, 1}}) +
                                               channel("Position.Y", {{0, 0}}) + "</camera>"));
    // A node's failure is logged, not thrown.
    EXPECT_EQ(message, "");
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.contains("[error] xmlsceneloader::loadCameraNode() - An Exception occurred while loading." +
                             PARSER_FAILURE + "loadCameraNode() - Camera \"eye\" of \"data/scene.xml\" cannot be "
                                              "loaded. " +
                             PARSER_FAILURE + "loadKeyframerNode() - Panic! Key counts for X, Y and Z position keys "
                                              "do not match! Unable to create key vectors.\n"))
        << log.text();
    // The failed camera is not kept.
    EXPECT_FALSE(scene.getCameraController().exists("eye"));
}

TEST_F(XMLSceneLoaderTest, NamesTakenInTheSceneFailTheirNodeBeforeAnythingOfItIsMade)
{
    // sun is made directly and Box is loaded first, so both names are taken before any row is
    // loaded.
    scene.getLights().create("sun", &scene);
    ASSERT_EQ(load(sceneFile("<object name=\"Box\" filename=\"box.lwo\"/>")), "");
    Contents before = contents();
    ++before.cameras;  // "eye", made by both files
    const struct {
        const char* what;
        std::string body;
        const char* message;
    } table[] = {
        {"light", "<camera name=\"eye\"/><light name=\"sun\"/>", "Component \"sun\" already exists in this factory!."},
        {"keyed actor", "<camera name=\"eye\"/><object name=\"Box\" filename=\"box.lwo\"/>",
         "Component \"Keyframed Box\" already exists in this factory!."},
    };
    for (const auto& row : table) {
        LogCapture log;
        EXPECT_EQ(load(sceneFile(row.body)), "") << row.what;
        EXPECT_EQ(log.errors(), 1) << row.what;
        EXPECT_TRUE(log.contains(row.message)) << row.what << ": " << log.text();
        // The conflicting node adds no actor, keyed actor or keyframer.
        EXPECT_EQ(contents(), before) << row.what;
    }
}

TEST_F(XMLSceneLoaderTest, AnObjectWhoseFileFailsIsLeftOutAndTheOthersLoad)
{
    std::string cut = squareObject(0, 0, 1);
    // Cutting the last 6 bytes leaves cut.lwo a damaged object file that fails to load.
    cut.resize(cut.size() - 6);
    writeFile("data/cut.lwo", cut);
    writeFile("data/late.lwo", squareObject(0, 1, 0));
    LogCapture log;
    EXPECT_EQ(load(sceneFile("<camera name=\"eye\"/><light name=\"sun\"/>"
                             "<object name=\"Box\" filename=\"box.lwo\"/>"
                             "<object name=\"Cut\" filename=\"cut.lwo\"/>"
                             "<object name=\"Late\" filename=\"late.lwo\"/>")),
              "");
    EXPECT_TRUE(log.contains("[error] xmlsceneloader::loadObjectNode() - An Exception occurred while loading." +
                             PARSER_FAILURE + "loadObjectNode() - Object \"Cut\" of \"data/scene.xml\" cannot be "
                                              "loaded. KelvoEngineException::::EnvironmentException::loadLWO() - Panic! "
                                              "Failed to load LightWave object \"cut.lwo\". "))
        << log.text();
    // Of "Cut" nothing was kept, not even its actor.
    EXPECT_TRUE(scene.getActors().exists("box.lwo"));
    EXPECT_FALSE(scene.getActors().exists("cut.lwo"));
    EXPECT_TRUE(scene.getActors().exists("late.lwo"));
    EXPECT_TRUE(scene.getKeyframedActors().exists("Keyframed Box"));
    EXPECT_FALSE(scene.getKeyframedActors().exists("Keyframed Cut"));
    EXPECT_TRUE(scene.getKeyframedActors().exists("Keyframed Late"));
    // Actors for box.lwo and late.lwo and their two keyed actors; no keyframers, as no object has
    // channels.
    EXPECT_EQ(contents(), (Contents{1, 1, 2, 2, 0}));
}

TEST_F(XMLSceneLoaderTest, EveryObjectOfAFileThatFailsFailsAndNoneIsDrawn)
{
    writeFile("data/sign.lwo", squareWithMissingPicture());
    // The camera 5 units back; the red box in the middle, the two signs 1 unit to its left and right.
    LogCapture log;
    ASSERT_EQ(load(sceneFile("<camera name=\"eye\">" + group("Position", "XYZ", {0, 0, -5}, {0, 0, -5}) +
                             "</camera>\n"
                             "<object name=\"Box\" filename=\"box.lwo\"/>\n"
                             "<object name=\"Left\" filename=\"sign.lwo\">" +
                             group("Position", "XYZ", {-1, 0, 0}, {-1, 0, 0}) + "</object>\n"
                             "<object name=\"Right\" filename=\"sign.lwo\">" +
                             group("Position", "XYZ", {1, 0, 0}, {1, 0, 0}) + "</object>\n")),
              "");
    for (const char* name : {"Left", "Right"})
        EXPECT_TRUE(log.contains(std::string("[error] xmlsceneloader::loadObjectNode() - An Exception occurred while "
                                             "loading.") +
                                 PARSER_FAILURE + "loadObjectNode() - Object \"" + name +
                                 "\" of \"data/scene.xml\" cannot be loaded. KelvoEngineException::::"
                                 "EnvironmentException::loadLWO() - Panic! Failed to load LightWave object "
                                 "\"sign.lwo\". "))
            << name << "\n" << log.text();
    // The failed actor of sign.lwo is not kept, so Right is not given a reused actor and fails on
    // its own.
    EXPECT_FALSE(log.contains("Reusable already loaded object \"sign.lwo\""));
    EXPECT_FALSE(scene.getActors().exists("sign.lwo"));
    // The camera, box.lwo's actor and keyed actor, and only the camera's keyframer.
    EXPECT_EQ(contents(), (Contents{1, 0, 1, 1, 1}));

    scene.getCameraController().setCamera("eye");
    scene.setViewState();
    // Drawn at 0 s through eye.
    scene.render(0.0);
    // 1 unit at 5 in front of a 45-degree view lies 116 pixels off the centre.
    EXPECT_TRUE(closeColour(readPixel(320, 240), {255, 0, 0}, 0)) << describe(readPixel(320, 240));
    for (int x : {320 - 116, 320 + 116})
        EXPECT_TRUE(closeColour(readPixel(x, 240), {0, 0, 0}, 0)) << x << ": " << describe(readPixel(x, 240));
}

TEST_F(XMLSceneLoaderTest, MissingAndMalformedFilesAreNoScenes)
{
    for (const UnreadableFile& u : makeUnreadableFiles("data/")) {
        LogCapture quiet;
        // The guard ends the binary, naming the file, if a load is still running after 5 seconds.
        Watchdog guard("loading an XML scene from " + u.path, 5.0);
        EXPECT_EQ(loadFile(u.name), PARSER_FAILURE + "load() - An error occured during parsing. " + u.reason) << u.name;
    }
    LogCapture log;
    EXPECT_EQ(load("<scene fps=\"24\">\n<camera name=\"eye\">\n</scene>\n"),
              PARSER_FAILURE + "load() - Arrggh! Error occurred while parsing \"data/scene.xml\". Errors should have "
                               "been reported by the parser.");
    EXPECT_TRUE(log.contains("[error] domtreeerrorreporter::fatalError() - Fatal Error at file \"" +
                             path("data/scene.xml") + "\", line 3, column "))
        << log.text();
    EXPECT_EQ(contents(), (Contents{0, 0, 0, 0, 0}));
}

TEST_F(XMLSceneLoaderTest, EntitiesFromOutsideAndEntityBombsAreRefused)
{
    writeFile("data/extra.xml", "<camera name=\"spy\"/>");
    const std::string bomb = laughingEntities();
    // externalReferenceXml gives named documents that each reach outside the file; each must fail
    // as a parse error and leave the scene empty.
    for (const auto& [what, content] : externalReferenceXml("", "scene", " fps=\"24\"")) {
        LogCapture log;
        EXPECT_EQ(load(content), PARSER_FAILURE + "load() - Arrggh! Error occurred while parsing "
                                                  "\"data/scene.xml\". Errors should have been reported by the "
                                                  "parser.")
            << what;
        EXPECT_TRUE(log.contains("fatalError() - Fatal Error at file \"" + path("data/scene.xml") + "\"")) << what;
        EXPECT_EQ(contents(), (Contents{0, 0, 0, 0, 0})) << what;
    }
    // Nested entities are refused before any is expanded, the file named.
    EXPECT_EQ(load("<!DOCTYPE scene [\n" + bomb + "]>\n<scene fps=\"24\"><camera name=\"&j;\"/></scene>\n"),
              PARSER_FAILURE + "parse() - File \"data/scene.xml\": the entity expansion budget was exceeded: the "
                               "entities of a file may stand for 1048576 characters in 5000 expansions at most.");
    EXPECT_EQ(contents(), (Contents{0, 0, 0, 0, 0}));
    // Entities of the document itself are expanded (a document with a grammar is validated by it).
    ASSERT_EQ(load("<!DOCTYPE scene [ <!ELEMENT scene (camera*)> <!ATTLIST scene fps CDATA #REQUIRED>\n"
                   "<!ELEMENT camera EMPTY> <!ATTLIST camera name CDATA #REQUIRED> <!ENTITY who \"eye\"> ]>\n"
                   "<scene fps=\"24\"><camera name=\"&who;\"/></scene>"),
              "");
    // The internal grammar validates the document, and &who; expands to eye.
    EXPECT_TRUE(scene.getCameraController().exists("eye"));
}

TEST_F(XMLSceneLoaderTest, TruncatedAndDamagedFilesFailCleanly)
{
    const std::string content =
        sceneFile("<camera name=\"eye\">" + channel("Position.X", {{0, 1}}) + channel("Position.Y", {{0, 2}}) +
                  channel("Position.Z", {{0, 3}}) + "</camera>\n<light name=\"sun\"/>\n"
                  "<object name=\"Box\" filename=\"box.lwo\"><bone name=\"arm\"><restposition x=\"0\" y=\"0\" "
                  "z=\"0\"/><restrotation h=\"0\" p=\"0\" b=\"0\"/>" +
                  channel("Rotation.H", {{0, 1}}) + "</bone></object>\n");
    // complete ends at the last '>', leaving out the final newline, so every shorter prefix lacks
    // some closing markup.
    const std::string::size_type complete = content.rfind('>') + 1;
    LogCapture quiet;
    // Every prefix from 0 bytes up must fail as a parse failure and leave the scene empty.
    for (std::string::size_type length = 0; length < complete; ++length) {
        const std::string message = load(content.substr(0, length));
        EXPECT_EQ(message.rfind(PARSER_FAILURE, 0), 0u) << "prefix of " << length << " bytes: " << message;
        EXPECT_EQ(contents(), (Contents{0, 0, 0, 0, 0})) << "prefix of " << length << " bytes";
    }
    for (std::string::size_type at = 0; at < content.size(); at += 5) {
        std::string damaged = content;
        // XOR with a nonzero mask always changes the byte; every fifth byte is damaged in turn.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5a);
        // A fresh environment each time, as a damaged file may still load.
        Environment other;
        writeFile("data/scene.xml", damaged);
        XMLSceneLoader loader(&other);
        try {
            loader.load("scene.xml");  // may load or fail, never worse
        } catch (const XMLParserException&) {
            // Only the actor of a damaged object file name may stay, as "loadLWO" leaves it.
            Contents left = contentsOf(other);
            left.actors = 0;
            EXPECT_EQ(left, (Contents{0, 0, 0, 0, 0})) << "damaged at " << at;
        }
    }
    // The whole file loads into the fixture's scene, which every failed prefix left empty.
    EXPECT_EQ(load(content), "");
    // Camera, light, box.lwo's actor and keyed Box, and two keyframers: the camera's and the bone
    // arm's, as the object has no channels of its own.
    EXPECT_EQ(contents(), (Contents{1, 1, 1, 1, 2}));
}

TEST_F(XMLSceneLoaderTest, TheSameFileLoadsAgainIntoAnotherScene)
{
    const std::string content = sceneFile("<light name=\"sun\"/><object name=\"Box\" filename=\"box.lwo\">" +
                                          group("Position", "XYZ", {0, 0, 0}, {1, 1, 1}) + "</object>");
    ASSERT_EQ(load(content), "");
    Environment other;
    XMLSceneLoader loader(&other);
    loader.load("scene.xml");
    EXPECT_EQ(other.getKeyframedActors().size(), 1);
    EXPECT_EQ(other.getLights().size(), 1);
    // Each environment loads its own actor for box.lwo.
    EXPECT_NE(other.getActors().find("box.lwo"), scene.getActors().find("box.lwo"));
    // The frame rate read from the file's fps attribute.
    EXPECT_FLOAT_EQ(loader.getFramesPerSecond(), 24.0f);
}

TEST_F(XMLSceneLoaderTest, TheScenesActionNamesTheFileOfAFailure)
{
    writeFile("data/scene.xml", sceneFile("<camera name=\"eye\"/><object name=\"Box\" filename=\"box.lwo\"/>"));
    writeFile("data/broken.xml", "<scene/>");
    EnvironmentController controller;
    controller.initialize();
    // Makes the environment "world" through the controller's string action.
    controller.stringAction("createEnvironment", "world");
    Environment* world = dynamic_cast<Environment*>(controller.Factory<GenericEnvironment>::find("world"));
    ASSERT_NE(world, nullptr);

    LogCapture log;
    // The same action, addressed to world, loads scene.xml into it.
    controller.stringAction("world.loadXMLScene", "scene.xml");
    EXPECT_TRUE(log.contains("[info] environment::loadXMLScene() - Loading XML Scene object \"scene.xml\" to "
                             "Environment \"world\"..\n"))
        << log.text();
    EXPECT_TRUE(world->getCameraController().exists("eye"));
    EXPECT_TRUE(world->getKeyframedActors().exists("Keyframed Box"));

    std::string message;
    try {
        controller.stringAction("world.loadXMLScene", "broken.xml");
    } catch (const EnvironmentException& e) {
        message = e.getMessage();
    }
    // The environment wraps the parser's message; "<scene/>" has no fps, so the load fails on the
    // first attribute it reads.
    EXPECT_EQ(message, "KelvoEngineException::::EnvironmentException::loadXMLScene() - Failed to load XML scene file "
                       "\"broken.xml\". " +
                           PARSER_FAILURE + "getAttribute() - Error! Attribute \"fps\" of \"scene\" is missing in "
                                            "\"data/broken.xml\".");
}

TEST_F(XMLSceneLoaderTest, AFileDrawsItsObjectsWhereItsKeysPutThem)
{
    writeFile("data/green.lwo", squareObject(0, 1, 0));
    // The camera 5 units back (LightWave's z points into the screen), then 1 to the right at 2 s;
    // the red box moves 1 to the right over the first second, the green one stays 1 up.
    ASSERT_EQ(load(sceneFile("<camera name=\"eye\">" +
                             channel("Position.X", {{0, 0}, {24, 0}, {48, 1}}) +
                             channel("Position.Y", {{0, 0}, {24, 0}, {48, 0}}) +
                             channel("Position.Z", {{0, -5}, {24, -5}, {48, -5}}) + "</camera>\n"
                             "<object name=\"Red\" filename=\"box.lwo\">" +
                             group("Position", "XYZ", {0, 0, 0}, {1, 0, 0}) + "</object>\n"
                             "<object name=\"Green\" filename=\"green.lwo\">" +
                             group("Position", "XYZ", {0, 1, 0}, {0, 1, 0}) + "</object>\n")),
              "");
    scene.getCameraController().setCamera("eye");
    LogCapture quiet;
    // 1 unit at 5 in front of a 45-degree view lies 116 pixels off the centre.
    auto at = [](float x, float y) { return readPixel(320 + static_cast<int>(x * 116), 240 + static_cast<int>(y * 116)); };
    // At 0 s every key is at its first value. At 1 s red has moved 1 right while the camera still
    // holds x 0. At 2 s the camera is 1 right, so red, held at 1, appears at the centre and green
    // at -1.
    const struct {
        double time;
        float redX, greenX;  // units right of the centre
    } frames[] = {{0.0, 0, 0}, {1.0, 1, 0}, {2.0, 0, -1}};
    for (const auto& f : frames) {
        scene.setViewState();
        scene.render(f.time);
        EXPECT_TRUE(closeColour(at(f.redX, 0), {255, 0, 0}, 0)) << f.time << " s: " << describe(at(f.redX, 0));
        EXPECT_TRUE(closeColour(at(f.greenX, 1), {0, 255, 0}, 0)) << f.time << " s: " << describe(at(f.greenX, 1));
        // The square is one unit wide, so 0.8 left of red's centre is past its edge and shows the
        // black background.
        EXPECT_TRUE(closeColour(at(f.redX - 0.8f, 0), {0, 0, 0}, 0)) << f.time << " s";
    }
}

TEST_F(XMLSceneLoaderTest, ABonesKeysTurnItsPartOfTheObjectFromItsRestRotation)
{
    // Two bones end to end along x, upper from -1 to 0 and lower from 0 to 1, with a green square
    // bound to upper and a red one to lower.
    writeFile("data/robot.lwo", twoBoneObject());

    // The lower bone's bank runs from its rest value 0.5 to a quarter turn past it; the camera
    // stands 5 units back.
    const std::string still = "<channel name=\"Rotation.H\"><key frame=\"0\" value=\"0\" curve=\"linear\"/>"
                              "<key frame=\"24\" value=\"0\" curve=\"linear\"/></channel>"
                              "<channel name=\"Rotation.P\"><key frame=\"0\" value=\"0\" curve=\"linear\"/>"
                              "<key frame=\"24\" value=\"0\" curve=\"linear\"/></channel>";
    LogCapture quiet;
    // The lower bone's bank runs from 0.5 to 0.5 minus a quarter turn. Less its rest 0.5 that is 0
    // to -1.5708, which is negated to a quarter turn at 1 s, while H and P stay 0.
    ASSERT_EQ(load(sceneFile("<camera name=\"eye\">" + channel("Position.X", {{0, 0}}) + channel("Position.Y", {{0, 0}}) +
                             channel("Position.Z", {{0, -5}}) + "</camera>\n"
                             "<object name=\"Robot\" filename=\"robot.lwo\">\n"
                             "<bone name=\"lower\"><restposition x=\"0\" y=\"0\" z=\"0\"/>"
                             "<restrotation h=\"0\" p=\"0\" b=\"0.5\"/>" +
                             still + channel("Rotation.B", {{0, 0.5f}, {24, 0.5f - 1.5707964f}}) +
                             "</bone></object>\n")),
              "");
    // The frames are drawn through eye.
    scene.getCameraController().setCamera("eye");
    expectTwoBoneFrames(scene);
}

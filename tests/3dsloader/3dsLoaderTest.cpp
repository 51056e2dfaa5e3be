/*
 * Exercises the 3DS scene loader from end to end. Each fixture test builds chunk bytes with helper
 * functions, writes them to a temporary file and loads them into a fresh Environment. It then
 * checks the lights, cameras, meshes and keyframers that land there, or the exact message of the
 * loader's exception. The statics tests call the axis and texture-name conversions directly.
 * Keyframer tests compare loaded tracks with a Keyframer filled by hand at the same frame rate.
 * The timing tests load two inputs four times apart in size and bound how much the least processor
 * time of three runs may grow.
 */
#include "3dsLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "3dsChunkIds.h"
#include "3dsLoaderException.h"
#include "Environment.h"
#include "HostileFiles.h"
#include "KeyframedMesh.h"
#include "Keyframer.h"
#include "KeyframerController.h"
#include "Light.h"
#include "Log.h"
#include "ResourceLoader.h"
#include "TestSupport.h"
#include "ThreeDSScenes.h"
#include "ThreeDSWriter.h"
#include "TrackCamera.h"

using namespace _3dsChunk;

namespace {
const float PI = 3.14159265358979f;
const float FPS = 24.0f;  // the keyframer controller's frame rate

// Wraps a body in a chunk of the given kind. The keyframer tests use it to build node chunks whose
// bodies are a node id, a name and any tracks.
std::string node(uint16_t kind, const std::string& body)
{
    return chunkOf(kind, body);
}

// Gives each test a temporary directory, an empty resource path and its own Environment. The
// helpers below load bytes through a new _3dsLoader and look up keyframers by node id.
class ThreeDSLoaderTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Cleared so file names reach the resource loader as the tests write them. The
        // crowded-folder test sets a folder and clears it again when it is done.
        ResourceLoader::setResourcePath("");
        environment = std::make_unique<Environment>();
    }

    // The least of three loads of bytes, each into a fresh scene, in processor seconds of this
    // thread; afterLoad runs inside the clock, for what a load leaves to its first evaluation.
    template <typename AfterLoad>
    double leastLoadSeconds(const std::string& bytes, AfterLoad afterLoad)
    {
        // Starts far above any real run so that the first measurement always replaces it.
        double least = 1e9;
        for (int run = 0; run < 3; ++run) {
            // Each run needs a scene of its own: loading the same names twice into one Environment
            // throws, as the camera test shows.
            environment = std::make_unique<Environment>();
            const double start = threadCpuSeconds();
            EXPECT_EQ(load(bytes), "");
            // Runs inside the timed span, so work that a load defers to its first evaluation is
            // counted with it.
            afterLoad();
            // Taking the least of three runs keeps one slow run from deciding a timing comparison.
            least = std::min(least, threadCpuSeconds() - start);
        }
        return least;
    }
    double leastLoadSeconds(const std::string& bytes)
    {
        return leastLoadSeconds(bytes, [] {});
    }

    // "" when the bytes load, the message of the loader's exception otherwise; any other
    // exception fails the test.
    std::string load(const std::string& bytes, const std::string& name = "scene.3ds")
    {
        // The file is rewritten on every call, so a test can load different bytes under the same
        // name one after another.
        writeFile(name, bytes);
        try {
            // A new loader for each call, so nothing a failed load left behind can reach the next
            // one.
            _3dsLoader loader;
            loader.load(name, environment.get());
        } catch (const _3dsLoaderException& e) {
            return e.getMessage();
        } catch (const std::exception& e) {
            // The test is marked failed, but the message is still returned so that the caller's
            // comparison also reports the unexpected text.
            ADD_FAILURE() << "not the loader's exception: " << e.what();
            return e.what();
        }
        return "";
    }

    // Returns null for an id no node took. The controller logs a warning for such a lookup, which
    // is why some tests clear the log before calling this.
    Keyframer* keyframer(int id) { return environment->getKeyframerController().findKeyframer(id); }

    std::unique_ptr<Environment> environment;
};

// Compares the three components separately with a tolerance of 1e-4, and labels each failure with
// what.
void expectNear(const Vector& actual, const Vector& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}
}

// The file's z becomes the engine's y and the file's y, negated, becomes the engine's z. For
// example, (1,2,3) becomes (1,3,-2).
TEST(ThreeDSLoaderStatics, AxesChangeFromZUpToYUp)
{
    Vector v(1.0f, 2.0f, 3.0f);
    _3dsLoader::convertAxes(v);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 3.0f);
    EXPECT_EQ(v.z, -2.0f);
}

// The name is lower-cased and everything after its last dot is replaced by "jpg". A name with no
// dot is only lower-cased ("NOEXT" gives "noext"), a name that is only an extension keeps its dot
// (".TGA" gives ".jpg"), and an empty name stays empty.
TEST(ThreeDSLoaderStatics, MapFilesAreLoadedAsLowerCaseJpegs)
{
    struct Case {
        const char* file;
        const char* texture;
    } cases[] = {
        {"Brick.TGA", "brick.jpg"}, {"wood.bmp", "wood.jpg"}, {"a.b.png", "a.b.jpg"},
        {"NOEXT", "noext"},         {".TGA", ".jpg"},         {"Maps\\Stone.Png", "maps\\stone.jpg"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_3dsLoader::toTextureFileName(c.file), c.texture) << c.file;
}

TEST_F(ThreeDSLoaderTest, AFileThatCannotBeOpenedIsReportedWithTheResourceLoadersMessage)
{
    // Captures the log so the test can check that the resource loader's own message is written
    // after the loader's text.
    LogCapture log;
    _3dsLoader loader;
    try {
        loader.load("missing.3ds", environment.get());
        ADD_FAILURE() << "no exception";
    } catch (const _3dsLoaderException& e) {
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::3dsLoaderException::load() - 3d scene loading failed. "
                                  "Unable to open 3ds scene resource. ");
    }
    EXPECT_TRUE(log.contains("[error] 3dsloader::load() - 3d scene loading failed. Unable to open 3ds scene "
                             "resource. KelvoEngineException::::ResourceLoaderException::readResourceFile() - Can't "
                             "open file \"missing.3ds\"."))
        << log.text();
}

TEST_F(ThreeDSLoaderTest, ASceneWithoutAKeyframerControllerIsRefused)
{
    // Written directly, because the load helper always passes the fixture's Environment and this
    // test needs to pass null.
    writeFile("scene.3ds", inMain(""));
    _3dsLoader loader;
    try {
        loader.load("scene.3ds", nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const _3dsLoaderException& e) {
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::3dsLoaderException::load() - Keyframer Controller is "
                                  "NULL. Unable to continue.");
    }
    // Released all the same: the file loads again from its start.
    EXPECT_EQ(load(inMain(editor(lightObject("Omni", 0, 0, 0)))), "");
}

TEST_F(ThreeDSLoaderTest, UnknownChunksAtAnyDepthArePassedOverSilently)
{
    ThreeDSWriter unknown;
    // An unknown chunk id that carries some payload; the same bytes are placed before Main, inside
    // Main, inside the editor chunk, and before and after the light's data.
    unknown.chunk(0x1234).raw("whatever").end();
    ThreeDSWriter light;
    // The light's payload is three floats, (1,2,3) in file axes, with unknown chunks placed before
    // and after it inside the object block.
    light.chunk(OBJECT_BLOCK).str("Omni").raw(unknown.bytes()).chunk(LIGHT).vec(1, 2, 3).raw(unknown.bytes());
    light.end().end();
    LogCapture log;
    EXPECT_EQ(load(unknown.bytes() + inMain(unknown.bytes() + editor(unknown.bytes() + light.bytes()) +
                                            unknown.bytes())),
              "");
    // Unknown chunks are passed over without writing anything to the log.
    EXPECT_EQ(log.text(), "");
    ASSERT_TRUE(environment->getLights().exists("Omni"));
    // The position comes back axis-converted, (1,2,3) becoming (1,3,-2), with a fourth component
    // of 1.
    const float* p = environment->getLights().find("Omni")->getPosition();
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[1], 3.0f);
    EXPECT_EQ(p[2], -2.0f);
    EXPECT_EQ(p[3], 1.0f);
}

TEST_F(ThreeDSLoaderTest, AChunkLengthOfZeroEndsItsLevelOnly)
{
    ThreeDSWriter zero;
    // A chunk that declares a length of zero, which is less than its own 6-byte header.
    zero.chunkWithLength(0x1234, 0).end();
    // The zero-length chunk ends only the editor level it sits in. Light B, which follows it, is
    // never read, while the next editor chunk still yields light C.
    EXPECT_EQ(load(inMain(editor(lightObject("A", 0, 0, 0) + zero.bytes() + lightObject("B", 0, 0, 0)) +
                          editor(lightObject("C", 0, 0, 0)))),
              "");
    EXPECT_TRUE(environment->getLights().exists("A"));
    EXPECT_FALSE(environment->getLights().exists("B"));
    EXPECT_TRUE(environment->getLights().exists("C"));
}

TEST_F(ThreeDSLoaderTest, MalformedFramingEndsTheLoadWithTheLoadersException)
{
    ThreeDSWriter tooShort;
    tooShort.chunkWithLength(0x1234, 5).end();
    ThreeDSWriter tooLong;
    tooLong.chunkWithLength(OBJECT_BLOCK, 100).str("x").end();
    ThreeDSWriter shortLight;
    shortLight.chunk(OBJECT_BLOCK).str("Omni").chunk(LIGHT).f32(1).f32(2).end().vec(0, 0, 0).end();
    ThreeDSWriter unterminated;
    unterminated.chunk(OBJECT_BLOCK).raw("Omni").end();
    // The offsets follow from the 6-byte headers. The Main header ends at byte 6, Main plus editor
    // end at byte 12, and the object block's body starts at byte 18. Cutting the file to 30 bytes
    // leaves the 41 that Main declares out of reach.
    struct Case {
        const char* name;
        std::string bytes;
        const char* detail;
    } cases[] = {
        {"empty file", "", "the file is empty"},
        {"a header cut short", inMain("") + std::string(3, '\0'),
         "a chunk header at byte 6 needs 6 bytes where 3 remain in its parent"},
        {"a length shorter than the header", inMain(editor(tooShort.bytes())),
         "chunk 0x1234 at byte 12 declares 5 bytes, fewer than its own header"},
        {"a chunk longer than its parent", inMain(editor(tooLong.bytes())),
         "chunk 0x4000 at byte 12 declares 100 bytes where 8 remain in its parent"},
        {"a truncated file", inMain(editor(lightObject("Omni", 0, 0, 0))).substr(0, 30),
         "chunk 0x4D4D at byte 0 declares 41 bytes where 30 remain in its parent"},
        {"a handler reading past its chunk", inMain(editor(shortLight.bytes())),
         "a vector at byte 29 needs 12 bytes where 8 remain in its chunk"},
        {"a name without its terminator", inMain(editor(unterminated.bytes())),
         "the string at byte 18 has no terminator before the end of its chunk"},
    };
    // Every framing fault is reported with the same prefix, the file name, and a detail that gives
    // the chunk and the byte where reading stopped.
    for (const Case& c : cases) {
        // A fresh scene each time, so that no case is affected by objects an earlier case loaded
        // before it failed.
        environment = std::make_unique<Environment>();
        EXPECT_EQ(load(c.bytes), std::string("KelvoEngineException::::3dsLoaderException::read3ds() - Read error. "
                                             "Scene file may be corrupted. File \"scene.3ds\": ") +
                                     c.detail + ".")
            << c.name;
    }
    // Released after every failure: the same name loads again from its start.
    EXPECT_EQ(load(inMain(editor(lightObject("Omni", 0, 0, 0)))), "");
    EXPECT_TRUE(environment->getLights().exists("Omni"));
}

// A loader that a failure inside a mesh left reads the next file as a fresh loader does: mesh
// chunks outside every mesh there change no mesh, neither one of the new scene nor the one the
// failure left behind, however deep in meshes the failure came.
TEST_F(ThreeDSLoaderTest, ALoaderReusedAfterAFailureInAMeshReadsAsAFreshOne)
{
    ThreeDSWriter points;
    // A vertex list of three points.
    points.chunk(VERTEX_LIST).u16(3).vec(1, 0, 0).vec(0, 1, 0).vec(0, 0, 1).end();
    ThreeDSWriter tooManyPoints;
    // Declares 500 points but holds only one, so reading it fails after the mesh "Left" already
    // exists with its first three points.
    tooManyPoints.chunk(VERTEX_LIST).u16(500).vec(0, 0, 0).end();
    ThreeDSWriter moved;
    // A 3×3 identity matrix followed by a translation of (5,5,5). If it landed on a mesh left
    // current, that mesh's points would move.
    moved.chunk(MESH_MATRIX);
    for (float value : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        moved.f32(value);
    moved.vec(5, 5, 5).end();
    const auto mesh = [](const std::string& name, const std::string& body) {
        ThreeDSWriter w;
        w.chunk(OBJECT_BLOCK).str(name).chunk(TRI_MESH).raw(body).end().end();
        return w.bytes();
    };
    struct Case {
        const char* what;
        std::string failing;
    } cases[] = {
        {"in a mesh", mesh("Left", points.bytes() + tooManyPoints.bytes())},
        {"in a mesh inside another",
         mesh("Outer", points.bytes() + mesh("Left", points.bytes() + tooManyPoints.bytes()))},
    };
    // Files of a mesh chunk before any mesh, then a mesh of their own, read one after the other:
    // points, which a mesh left current would take, then a matrix, which would go to its matrices.
    const std::vector<std::string> nextFiles = {
        inMain(editor(points.bytes() + mesh("Next", points.bytes()))),
        inMain(editor(moved.bytes() + mesh("Next", points.bytes()))),
    };
    // For each failure, the same loader then reads both follow-up files. Its results are compared
    // with those of a brand-new loader reading the same bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _3dsLoader loader;
        writeFile("failing.3ds", inMain(editor(c.failing)));
        Environment left;
        // Loaded into an Environment of its own, so that the failed scene can still be inspected
        // afterwards.
        EXPECT_THROW(loader.load("failing.3ds", &left), _3dsLoaderException);
        ASSERT_TRUE(left.getKeyframedMeshes().exists("Left"));
        for (const std::string& next : nextFiles) {
            writeFile("next.3ds", next);
            Environment reused;
            loader.load("next.3ds", &reused);
            Environment fresh;
            _3dsLoader().load("next.3ds", &fresh);

            // The failed scene's mesh keeps its three points, so the stray vertex list in the next
            // file did not go to it.
            ASSERT_EQ(left.getKeyframedMeshes().find("Left")->getPoints().size(), 3u);
            EXPECT_EQ(reused.getKeyframedMeshes().size(), fresh.getKeyframedMeshes().size());
            const KeyframedMesh* reusedNext = reused.getKeyframedMeshes().find("Next");
            const KeyframedMesh* freshNext = fresh.getKeyframedMeshes().find("Next");
            ASSERT_EQ(reusedNext->getPoints().size(), 3u);
            ASSERT_EQ(freshNext->getPoints().size(), 3u);
            for (int i = 0; i < 3; ++i)
                expectNear(reusedNext->getPointVector(i), freshNext->getPointVector(i), "point " + std::to_string(i));
        }
    }
}

// The depth check counts every enclosing chunk, Main included. With 61 Main chunks, the editor,
// the object block and the light make exactly 64 levels.
TEST_F(ThreeDSLoaderTest, ChunksNestedDeeperThan64LevelsEndTheLoadAtTheirByte)
{
    // levels Main chunks around an editor chunk holding a light: levels + 3 levels of nesting.
    const auto nested = [](int levels) {
        // The light is the innermost chunk. Each Main wrapper adds one level and 6 header bytes in
        // front of it.
        std::string bytes = editor(lightObject("Omni", 0, 0, 0));
        for (int i = 0; i < levels; ++i)
            bytes = inMain(bytes);
        return bytes;
    };
    const std::string prefix =
        "KelvoEngineException::::3dsLoaderException::read3ds() - Read error. Scene file may be corrupted. File "
        "\"scene.3ds\": ";
    struct Case {
        const char* name;
        std::string bytes;
        std::string failure;
    } cases[] = {
        {"64 levels", nested(61), ""},
        {"65 levels", nested(62), prefix + "chunk 0x4600 at byte 389 lies deeper than 64 levels of nested chunks."},
        {"20,000 Main chunks", nestedMainChunks3ds(20000),
         prefix + "chunk 0x4D4D at byte 384 lies deeper than 64 levels of nested chunks."},
    };
    for (const Case& c : cases) {
        environment = std::make_unique<Environment>();
        EXPECT_EQ(load(c.bytes), c.failure) << c.name;
        // The light exists exactly when the load succeeded; a failed load leaves no light behind.
        EXPECT_EQ(environment->getLights().exists("Omni"), c.failure.empty()) << c.name;
    }
}

TEST_F(ThreeDSLoaderTest, LightsAndCamerasTakeTheNameOfTheirObjectBlock)
{
    ThreeDSWriter camera;
    // A camera chunk holds a position, a target and two floats. Here the camera sits at file
    // (0,-10,0) and looks at the origin.
    camera.chunk(OBJECT_BLOCK).str("Cam").chunk(CAMERA).vec(0, -10, 0).vec(0, 0, 0).f32(0).f32(35).end().end();
    EXPECT_EQ(load(inMain(editor(lightObject("Omni", 0, 0, 0) + camera.bytes()))), "");
    EXPECT_TRUE(environment->getLights().exists("Omni"));
    ASSERT_TRUE(environment->getCameraController().exists("Cam"));
    // Cameras from the file are created as TrackCamera objects.
    EXPECT_NE(dynamic_cast<TrackCamera*>(environment->getCameraController().find("Cam")), nullptr);

    // A second load of the same file fails at its first name.
    try {
        // The Environment still holds the lights and cameras of the first load, so creating the
        // light "Omni" a second time throws from the light factory.
        _3dsLoader loader;
        loader.load("scene.3ds", environment.get());
        ADD_FAILURE() << "no exception";
    } catch (const ComponentAlreadyExistsException& e) {
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::Factory<Light>Exception::create() - Unable to create "
                                  "new component. Component \"Omni\" already exists in this factory!.");
    }
}

TEST_F(ThreeDSLoaderTest, CamerasStandWhereTheFileSaysAndLookAtTheirTarget)
{
    struct Case {
        const char* name;
        // Position and target are given in file axes; the expected yaw and pitch are given in
        // engine axes.
        Vector position;  // file axes
        Vector target;
        float yaw;  // radians, engine axes
        float pitch;
    } cases[] = {
        {"level along -y of the file", Vector(0, 10, 0), Vector(0, 0, 0), std::atan2(1.0f, 0.0f), 0.0f},
        {"level along +x", Vector(-5, 0, 0), Vector(5, 0, 0), 0.0f, 0.0f},
        {"straight down", Vector(1, 2, 10), Vector(1, 2, 0), 0.0f, -PI / 2},
        {"straight up", Vector(1, 2, 0), Vector(1, 2, 3), 0.0f, PI / 2},
        {"up at 45 degrees", Vector(0, 0, 0), Vector(1, 0, 1), 0.0f, PI / 4},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, since every case creates a camera with the same name.
        environment = std::make_unique<Environment>();
        ThreeDSWriter camera;
        camera.chunk(OBJECT_BLOCK).str("Cam").chunk(CAMERA);
        camera.vec(c.position.x, c.position.y, c.position.z).vec(c.target.x, c.target.y, c.target.z);
        camera.f32(0).f32(35).end().end();
        ASSERT_EQ(load(inMain(editor(camera.bytes()))), "") << c.name;
        Camera* loaded = environment->getCameraController().find("Cam");
        // The position goes through the same axis change as every other point: (x,y,z) becomes
        // (x,z,-y).
        expectNear(loaded->getPosition(), Vector(c.position.x, c.position.z, -c.position.y), c.name);
        // The expected orientation is a rotation about the engine's y by the negated yaw minus a
        // fixed constant, followed by the pitch about x.
        const Quaternion expected = Quaternion(-c.yaw - 1.5707963435f, 0, 1, 0) * Quaternion(c.pitch, 1, 0, 0);
        const Quaternion q = loaded->getOrientation();
        EXPECT_NEAR(q.x, expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(q.y, expected.y, 1e-5f) << c.name;
        EXPECT_NEAR(q.z, expected.z, 1e-5f) << c.name;
        EXPECT_NEAR(q.w, expected.w, 1e-5f) << c.name;
    }
}

TEST_F(ThreeDSLoaderTest, ASpotlightOutsideALightIsIgnored)
{
    ThreeDSWriter spot;
    // A spotlight chunk placed directly in an object block, with no light chunk around it.
    spot.chunk(OBJECT_BLOCK).str("Spot").chunk(SPOTLIGHT).vec(0, 0, 0).f32(30).f32(45).end().end();
    LogCapture log;
    EXPECT_EQ(load(inMain(editor(spot.bytes() + lightObject("Omni", 0, 0, 0)))), "");
    EXPECT_TRUE(environment->getLights().exists("Omni"));
    // The stray spotlight is skipped without an error, and the light after it still loads.
    EXPECT_EQ(log.errors(), 0);
}

// Spline values as a key carries them, compared with keys added to a keyframer directly.
TEST_F(ThreeDSLoaderTest, SplineFlagsCarryTensionContinuityAndBiasInRange)
{
    struct Case {
        const char* name;
        uint16_t flags;
        std::vector<float> values;
        float tension, continuity, bias;
    } cases[] = {
        {"tension only", 0x0001, {0.5f}, 0.5f, 0.0f, 0.0f},
        {"all five, ease dropped", 0x001F, {0.2f, 0.3f, 0.4f, 0.9f, 0.8f}, 0.2f, 0.3f, 0.4f},
        {"ease only", 0x0018, {0.9f, 0.8f}, 0.0f, 0.0f, 0.0f},
        {"negative tension", 0x0001, {-0.3f}, 0.0f, 0.0f, 0.0f},
        {"tension above one", 0x0001, {1.5f}, 0.0f, 0.0f, 0.0f},
        {"the bounds", 0x0007, {0.0f, 1.0f, 1.0f}, 0.0f, 1.0f, 1.0f},
        {"not a number", 0x0006, {std::nanf(""), 0.25f}, 0.0f, 0.0f, 0.25f},
    };
    for (const Case& c : cases) {
        // Each case needs a new scene, because every case loads a node with id 1.
        environment = std::make_unique<Environment>();
        // Four position keys at frames 0 to 30, given in file axes. Only the first key carries
        // spline values.
        const std::string track = positionKeys({{0, c.flags, c.values, 0, 0, 0},
                                                {10, 0, {}, 10, 0, 0},
                                                {20, 0, {}, 10, 10, 0},
                                                {30, 0, {}, 0, 10, 0}});
        ASSERT_EQ(load(inMain(keyframerData(frames(0, 30) + node(OBJECT_TRACK, nodeId(1) + nodeName("$$$DUMMY") +
                                                                             track)))),
                  "")
            << c.name;
        // Built with no owner, at the controller's frame rate and over the same range, so that
        // differences between the two keyframers can only come from the spline values.
        Keyframer expected(nullptr);
        // The frame rate has to match, because the tests sample each track at frame / FPS seconds.
        expected.setFrameRate(FPS);
        expected.setPositionRange(0, 30);
        expected.addPositionKey(0, Vector(0, 0, 0), c.tension, c.continuity, c.bias);
        expected.addPositionKey(10, Vector(10, 0, 0), 0, 0, 0);
        // File (10,10,0) becomes engine (10,0,-10) after the axis change.
        expected.addPositionKey(20, Vector(10, 0, -10), 0, 0, 0);
        expected.addPositionKey(30, Vector(0, 0, -10), 0, 0, 0);
        Keyframer* loaded = keyframer(1);
        ASSERT_NE(loaded, nullptr);
        // Sampled between keys, where tension, continuity and bias change the curve, and not at
        // the keys themselves.
        for (float frame : {3.0f, 7.5f, 12.0f, 25.0f})
            expectNear(loaded->getPosition(frame / FPS), expected.getPosition(frame / FPS),
                       std::string(c.name) + " at frame " + std::to_string(frame));
    }
}

TEST_F(ThreeDSLoaderTest, RotationKeysAreRelativeToTheKeyBefore)
{
    ThreeDSWriter rotation;
    rotation.chunk(ROTATION_KEYS).trackHeader(2);
    // An angle and then an axis. File z maps to engine y.
    rotation.keyHeader(0, 0).f32(PI / 2).vec(0, 0, 1);  // about the file's z, the engine's y
    rotation.keyHeader(10, 0).f32(PI / 2).vec(0, 0, 1);
    rotation.end();
    ASSERT_EQ(load(inMain(keyframerData(frames(0, 10) + node(OBJECT_TRACK, nodeId(1) + nodeName("$$$DUMMY") +
                                                                         rotation.bytes())))),
              "");
    Keyframer* loaded = keyframer(1);
    ASSERT_NE(loaded, nullptr);
    // Each rotation key is added to the one before it: frame 0 turns by π/2 and frame 10 by π/2 +
    // π/2 = π.
    for (auto key : {std::make_pair(0.0f, PI / 2), std::make_pair(10.0f, PI)}) {
        const Quaternion q = loaded->getRotation(key.first / FPS);
        const Quaternion expected(key.second, 0, 1, 0);
        // q and -q describe the same rotation, so the sign is chosen to match the expected
        // quaternion before the components are compared.
        const float sign = q.w * expected.w + q.y * expected.y < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(q.x, 0.0f, 1e-5f);
        EXPECT_NEAR(sign * q.y, expected.y, 1e-5f) << "frame " << key.first;
        EXPECT_NEAR(q.z, 0.0f, 1e-5f);
        EXPECT_NEAR(sign * q.w, expected.w, 1e-5f) << "frame " << key.first;
    }
}

// Each scale key is divided by the first key axis by axis, and file y and z are swapped without
// negation. For example, (4,4,4) over (2,4,8) gives ratios (2,1,0.5), which become (2,0.5,1).
TEST_F(ThreeDSLoaderTest, ScaleKeysAreRelativeToTheFirstWithYAndZExchanged)
{
    struct Case {
        const char* name;
        Vector first, second;  // file values
        Vector firstKey, secondKey;
    } cases[] = {
        {"ratios", Vector(2, 4, 8), Vector(4, 4, 4), Vector(1, 1, 1), Vector(2, 0.5f, 1)},
        {"a first key of zero keeps the file's scale on that axis", Vector(0, 2, 2), Vector(3, 4, 1),
         Vector(0, 1, 1), Vector(3, 0.5f, 2)},
    };
    for (const Case& c : cases) {
        environment = std::make_unique<Environment>();
        ThreeDSWriter scale;
        scale.chunk(SCALE_KEYS).trackHeader(2);
        scale.keyHeader(0, 0).vec(c.first.x, c.first.y, c.first.z);
        scale.keyHeader(10, 0).vec(c.second.x, c.second.y, c.second.z);
        scale.end();
        ASSERT_EQ(load(inMain(keyframerData(frames(0, 10) + node(OBJECT_TRACK, nodeId(1) + nodeName("$$$DUMMY") +
                                                                             scale.bytes())))),
                  "");
        Keyframer* loaded = keyframer(1);
        ASSERT_NE(loaded, nullptr);
        expectNear(loaded->getScale(0.0f), c.firstKey, c.name);
        // The second key is at frame 10, so it is sampled at 10/FPS seconds.
        expectNear(loaded->getScale(10.0f / FPS), c.secondKey, c.name);
    }
}

TEST_F(ThreeDSLoaderTest, AScaleTrackCutShortKeepsTheKeysReadSoFar)
{
    ThreeDSWriter scale;
    scale.chunk(SCALE_KEYS).trackHeader(3);
    scale.keyHeader(0, 0).vec(1, 1, 1);
    scale.keyHeader(10, 0).vec(2, 2, 2);
    // Only one of the vector's three floats is present, so the track ends after the second key.
    scale.keyHeader(20, 0).f32(3);  // the rest of the key is missing
    scale.end();
    LogCapture log;
    // nodeId(4) follows the cut-short track inside the same node. It is read and renumbers that
    // node's keyframer.
    ASSERT_EQ(load(inMain(keyframerData(frames(0, 20) + node(OBJECT_TRACK, nodeId(1) + nodeName("$$$DUMMY") +
                                                                         scale.bytes() + nodeId(4))))),
              "");
    Keyframer* loaded = keyframer(4);
    ASSERT_NE(loaded, nullptr) << "the node's chunks after the track are read";
    // With the third key missing, the last key read holds at frame 20.
    expectNear(loaded->getScale(20.0f / FPS), Vector(2, 2, 2), "last key");
    // A scale track that is cut short ends quietly, without an error in the log.
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(ThreeDSLoaderTest, RollKeysKeepTheSplineValuesOfTheKeyBeforeAndDropFrame65535)
{
    ThreeDSWriter roll;
    roll.chunk(ROLL_TRACK).trackHeader(4);
    // Only the first key carries a tension of 0.5. Keys without flags take on the spline values of
    // the key before them.
    roll.keyHeader(0, 0x0001, {0.5f}).f32(0.0f);
    roll.keyHeader(10, 0).f32(1.0f);
    // A key at frame 0xFFFF is skipped entirely, so its value of 100 never reaches the track.
    roll.keyHeader(0xFFFF, 0).f32(100.0f);
    roll.keyHeader(20, 0).f32(0.0f);
    roll.end();
    ASSERT_EQ(load(inMain(keyframerData(frames(0, 20) + node(OBJECT_TRACK, nodeId(1) + nodeName("$$$DUMMY") +
                                                                         roll.bytes())))),
              "");
    // Three keys with the tension carried forward and the 0xFFFF key left out. This is what the
    // loaded roll track should match.
    Keyframer expected(nullptr);
    expected.setFrameRate(FPS);
    expected.setRollRange(0, 20);
    expected.addRollKey(0, 0.0f, 0.5f, 0, 0);
    expected.addRollKey(10, 1.0f, 0.5f, 0, 0);
    expected.addRollKey(20, 0.0f, 0.5f, 0, 0);
    Keyframer* loaded = keyframer(1);
    ASSERT_NE(loaded, nullptr);
    for (float frame : {4.0f, 10.0f, 13.0f, 19.0f})
        EXPECT_NEAR(loaded->getRoll(frame / FPS), expected.getRoll(frame / FPS), 1e-5f) << "frame " << frame;
}

TEST_F(ThreeDSLoaderTest, RangesComeFromTheFramesChunkOrAreEmptyWithoutOne)
{
    const std::string track = positionKeys({{0, 0, {}, 0, 0, 0}, {10, 0, {}, 10, 0, 0}});
    const std::string objectNode = node(OBJECT_TRACK, nodeId(1) + nodeName("$$$DUMMY") + track);

    // With a frames chunk of 0 to 10, frame 5 lies halfway between x = 0 and x = 10.
    ASSERT_EQ(load(inMain(keyframerData(frames(0, 10) + objectNode))), "");
    EXPECT_NEAR(keyframer(1)->getPosition(5.0f / FPS).x, 5.0f, 1e-4f);

    // From frame 0 to frame 0: every time after the start shows the last key.
    environment = std::make_unique<Environment>();
    ASSERT_EQ(load(inMain(keyframerData(objectNode))), "");
    // With no frames chunk the range stays 0 to 0, so frame 5 already shows the last key's x of
    // 10.
    EXPECT_EQ(keyframer(1)->getPosition(5.0f / FPS).x, 10.0f);
}

TEST_F(ThreeDSLoaderTest, NodesAreNamedNumberedAndLinkedToTheirParents)
{
    LogCapture log;
    // Parent ids in order: none given, 5 (an earlier node), 0xFFFF, and 40, which no node has.
    ASSERT_EQ(load(inMain(keyframerData(node(OBJECT_TRACK, nodeId(5) + nodeName("$$$DUMMY")) +
                                        node(OBJECT_TRACK, nodeId(6) + nodeName("$$$DUMMY", 5)) +
                                        node(OBJECT_TRACK, nodeId(7) + nodeName("$$$DUMMY", 0xFFFF)) +
                                        node(OBJECT_TRACK, nodeId(8) + nodeName("$$$DUMMY", 40))))),
              "");
    ASSERT_NE(keyframer(5), nullptr);
    EXPECT_EQ(keyframer(5)->getName(), "$$$DUMMY");
    EXPECT_EQ(keyframer(5)->getParent(), nullptr);
    EXPECT_EQ(keyframer(6)->getParent(), keyframer(5));
    // A parent id of 0xFFFF gives no parent, and does not trigger a lookup that could warn.
    EXPECT_EQ(keyframer(7)->getParent(), nullptr);
    // A parent id that is not found also leaves the node without a parent.
    EXPECT_EQ(keyframer(8)->getParent(), nullptr);
    // Every node gets a keyframer of its own, whether or not its parent was found.
    EXPECT_EQ(environment->getKeyframerController().getKeyframerCount(), 4);
    // Only the missing parent is reported, by the controller.
    EXPECT_EQ(log.text(), "[warning] keyframercontroller::findKeyframer() - Didn't find keyframer (id 40) \n");
}

TEST_F(ThreeDSLoaderTest, NodesWhoseObjectIsMissingStayUnattachedWithOneLine)
{
    struct Case {
        uint16_t kind;
        const char* line;
    } cases[] = {
        {OBJECT_TRACK, "[warning] 3dsloader::readObjectTrack() - Unable to find track target object \"Box\".\n"},
        {CAMERA_TRACK, "[error] 3dsloader::readCameraTrack() - Unable to find track target object \"Box\".\n"},
        {CAMERA_TARGET_TRACK, "[error] 3dsloader::readCameraTrack() - Unable to find track target object \"Box\".\n"},
        {POINTLIGHT_TRACK, "[warning] 3dsloader::readLightTrack() - Unable to find track target light \"Box\".\n"},
        {POINTLIGHT_TARGET_TRACK,
         "[warning] 3dsloader::readLightTrack() - Unable to find track target light \"Box\".\n"},
        {SPOTLIGHT_TRACK, "[warning] 3dsloader::readLightTrack() - Unable to find track target light \"Box\".\n"},
    };
    // For every node kind, a target name with no matching object or light logs one line. The node
    // still gets its keyframer, named after the target.
    for (const Case& c : cases) {
        environment = std::make_unique<Environment>();
        LogCapture log;
        // "Box" exists neither among the meshes nor among the lights or cameras of this scene,
        // because the file holds only a keyframer section.
        ASSERT_EQ(load(inMain(keyframerData(node(c.kind, nodeId(1) + nodeName("Box"))))), "");
        EXPECT_EQ(log.text(), c.line);
        ASSERT_NE(keyframer(1), nullptr);
        EXPECT_EQ(keyframer(1)->getName(), "Box");
    }
}

TEST_F(ThreeDSLoaderTest, ANodesKeyframerStaysCurrentAfterObjectNodesButNotAfterLightNodes)
{
    // A stray id between the nodes lands on the keyframer still current.
    LogCapture log;
    ASSERT_EQ(load(inMain(keyframerData(node(OBJECT_TRACK, nodeId(1) + nodeName("$$$DUMMY")) + nodeId(11) +
                                        node(CAMERA_TRACK, nodeId(2) + nodeName("$$$DUMMY")) + nodeId(12) +
                                        node(POINTLIGHT_TRACK, nodeId(3) + nodeName("$$$DUMMY")) + nodeId(13)))),
              "");
    // 11 and 12 renumbered the keyframers the object and camera nodes made, so those keyframers
    // stay current after their nodes.
    ASSERT_NE(keyframer(11), nullptr);
    ASSERT_NE(keyframer(12), nullptr);
    // The lookups above succeeded. Clearing the log keeps the warning that the next lookup for the
    // missing id 13 writes out of anything checked later.
    log.clear();
    // After a light node no keyframer is current, so id 13 renumbered nothing and light node 3
    // keeps its own id and name.
    EXPECT_EQ(keyframer(13), nullptr);
    EXPECT_EQ(keyframer(3)->getName(), "$$$DUMMY");
}

TEST_F(ThreeDSLoaderTest, TheAmbientNodeActsOnNoKeyframer)
{
    // The ambient node's name and its position key have no keyframer to act on.
    const std::string ambient =
        node(AMBIENT_KEY, nodeId(9) + nodeName("$AMBIENT$") + positionKeys({{0, 0, {}, 5, 5, 5}}));
    const std::string object =
        node(OBJECT_TRACK, nodeId(1) + nodeName("$$$DUMMY") + positionKeys({{0, 0, {}, 1, 2, 3}}));
    struct Case {
        const char* name;
        std::string section;
    } cases[] = {
        {"before every node", ambient + object},
        {"after an object node", object + ambient},
    };
    for (const Case& c : cases) {
        environment = std::make_unique<Environment>();
        LogCapture log;
        ASSERT_EQ(load(inMain(keyframerData(c.section))), "") << c.name;
        // Reading the ambient node's name logs that no keyframer exists, whether or not an object
        // node came before it. The object node's keyframer does not become the ambient node's.
        EXPECT_EQ(log.text(), "[error] 3dsloader::readTrackObjectName() - NULL Keyframer!\n\n") << c.name;
        // Only the object node created a keyframer.
        EXPECT_EQ(environment->getKeyframerController().getKeyframerCount(), 1) << c.name;
        Keyframer* objectKeyframer = keyframer(1);
        ASSERT_NE(objectKeyframer, nullptr) << c.name;
        EXPECT_EQ(objectKeyframer->getName(), "$$$DUMMY") << c.name;
        // The object's position (1,2,3) arrives axis-converted and untouched by the ambient node's
        // (5,5,5).
        expectNear(objectKeyframer->getPosition(0.0f), Vector(1, 3, -2), c.name);
    }
}

TEST_F(ThreeDSLoaderTest, TracksOutsideAnyNodeAreReadAndDropped)
{
    ThreeDSWriter rotation;
    rotation.chunk(ROTATION_KEYS).trackHeader(1).keyHeader(0, 0).f32(1).vec(0, 0, 1).end();
    ThreeDSWriter roll;
    roll.chunk(ROLL_TRACK).trackHeader(1).keyHeader(0, 0).f32(1).end();
    ThreeDSWriter scale;
    scale.chunk(SCALE_KEYS).trackHeader(1).keyHeader(0, 0).vec(1, 1, 1).end();
    LogCapture log;
    // Every kind of track, and a node id, placed directly in the keyframer section with no node
    // around them.
    EXPECT_EQ(load(inMain(keyframerData(positionKeys({{0, 1, {0.5f}, 1, 1, 1}}) + rotation.bytes() + roll.bytes() +
                                        scale.bytes() + nodeId(3)))),
              "");
    // The tracks are read through and then discarded, and the stray id renumbers nothing, so no
    // keyframer exists at all.
    EXPECT_EQ(environment->getKeyframerController().getKeyframerCount(), 0);
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(ThreeDSLoaderTest, AKeyCountBeyondItsTrackEndsTheLoad)
{
    ThreeDSWriter rotation;
    // Declares 1000 rotation keys but holds the bytes for only one.
    rotation.chunk(ROTATION_KEYS).trackHeader(1000).keyHeader(0, 0).f32(1).vec(0, 0, 1).end();
    const std::string message =
        load(inMain(keyframerData(node(OBJECT_TRACK, nodeId(1) + nodeName("$$$DUMMY") + rotation.bytes()))));
    // The key count is checked against the bytes left in the chunk before any key is read, and the
    // load fails with a read error.
    EXPECT_NE(message.find("a track at byte 67 declares 1000 keys where 22 bytes remain in its chunk"),
              std::string::npos)
        << message;
}

TEST_F(ThreeDSLoaderTest, AParentThatWouldMakeAChainLongerThan128NodesOrALoopEndsTheLoadNamingTheNode)
{
    const std::string prefix =
        "KelvoEngineException::::3dsLoaderException::read3ds() - Read error. Scene file may be corrupted. File "
        "\"scene.3ds\": ";
    // Message for a chain that would pass 128 keyframers. It names the child at id 128 and its
    // parent at id 127.
    const auto tooLong = [&](const std::string& name) {
        return prefix + "node \"" + name +
               "\" (id 128) cannot take node \"$$$DUMMY\" (id 127) as its parent: the chain of parents would hold "
               "more than 128 keyframers.";
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string failure;
    } cases[] = {
        {"128 nodes chained", chainedNodes3ds(128), ""},
        {"129 nodes chained", chainedNodes3ds(129), tooLong("Box")},
        {"60,000 nodes chained", chainedNodes3ds(60000), tooLong("$$$DUMMY")},
        {"a node its own parent", inMain(keyframerData(node(OBJECT_TRACK, nodeId(5) + nodeName("Self", 5)))),
         prefix + "node \"Self\" (id 5) cannot take node \"Self\" (id 5) as its parent: the keyframer would become "
                  "its own ancestor."},
    };
    for (const Case& c : cases) {
        environment = std::make_unique<Environment>();
        const double start = threadCpuSeconds();
        EXPECT_EQ(load(c.bytes), c.failure) << c.name;
        // Each case, including the 60,000-node one, has to finish within the reader's time limit,
        // so a refused chain does not cost time in proportion to its length.
        EXPECT_LT(threadCpuSeconds() - start, readerSecondsLimit()) << c.name;
    }
    // The longest chain allowed drives its object from the end of the chain.
    environment = std::make_unique<Environment>();
    ASSERT_EQ(load(chainedNodes3ds(128)), "");
    int ancestors = 0;
    // Walks from the last node up through its parents. There are 127 of them above it, 128
    // keyframers in all.
    for (const Keyframer* k = keyframer(127)->getParent(); k; k = k->getParent())
        ++ancestors;
    EXPECT_EQ(ancestors, 127);
    // The object "Box" belongs to the node at the end of the chain.
    EXPECT_EQ(keyframer(127)->getName(), "Box");
}

TEST_F(ThreeDSLoaderTest, ParentIdsFindTheFirstNodeOfTheirIdAsTheControllerDoes)
{
    const auto named = [](const std::string& name, uint16_t id, uint16_t parent) {
        return node(OBJECT_TRACK, nodeId(id) + nodeName(name, parent));
    };
    struct Case {
        const char* name;
        std::vector<std::string> loads;  // keyframer sections, loaded one after another into one scene
        const char* parent;              // of the last node, "" for none
        int missing;                     // parent ids the controller reports as missing
    } cases[] = {
        {"an id two nodes have", {named("first", 5, 0xFFFF) + named("second", 5, 0xFFFF) + named("child", 9, 5)},
         "first", 0},
        {"an id a node gave up", {named("moved", 5, 0xFFFF) + nodeId(6) + named("child", 9, 5)}, "", 1},
        {"the id it took instead", {named("moved", 5, 0xFFFF) + nodeId(6) + named("child", 9, 6)}, "moved", 0},
        {"an id of an earlier file", {named("earlier", 3, 0xFFFF), named("child", 9, 3)}, "earlier", 0},
        {"an id of a later node", {named("child", 9, 4) + named("later", 4, 0xFFFF)}, "", 1},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, since the "earlier file" case relies on two loads into one
        // scene.
        environment = std::make_unique<Environment>();
        LogCapture log;
        for (const std::string& section : c.loads)
            ASSERT_EQ(load(inMain(keyframerData(section))), "") << c.name;
        const Keyframer* child = keyframer(9);
        ASSERT_NE(child, nullptr) << c.name;
        EXPECT_EQ(child->getParent() ? child->getParent()->getName() : "", c.parent) << c.name;
        int missing = 0;
        // Counts the controller's warnings about missing ids, so that each case logs only as many
        // as it has missing parents.
        const std::string text = log.text();
        for (size_t at = text.find("Didn't find keyframer"); at != std::string::npos;
             at = text.find("Didn't find keyframer", at + 1))
            ++missing;
        EXPECT_EQ(missing, c.missing) << c.name;
    }
}

TEST_F(ThreeDSLoaderTest, LoadingNodesTakesProcessorTimeInProportionToTheirNumber)
{
    // Chains of 100 nodes: every node names the one before as its parent.
    const auto forest = [](int nodes) {
        // Nodes are written in order. Node i names i - 1 as its parent, except every hundredth
        // node, which has none, so the chains stay at 100 and under the limit of 128.
        ThreeDSWriter writer;
        writer.chunk(MAIN).chunk(KEYFRAMER_DATA);
        for (int i = 0; i < nodes; ++i) {
            // Node ids run from 0 up, so the keyframer count at the end equals the number of
            // nodes.
            writer.chunk(OBJECT_TRACK).chunk(NODE_ORDER_ID).u16(static_cast<uint16_t>(i)).end();
            writer.chunk(TRACK_OBJECT_NAME).str("$$$DUMMY").u16(0).u16(0);
            writer.u16(i % 100 == 0 ? 0xFFFF : static_cast<uint16_t>(i - 1)).end().end();
        }
        return writer.end().end().bytes();
    };
    const double small = leastLoadSeconds(forest(15000));
    const double large = leastLoadSeconds(forest(60000));
    EXPECT_EQ(environment->getKeyframerController().getKeyframerCount(), 60000);
    // Loading four times as many nodes may take at most FOUR_TIMES_INPUT_GROWTH_LIMIT times as
    // long.
    EXPECT_LT(large, FOUR_TIMES_INPUT_GROWTH_LIMIT * small) << small << " s for 15,000 nodes, " << large << " s for 60,000";
}

TEST_F(ThreeDSLoaderTest, KeysOnOneFrameTakeProcessorTimeInProportionToTheirNumber)
{
    // Each key of a track on one frame goes in front of all before it. The first evaluation, which
    // sees the keys in their order, is counted with the load.
    for (const bool rotation : {false, true}) {
        const auto seconds = [&](int keys) {
            // The generated file puts every key of a track on frame 0. The lambda is the first
            // evaluation, which is timed together with the load.
            return leastLoadSeconds(keysOnOneFrame3ds(keys, rotation), [&] {
                const Keyframer* box = keyframer(0);
                if (!box) {
                    ADD_FAILURE() << "no keyframer";
                    return;
                }
                // The latest key of the frame comes first.
                if (rotation)
                    box->getRotation(0);
                else
                    EXPECT_NEAR(box->getPosition(0).x, 0.001f * static_cast<float>(keys - 1), 1e-3f);
            });
        };
        // Rotation is measured with half as many keys as position, at both sizes.
        const int n = rotation ? 16383 : 32767;
        const double small = seconds(n);
        const double large = seconds(4 * n);
        EXPECT_LT(large, FOUR_TIMES_INPUT_GROWTH_LIMIT * small)
            << (rotation ? "rotation: " : "position: ") << small << " s for " << n << " keys, " << large << " s for "
            << 4 * n;
    }
}

TEST_F(ThreeDSLoaderTest, MeshMatricesTakeProcessorTimeInProportionToTheFile)
{
    // All points first, then the matrices: each matrix once moved every point read so far.
    const auto seconds = [&](int points, int matrices) { return leastLoadSeconds(meshMatrices3ds(points, matrices)); };
    // Four times the points and four times the matrices. For the time to grow in proportion, each
    // matrix must not revisit every point read so far.
    const double small = seconds(10000, 2250);
    const double large = seconds(40000, 9000);
    // The larger file was loaded last, so the fixture's scene holds its 40,000 points.
    EXPECT_EQ(environment->getKeyframedMeshes().find("Moved")->getPoints().size(), 40000u);
    EXPECT_LT(large, FOUR_TIMES_INPUT_GROWTH_LIMIT * small) << small << " s for 10,000 points and 2,250 matrices, "
                                                            << large << " s for 40,000 and 9,000";
}

TEST_F(ThreeDSLoaderTest, MissingPicturesInACrowdedFolderTakeProcessorTimeInProportionToTheirNumber)
{
    // Every missing picture is looked for ignoring case among the files of the scene's folder: twice
    // as many files as materials.
    const auto seconds = [&](int materials) {
        const std::string folder = "crowd" + std::to_string(materials) + "/";
        // Empty files that every failed lookup has to search through: twice as many as there are
        // materials.
        for (int i = 0; i < 2 * materials; ++i)
            writeFile(folder + "file-" + std::to_string(i) + ".dat", "");
        // The scene and its missing pictures are looked up in this folder. The path is cleared
        // again before the lambda returns.
        ResourceLoader::setResourcePath(folder);
        writeFile(folder + "scene.3ds", missingPictures3ds(materials));
        double least = 1e9;
        for (int run = 0; run < 3; ++run) {
            // A fresh scene each run, since every run loads the same material names.
            environment = std::make_unique<Environment>();
            LogCapture log;
            const double start = threadCpuSeconds();
            _3dsLoader loader;
            loader.load("scene.3ds", environment.get());
            least = std::min(least, threadCpuSeconds() - start);
            // Each material logs three errors: one from the resource loader, one for the picture,
            // and one for the material.
            EXPECT_EQ(log.errors(), 3 * materials);  // the resource loader's, the picture's and the material's
        }
        ResourceLoader::setResourcePath("");
        return least;
    };
    const double small = seconds(1250);
    const double large = seconds(5000);
    EXPECT_LT(large, FOUR_TIMES_INPUT_GROWTH_LIMIT * small) << small << " s for 1,250 pictures among 2,500 files, "
                                                            << large << " s for 5,000 among 10,000";
}

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Actor.h"
#include "Environment.h"
#include "EnvironmentController.h"
#include "GLEnvironment.h"
#include "GenericEnvironment.h"
#include "JpegWriter.h"
#include "LwoWriter.h"
#include "KeyframedActor.h"
#include "Keyframer.h"
#include "Log.h"
#include "Pixels.h"
#include "PointNormalMap.h"
#include "ResourceLoader.h"
#include "SceneViews.h"
#include "Surface.h"
#include "TestSupport.h"
#include "TextureCoordinate.h"
#include "TwoBoneObject.h"
#include "lwloader/LWLoader.h"
#include "lwloader/LWLoaderException.h"

namespace fs = std::filesystem;

// The 3D scene's "loadLWO" action on the shared window: objects written here and the shared
// sample files loaded into a scene, what the scene keeps of them, and what they draw, unlit in an
// orthographic view.
namespace {
const std::string environmentFailure = "KelvoEngineException::::EnvironmentException::";

// A textured square of two layers' worth of chunks: the unit square of surface "Default", its
// UVs, a clip of wood.jpg and a surface whose block maps it by the UVs.
std::string squareObject()
{
    return uvMappedSquareLwo("Default", "Images/wood.jpg", 1.0f);
}

class LoadLWOTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ResourceLoader::setResourcePath(temp->path() + "/");
        drainGLErrors();
        scene.setName("space");
        scene.setLightingEnabled(false);
        writeJpeg(path("wood.jpg"), 8, 8, 3, solidPixels(8, 8, {255, 0, 0}));
    }
    void TearDown() override
    {
        leaveMeshView();
        ResourceLoader::setResourcePath("");
        TempDirTest::TearDown();
    }

    // "" when the action completes, else the message it throws.
    std::string loadLWO(const std::string& file)
    {
        try {
            scene.stringAction("loadLWO", file);
        } catch (const EnvironmentException& e) {
            return e.getMessage();
        }
        return "";
    }

    // Draws actor unlit, the box from (x0, y0) to (x1, y1) filling the window, onto black.
    void draw(Actor& actor, float x0, float y0, float x1, float y1)
    {
        enterMeshView(scene, x0, y0, x1, y1);
        actor.render(0.0);
    }

    Environment scene;
};
}

TEST_F(LoadLWOTest, AnObjectBecomesAnActorOfTheSceneNamedAfterItsFile)
{
    writeFile("square.lwo", squareObject());
    LogCapture log;
    ASSERT_EQ(loadLWO("square.lwo"), "");
    ASSERT_TRUE(scene.getActors().exists("square.lwo"));
    Actor* actor = scene.getActors().find("square.lwo");
    EXPECT_EQ(actor->getName(), "square.lwo");
    EXPECT_EQ(actor->getEnvironment(), &scene);
    EXPECT_EQ(actor->getTriangleCount(), 2);
    EXPECT_TRUE(actor->getSurfaces().exists("Default"));
    EXPECT_TRUE(scene.getTextureManager().exists("wood.jpgrr"));
    EXPECT_EQ(log.text(), "[info] environment::loadLWO() - Loading LightWave object \"square.lwo\" to Environment "
                          "\"space\"..\n[info] environment::loadLWO() - Loading successfully completed.\n");

    draw(*actor, -1, -1, 1, 1);
    EXPECT_TRUE(closeColour(readPixel(320, 240), {255, 0, 0})) << describe(readPixel(320, 240));
}

// A picture's folder, as the modeller saved it, is dropped: the name alone is looked up from the
// timeline's folder. A picture that is missing there, or is not JPEG, fails the object's load.
TEST_F(LoadLWOTest, APictureIsFoundByItsNameAloneAndOneThatCannotBeReadFailsTheLoad)
{
    writeFile("Images/wood.jpg", "not read: the folder is dropped");
    writeFile("square.lwo", uvMappedSquareLwo("Default", "C:\\Models\\Images\\wood.jpg", 1.0f));
    LogCapture log;
    ASSERT_EQ(loadLWO("square.lwo"), "");
    draw(*scene.getActors().find("square.lwo"), -1, -1, 1, 1);
    EXPECT_TRUE(closeColour(readPixel(320, 240), {255, 0, 0})) << describe(readPixel(320, 240));

    writeFile("paint.png", "\x89PNG\r\n\x1a\n and the rest of a PNG file");
    struct Case {
        const char* file;
        const char* picture;
    } cases[] = {{"gone.lwo", "Images/gone.jpg"}, {"png.lwo", "Images/paint.png"}};
    for (const Case& c : cases) {
        writeFile(c.file, uvMappedSquareLwo("Default", c.picture, 1.0f));
        const std::string message = loadLWO(c.file);
        EXPECT_EQ(message.rfind(environmentFailure + "loadLWO() - Panic! Failed to load LightWave object \"" + c.file +
                                    "\". ",
                                0),
                  0u)
            << message;
        EXPECT_NE(message.find(fs::path(c.picture).filename().string()), std::string::npos) << message;
        EXPECT_FALSE(scene.getActors().exists(c.file));
    }
}

TEST_F(LoadLWOTest, AFileIsLoadedOncePerScene)
{
    writeFile("square.lwo", squareObject());
    ASSERT_EQ(loadLWO("square.lwo"), "");
    Actor* first = scene.getActors().find("square.lwo");
    std::remove(path("square.lwo").c_str());
    LogCapture log;
    Log::getInstance()->setLevel(LogLevel::debug);
    ASSERT_EQ(loadLWO("square.lwo"), "");
    EXPECT_EQ(scene.getActors().find("square.lwo"), first);
    EXPECT_EQ(scene.getActors().size(), 1);
    EXPECT_EQ(first->getTriangleCount(), 2);
    EXPECT_EQ(log.text(), "[debug] environment::loadLWO() - Reusable already loaded object \"square.lwo\" already exists "
                          "in the Environment \"space\". Load command ignored.\n");

    // Another scene loads it anew.
    writeFile("square.lwo", squareObject());
    Environment other;
    other.stringAction("loadLWO", "square.lwo");
    EXPECT_NE(other.getActors().find("square.lwo"), first);
    EXPECT_EQ(other.getActors().find("square.lwo")->getTriangleCount(), 2);
}

TEST_F(LoadLWOTest, AFailedLoadNamesTheFileKeepsNoActorAndFailsAgainTheSameWay)
{
    std::string broken = squareObject();
    broken.resize(broken.size() - 10);
    writeFile("broken.lwo", broken);
    LogCapture log;
    const std::string message = loadLWO("broken.lwo");
    EXPECT_EQ(message.rfind(environmentFailure + "loadLWO() - Panic! Failed to load LightWave object \"broken.lwo\". "
                                                 "KelvoEngineException::::LWLoader::",
                            0),
              0u)
        << message;
    EXPECT_FALSE(scene.getActors().exists("broken.lwo"));
    EXPECT_EQ(loadLWO("broken.lwo"), message) << "the second use loads the file again";
    EXPECT_FALSE(scene.getActors().exists("broken.lwo"));
    EXPECT_FALSE(log.contains("Reusable already loaded object"));

    const std::string missing = loadLWO("missing.lwo");
    EXPECT_EQ(missing, environmentFailure + "loadLWO() - Panic! Failed to load LightWave object \"missing.lwo\". "
                                            "KelvoEngineException::::LWLoader::loadObject() - LightWave object loading "
                                            "failed. Unable to open the resource. ");
    EXPECT_FALSE(scene.getActors().exists("missing.lwo"));
    EXPECT_EQ(scene.getActors().size(), 0);

    // Once the file is whole, the same name loads.
    writeFile("broken.lwo", squareObject());
    ASSERT_EQ(loadLWO("broken.lwo"), "");
    EXPECT_EQ(scene.getActors().find("broken.lwo")->getTriangleCount(), 2);
}

TEST_F(LoadLWOTest, TheTimelineReachesTheActionThroughTheScenesName)
{
    writeFile("square.lwo", squareObject());
    EnvironmentController controller;
    controller.initialize();
    controller.stringAction("createEnvironment", "world");
    controller.stringAction("world.loadLWO", "square.lwo");
    Environment* world = dynamic_cast<Environment*>(controller.Factory<GenericEnvironment>::find("world"));
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->getActors().size(), 1);
    EXPECT_EQ(world->getActors().find("square.lwo")->getTriangleCount(), 2);
    LogCapture log;
    world->printInfo();
    EXPECT_TRUE(log.contains(" 1 actors, ")) << log.text();
}

TEST_F(LoadLWOTest, ALoadedSkeletonDrawsInTheSceneAndTurnsItsBones)
{
    // A bone layer of two bones end to end along x, upper from -1 to 0 and lower from 0 to 1,
    // and a mesh layer of two small squares, a green one bound to upper and a red one to lower.
    writeFile("robot.lwo", twoBoneObject());
    LogCapture quiet;
    ASSERT_EQ(loadLWO("robot.lwo"), "");
    Actor* actor = scene.getActors().find("robot.lwo");
    ASSERT_EQ(actor->getBoneCount(), 2);
    EXPECT_EQ(actor->findBone("lower")->getParent(), actor->findBone("upper"));

    // On stage 5 units in front of the eye.
    scene.getCameraController().createHpbCamera("eye");
    scene.getCameraController().setCamera("eye");
    Keyframer* place = scene.getKeyframerController().createKeyframer();
    place->addPositionKey(0.0f, Vector(0, 0, -5), 0, 0, 0);
    Keyframer* bend = scene.getKeyframerController().createKeyframer();
    bend->addHpbKey(0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0);
    bend->addHpbKey(24.0f, 0.0f, 0.0f, 1.5707964f, 0, 0, 0);
    bend->setRotationRange(0.0f, 24.0f);
    KeyframedActor* keyed = scene.getKeyframedActors().store("robot", std::make_unique<KeyframedActor>());
    keyed->setName("robot");
    keyed->setActor(actor);
    keyed->setKeyframer(place);
    keyed->setBoneKeyframer("lower", bend);
    expectTwoBoneFrames(scene);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(LoadLWOTest, BonesInTheMeshsOwnLayerAreWarnedAboutNamingTheObjectAndTheLayer)
{
    // A pendulum written as one layer: a square and the two bones it hangs from share layer 3.
    LwoWriter w;
    w.chunk("TAGS").s0("Bob").end();
    w.chunk("LAYR").u2(3).u2(0).vec12(0, 0, 0).s0("pendulum").end();
    w.chunk("PNTS").vec12(-0.2f, -2.2f, 0).vec12(0.2f, -2.2f, 0).vec12(0.2f, -1.8f, 0).vec12(-0.2f, -1.8f, 0);
    w.vec12(0, 0, 0).vec12(0, -1, 0).vec12(0, -2, 0).end();
    w.chunk("POLS").id("FACE").u2(4).vx(0).vx(1).vx(2).vx(3).end();
    w.chunk("POLS").id("BONE").u2(2).vx(4).vx(5).u2(2).vx(5).vx(6).end();
    writeFile("pendulum.lwo", w.file());
    LogCapture log;
    Log::getInstance()->setLevel(LogLevel::warning);
    ASSERT_EQ(loadLWO("pendulum.lwo"), "");
    EXPECT_EQ(log.text(), "[warning] lwloader::fillObject() - LightWave object \"pendulum.lwo\": layer 3 holds bone "
                          "polygons beside its mesh's polygons, so the whole layer is read as bones and its mesh is "
                          "not drawn: bones need a layer of their own.\n");
    EXPECT_EQ(log.warnings(), 1);
    EXPECT_EQ(scene.getActors().find("pendulum.lwo")->getTriangles().size(), 0u) << "what the warning tells";

    // Bones in a layer of their own load without a word.
    writeFile("robot.lwo", twoBoneObject());
    log.clear();
    ASSERT_EQ(loadLWO("robot.lwo"), "");
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(log.warnings(), 0);
}

namespace {
// What loading a shared sample file into a scene gives: "" for a load, else the start of the
// cause after the "loadLWO" text.
struct Sample {
    const char* file;
    const char* failure;
};

const char* const unsupportedProjection =
    "KelvoEngineException::::LWLoader::LWLoader::FillObject() - Unable to populate Actor with Chunk \"SURF\".  Cause: "
    "KelvoEngineException::::LWSurfChunkException::fillObject() - Failed to set surface to the actor. "
    "KelvoEngineException::::LWBlokSubChunk::fillSurface() - Unsupported texture projection type.";
const char* const missingImage =
    "KelvoEngineException::::LWLoader::LWLoader::FillObject() - Unable to populate Actor with Chunk \"SURF\".  Cause: "
    "KelvoEngineException::::LWSurfChunkException::fillObject() - Failed to set surface to the actor. "
    "KelvoEngineException::::TextureException::loadTexture() - Failed to load ";

std::string samplesFolder()
{
    std::string shared = sharedDir();
    return shared.empty() ? "" : shared + "/models/LWO/LWO2";
}
}

TEST_F(LoadLWOTest, TheSampleFilesLoadOrFailAsTheirSurfacesDemand)
{
    const std::string folder = samplesFolder();
    if (folder.empty() || !fs::is_directory(folder))
        GTEST_SKIP() << "no LWO2 sample files: " << folder << " is absent";
    const Sample samples[] = {
        {"MappingModes/earth_cylindrical_x.lwo", unsupportedProjection},
        {"MappingModes/earth_planar_x.lwo", ""},
        {"MappingModes/earth_planar_y.lwo", ""},
        {"MappingModes/earth_planar_z.lwo", ""},
        {"MappingModes/earth_planar_z_scale_111.lwo", ""},
        {"MappingModes/earth_spherical_x.lwo", unsupportedProjection},
        {"MappingModes/earth_uv_cylindrical_y.lwo", ""},
        {"ModoExport_vertNormals.lwo", ""},
        {"Subdivision.lwo", ""},
        {"UglyVertexColors.lwo", unsupportedProjection},  // refused before its image is looked for
        {"box_2uv_1unused.lwo", missingImage},
        {"boxuv.lwo", missingImage},
        {"concave_polygon.lwo", ""},
        {"concave_self_intersecting.lwo", ""},
        {"hierarchy.lwo", ""},
        {"hierarchy_smoothed.lwo", ""},
        {"nonplanar_polygon.lwo", ""},
        {"shader_test/CellShader.lwo", ""},
        {"sphere_with_gradient.lwo", ""},
        {"sphere_with_mat_gloss_10pc.lwo", ""},
        {"transparency.lwo", ""},
        {"uvtest.lwo", missingImage},
    };
    LogCapture quiet;
    for (const Sample& sample : samples) {
        const fs::path file = fs::path(folder) / sample.file;
        if (!fs::is_regular_file(file)) {
            ADD_FAILURE() << file << " is missing from the samples";
            continue;
        }
        ResourceLoader::setResourcePath(file.parent_path().string() + "/");
        Environment samplesScene;
        const std::string name = file.filename().string();
        std::string message;
        try {
            samplesScene.loadLWO(name);
        } catch (const EnvironmentException& e) {
            message = e.getMessage();
        }
        const std::string prefix = environmentFailure + "loadLWO() - Panic! Failed to load LightWave object \"" + name + "\". ";
        if (*sample.failure == '\0') {
            EXPECT_EQ(message, "") << sample.file;
            EXPECT_GT(samplesScene.getActors().find(name)->getPoints().size(), 0u) << sample.file;
        } else {
            EXPECT_EQ(message.rfind(prefix + sample.failure, 0), 0u) << sample.file << ": " << message;
        }
    }
}

TEST_F(LoadLWOTest, ASampleOfLayersDrawsEachLayerWhereItsPointsAre)
{
    const std::string folder = samplesFolder();
    if (folder.empty() || !fs::is_regular_file(folder + "/hierarchy.lwo"))
        GTEST_SKIP() << "no sample file: " << folder << "/hierarchy.lwo is absent";
    ResourceLoader::setResourcePath(folder + "/");
    LogCapture quiet;
    ASSERT_EQ(loadLWO("hierarchy.lwo"), "");
    Actor* actor = scene.getActors().find("hierarchy.lwo");
    // Four layers: a box, a sphere, a second box, and a tall red box standing at x = -1.8 .. -0.05
    // up to y = 5.05, higher than anything else.
    EXPECT_EQ(actor->getPoints().size(), 8u + 266u + 8u + 8u);
    draw(*actor, -3, -3, 3, 6);
    auto at = [](float x, float y) { return readPixel(static_cast<int>((x + 3) / 6 * 640), static_cast<int>((y + 3) / 9 * 480)); };
    EXPECT_TRUE(closeColour(at(-0.9f, 4.0f), {255, 0, 0}, 2)) << describe(at(-0.9f, 4.0f));
    EXPECT_TRUE(closeColour(at(0.0f, -1.5f), {200, 200, 200}, 2)) << describe(at(0.0f, -1.5f));
    EXPECT_TRUE(closeColour(at(1.0f, 4.0f), {0, 0, 0}, 0)) << describe(at(1.0f, 4.0f));
}

TEST_F(LoadLWOTest, ASampleWithAPlanarImageDrawsItsTexture)
{
    const std::string folder = samplesFolder() + "/MappingModes";
    if (samplesFolder().empty() || !fs::is_regular_file(folder + "/earth_planar_z.lwo"))
        GTEST_SKIP() << "no sample file: " << folder << "/earth_planar_z.lwo is absent";
    ResourceLoader::setResourcePath(folder + "/");
    LogCapture quiet;
    ASSERT_EQ(loadLWO("earth_planar_z.lwo"), "");
    Actor* actor = scene.getActors().find("earth_planar_z.lwo");
    ASSERT_TRUE(scene.getTextureManager().exists("earthSpherical.jpgrr"));
    draw(*actor, -3.5f, -3, 3.5f, 3);
    // The image's oceans and land, not the surface's plain grey.
    int samples = 0, coloured = 0;
    for (int x = 240; x <= 400; x += 16) {
        for (int y = 160; y <= 320; y += 16) {
            Pixel p = readPixel(x, y);
            ++samples;
            if (std::abs(p.r - p.b) > 24 || std::abs(p.g - p.b) > 24)
                ++coloured;
        }
    }
    EXPECT_GT(coloured, samples / 4) << coloured << " of " << samples;
}

namespace {
// The UV-mapped square whose per-point map gives its third corner (u, v), with a fifth point on no
// polygon whose coordinate is (9, 9).
std::string squareWithCornerUV(float u, float v)
{
    return uvMappedSquareLwo("Default", "Images/wood.jpg", 1.0f, {0, 0, 1, 0, u, v, 0, 1, 9, 9});
}
}

TEST_F(LoadLWOTest, APerPointCoordinateOutsideTheRangeIsRefusedWithTheLoadNotAtTheFirstFrame)
{
    // A point on no polygon is never drawn: its coordinate is kept, whatever it is.
    writeFile("inside.lwo", squareWithCornerUV(1, 1));
    ASSERT_EQ(loadLWO("inside.lwo"), "");
    Actor* actor = scene.getActors().find("inside.lwo");
    draw(*actor, -1, -1, 1, 1);
    EXPECT_TRUE(closeColour(readPixel(320, 240), {255, 0, 0})) << describe(readPixel(320, 240));

    const struct {
        const char* what;
        float u, v;
        const char* shown;
    } cases[] = {
        {"beyond one", 1.5f, 1.0f, "(1.50, 1.00)"},
        {"below zero", 0.5f, 1.25f, "(0.50, 1.25)"},
        {"not a number", std::nanf(""), 1.0f, "(nan, 1.00)"},
    };
    for (const auto& c : cases) {
        const std::string file = std::string(c.what) + ".lwo";
        writeFile(file, squareWithCornerUV(c.u, c.v));
        const std::string message = loadLWO(file);
        foundAt(message, "Failed to load LightWave object \"" + file + "\"");
        foundAt(message, "applyUV() - UV map \"uv\" gives point 2 the coordinate " + std::string(c.shown) +
                             ", outside the object's texture coordinate range.");
        EXPECT_FALSE(scene.getActors().exists(file)) << c.what;
    }
}

namespace {
// What loading the object name (from the resource folder) leaves on the triangles of an actor
// besides their corners, as one number: for each triangle in index order its texture coordinates
// (each point with its u and v, in the order the triangle keeps them) once the per-point ones are
// spread as a first frame spreads them, and the smoothed normal of each corner. A load that ends
// in the loader's exception keeps what it made before. textured: every triangle has UVs.
uint64_t surfaceDigest(const std::string& name, int& triangles, bool& textured)
{
    Environment scene;
    Actor actor(&scene);
    LWLoader loader(&actor, &scene);
    try {
        loader.loadObject(name);
        loader.fillObject(&actor);
    } catch (const LWLoaderException&) {
    }
    actor.initializeTextureCoordinates();
    textured = actor.isTextured();
    actor.calcFaceNormals();
    actor.calcVertexNormals();
    Fnv1a digest;
    triangles = 0;
    for (const auto& entry : actor.getTriangles()) {
        digest.add(entry.first);
        if (const TextureCoordinate* uvs = actor.findTriangleTextureCoordinates(entry.first)) {
            for (const TextureCoordinate::Record& record : uvs->getCoordinateList()) {
                digest.add(record.point);
                digest.add(record.u);
                digest.add(record.v);
            }
        } else {
            digest.add(-1);
        }
        if (const PointNormalMap* normals = actor.findTrianglePointNormals(entry.first)) {
            for (int corner = 0; corner < 3; ++corner) {
                const Vector normal = normals->getNormal(entry.second.getPoint(corner));
                digest.add(normal.x);
                digest.add(normal.y);
                digest.add(normal.z);
            }
        } else {
            digest.add(-2);
        }
        ++triangles;
    }
    return digest.hash;
}

// A grid of 5 x 4 quads, slightly bent, with a UV per point and a seam of UVs per corner on some
// polygons (on two corners only of one), a pentagon, a concave hexagon and a triangle above it,
// tagged with two surfaces that both map the UVs by name; a second per-corner map of another name
// is not applied.
std::string seamedGrid()
{
    const uint32_t columns = 6;
    LwoWriter w;
    w.chunk("TAGS").s0("Grass").s0("Clay").end();
    w.chunk("LAYR").u2(1).u2(0).vec12(0, 0, 0).s0("grid").end();
    w.chunk("PNTS");
    for (uint32_t y = 0; y <= 4; ++y)
        for (uint32_t x = 0; x < columns; ++x)
            w.vec12(static_cast<float>(x), static_cast<float>(y), 0.1f * static_cast<float>(x * y % 3));
    w.vec12(0, 5, 0).vec12(1, 5.5f, 0).vec12(2, 5, 0).vec12(3, 5.5f, 0).vec12(4, 5, 0).vec12(5, 6, 0);
    w.end();
    w.chunk("VMAP").id("TXUV").u2(2).s0("uv");
    for (uint32_t p = 0; p < 5 * columns + 6; ++p)
        w.vx(p).f4(static_cast<float>(p % columns) / 6.0f).f4(static_cast<float>(p / columns) / 7.0f);
    w.end();
    const uint32_t top = 4 * columns, above = 5 * columns;
    w.chunk("POLS").id("FACE");
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 5; ++x) {
            const uint32_t a = y * columns + x;
            w.u2(4).vx(a).vx(a + 1).vx(a + 1 + columns).vx(a + columns);
        }
    w.u2(5).vx(top).vx(top + 1).vx(above + 1).vx(above).vx(top);
    w.u2(6).vx(top + 1).vx(top + 2).vx(top + 3).vx(above + 3).vx(above + 2).vx(above + 1);
    w.u2(3).vx(top + 4).vx(above + 5).vx(above + 4);
    w.end();
    w.chunk("PTAG").id("SURF");
    for (uint32_t p = 0; p < 23; ++p)
        w.vx(p).u2(p % 3 == 0 ? 1 : 0);
    w.end();
    w.chunk("VMAD").id("TXUV").u2(2).s0("uv");
    for (uint32_t polygon : {3u, 8u, 13u}) {
        const uint32_t a = (polygon / 5) * columns + polygon % 5;
        const uint32_t corners[4] = {a, a + 1, a + 1 + columns, a + columns};
        for (uint32_t c = 0; c < 4; ++c)
            w.vx(corners[c]).vx(polygon).f4(0.9f - 0.1f * static_cast<float>(c)).f4(0.05f * static_cast<float>(polygon % 7));
    }
    w.vx(top + 1).vx(21).f4(0.5f).f4(0.5f).vx(above + 2).vx(21).f4(0.25f).f4(0.75f);
    w.end();
    w.chunk("VMAD").id("TXUV").u2(2).s0("other").vx(0).vx(0).f4(0.3f).f4(0.3f).end();
    w.chunk("CLIP").u4(1).subChunk("STIL").s0("grid.jpg").end().end();
    for (const char* surface : {"Grass", "Clay"})
        uvMappedSurface(w, surface, 0.5f);
    return w.file();
}

struct RecordedSurfaces {
    const char* file;
    int triangles;
    uint64_t digest;
};
}

TEST_F(LoadLWOTest, UVsAndNormalsOfASeamedGridStayThoseRecorded)
{
    writeJpeg(path("grid.jpg"), 8, 8, 3, solidPixels(8, 8, {200, 200, 200}));
    writeFile("seamed.lwo", seamedGrid());
    int triangles = 0;
    bool textured = false;
    const uint64_t digest = surfaceDigest("seamed.lwo", triangles, textured);
    EXPECT_EQ(triangles, 48);
    EXPECT_TRUE(textured) << "every triangle has its UVs";
    EXPECT_EQ(digest, 0x70ab7a6f9405ee19ull) << std::hex << "0x" << digest;
}

TEST_F(LoadLWOTest, UVsAndNormalsOfTheSampleObjectsStayThoseRecorded)
{
    const std::string folder = samplesFolder();
    if (folder.empty() || !fs::is_directory(folder))
        GTEST_SKIP() << "no LWO2 sample files: " << folder << " is absent";
    // Planar and UV-mapped pictures among them, concave, non-planar and self-crossing polygons.
    const RecordedSurfaces recorded[] = {
        {"MappingModes/earth_planar_x.lwo", 528, 0xed647a824df5bc9aull},
        {"MappingModes/earth_planar_y.lwo", 528, 0x9dff0ba37de5fdb5ull},
        {"MappingModes/earth_planar_z.lwo", 528, 0x6c1112adf4a2a891ull},
        {"MappingModes/earth_planar_z_scale_111.lwo", 528, 0xd0fffb532defc570ull},
        {"MappingModes/earth_uv_cylindrical_y.lwo", 528, 0x5ced918c9893a6e4ull},
        {"ModoExport_vertNormals.lwo", 528, 0x59f0e5ce976fea66ull},
        {"concave_polygon.lwo", 64, 0xbfaa368939d58825ull},
        {"concave_self_intersecting.lwo", 12, 0x6d319bfaf1298c51ull},
        {"hierarchy.lwo", 564, 0x0d5ddeab07f6ce01ull},
        {"hierarchy_smoothed.lwo", 564, 0x0d5ddeab07f6ce01ull},
        {"nonplanar_polygon.lwo", 16, 0x03d4daeaac93b91eull},
        {"shader_test/CellShader.lwo", 24, 0xaadbc4d53354bfc5ull},
        {"sphere_with_gradient.lwo", 528, 0x59f0e5ce976fea66ull},
        {"transparency.lwo", 540, 0xf5f5f4f0b03cee94ull},
    };
    LogCapture quiet;
    for (const RecordedSurfaces& object : recorded) {
        const fs::path file = fs::path(folder) / object.file;
        // The pictures lie beside the objects that name them.
        ResourceLoader::setResourcePath(file.parent_path().string() + "/");
        int triangles = 0;
        bool textured = false;
        const uint64_t digest = surfaceDigest(file.filename().string(), triangles, textured);
        EXPECT_EQ(triangles, object.triangles) << object.file;
        EXPECT_EQ(digest, object.digest) << object.file << std::hex << ": 0x" << digest;
    }
}

TEST_F(LoadLWOTest, UVsAndNormalsOfTheShowsSignpostStayThoseRecorded)
{
    // Its picture lies in the show's folder, where the timeline is.
    ResourceLoader::setResourcePath(sourceDir() + "/show/");
    int triangles = 0;
    bool textured = false;
    const uint64_t digest = surfaceDigest("garden/signpost.lwo", triangles, textured);
    EXPECT_EQ(triangles, 24);
    EXPECT_TRUE(textured);
    EXPECT_EQ(digest, 0x0f8c3566cde4e961ull) << std::hex << "0x" << digest;
}

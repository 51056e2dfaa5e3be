/*
 * Tests how the 3D Studio loader reads meshes. Each test builds file bytes in memory with
 * ThreeDSWriter, writes them as scene.3ds in a temporary directory and loads them into a fresh
 * Environment. The helpers produce a 2 by 2 square's vertex and face lists, object blocks,
 * materials and face-material lists, mapping coordinates, a mesh matrix and a camera. The checks
 * cover the conversion to the engine's axes, triangle order, surfaces, smoothing groups, UV
 * clamping, matrix transforms, keyframed motion, drawn pixels, and the messages for malformed
 * chunks. Pixel checks draw through the camera "Cam", so those files must include cameraObject.
 */
#include "3dsLoader.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "3dsChunkIds.h"
#include "3dsLoaderException.h"
#include "Environment.h"
#include "GLEnvironment.h"
#include "JpegWriter.h"
#include "KeyframedMesh.h"
#include "Keyframer.h"
#include "Pixels.h"
#include "ResourceLoader.h"
#include "SceneViews.h"
#include "Surface.h"
#include "TestSupport.h"
#include "ThreeDSScenes.h"
#include "ThreeDSWriter.h"
#include "Triangle.h"

using namespace _3dsChunk;

// Meshes of 3D Studio files in a scene on the shared window: their points, faces, materials and
// placement, and the frames the scene draws of them through the file's camera.
namespace {
const float FPS = 24.0f;  // the keyframer controller's frame rate

struct MeshParts {
    std::string vertices;      // the vertex list
    std::string faceChunks;    // sub-chunks of the face list
    std::string beforeFaces;   // chunks between the vertex and face lists (mapping, matrix)
};

// A square of side 2 in the file's xz plane around (cx, 0, cz), which the engine's camera sees
// face on: two faces, corners 0 1 2 and 0 2 3.
std::string squareVertices(float cx = 0.0f, float cz = 0.0f)
{
    ThreeDSWriter w;
    // A 16-bit count followed by four float vectors; the file's point (-1, 0, -1) ends up at (-1,
    // -1, 0) in the engine.
    w.chunk(VERTEX_LIST).u16(4);
    w.vec(cx - 1, 0, cz - 1).vec(cx + 1, 0, cz - 1).vec(cx + 1, 0, cz + 1).vec(cx - 1, 0, cz + 1);
    w.end();
    return w.bytes();
}

std::string squareFaces(const std::string& subChunks = "")
{
    ThreeDSWriter w;
    // A count of two, each face three point indices and one more 16-bit word; the sub-chunks are
    // nested inside the face list, where face materials and smoothing groups belong.
    w.chunk(FACE_LIST).u16(2).u16(0).u16(1).u16(2).u16(7).u16(0).u16(2).u16(3).u16(7).raw(subChunks).end();
    return w.bytes();
}

std::string meshObject(const std::string& name, const std::string& body)
{
    ThreeDSWriter w;
    // The object block holds the name and then a TRI_MESH chunk; the two end() calls close the
    // mesh and then the block.
    w.chunk(OBJECT_BLOCK).str(name).chunk(TRI_MESH).raw(body).end().end();
    return w.bytes();
}

std::string faceMaterial(const std::string& name, std::initializer_list<uint16_t> faces)
{
    ThreeDSWriter w;
    // The face count comes from the list and is narrowed to 16 bits.
    w.chunk(FACE_MATERIAL).str(name).u16(static_cast<uint16_t>(faces.size()));
    for (uint16_t face : faces)
        w.u16(face);
    w.end();
    return w.bytes();
}

std::string material(const std::string& name, const std::string& body)
{
    ThreeDSWriter w;
    // The name chunk is closed before the body, so body chunks are siblings of the name inside the
    // material.
    w.chunk(MATERIAL).chunk(MATERIAL_NAME).str(name).end().raw(body).end();
    return w.bytes();
}

std::string textureMap(const std::string& file)
{
    ThreeDSWriter w;
    w.chunk(TEXTURE_MAP).chunk(MAP_FILENAME).str(file).end().end();
    return w.bytes();
}

std::string mappingCoordinates(const std::vector<std::pair<float, float>>& uvs, int16_t count)
{
    ThreeDSWriter w;
    // The count is written apart from the pairs, so a test can declare a count the list does not
    // match, such as -3 with no pairs.
    w.chunk(MAPPING_COORDINATES).s16(count);
    for (const auto& uv : uvs)
        w.f32(uv.first).f32(uv.second);
    w.end();
    return w.bytes();
}

// The mesh matrix: the object's axes as rows, then its origin, all in the file's frame.
std::string meshMatrix(const float axes[9], float tx, float ty, float tz)
{
    ThreeDSWriter w;
    // Nine floats for the three axes, then the origin as a vector.
    w.chunk(MESH_MATRIX);
    for (int i = 0; i < 9; ++i)
        w.f32(axes[i]);
    w.vec(tx, ty, tz).end();
    return w.bytes();
}

const float IDENTITY_AXES[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// A camera ten units in front of the file's xz plane, looking at its origin: the engine's camera
// at (0, 0, 10) looking down -z.
std::string cameraObject()
{
    ThreeDSWriter w;
    w.chunk(OBJECT_BLOCK).str("Cam").chunk(CAMERA).vec(0, -10, 0).vec(0, 0, 0).f32(0).f32(35).end().end();
    return w.bytes();
}

class ThreeDSLoaderMeshTest : public TempDirTest {
protected:
    void SetUp() override
    {
        // Runs the base set-up first, then gives every test a fresh scene named "stage" with
        // earlier GL errors drained.
        TempDirTest::SetUp();
        ResourceLoader::setResourcePath("");
        drainGLErrors();
        environment = std::make_unique<Environment>();
        environment->setName("stage");
    }
    void TearDown() override
    {
        leaveLitScene();
        TempDirTest::TearDown();
    }

    // Returns an empty string on success or the loader exception's message; any other exception
    // escapes to the test.
    std::string load(const std::string& bytes)
    {
        writeFile("scene.3ds", bytes);
        try {
            _3dsLoader loader;
            loader.load("scene.3ds", environment.get());
        } catch (const _3dsLoaderException& e) {
            return e.getMessage();
        }
        return "";
    }

    KeyframedMesh* mesh(const std::string& name) { return environment->getKeyframedMeshes().find(name); }

    // As the controller renders the scene, through the file's camera.
    void frame(double time)
    {
        // The camera is chosen again for every frame before the view state is set and the scene
        // drawn.
        environment->getCameraController().setCamera("Cam");
        environment->setViewState();
        environment->render(time);
    }

    std::unique_ptr<Environment> environment;
};

void expectNear(const Vector& actual, const Vector& expected, const std::string& what)
{
    // Each axis is checked separately, with a tolerance of 1e-5.
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

bool drawnAt(int x, int y)
{
    // Any pixel further than 2 from black counts as drawn, so this relies on a black background.
    return !nearColour(readPixel(x, y), 0, 0, 0, 2);
}
}

TEST_F(ThreeDSLoaderMeshTest, PointsAndFacesMakeTheMeshInTheEnginesAxes)
{
    // Loads one square with no materials, matrix or animation.
    ASSERT_EQ(load(inMain(editor(meshObject("Square", squareVertices() + squareFaces())))), "");
    ASSERT_EQ(environment->getKeyframedMeshes().size(), 1);
    KeyframedMesh* square = mesh("Square");
    EXPECT_EQ(square->getName(), "Square");
    ASSERT_EQ(square->getPoints().size(), 4u);
    // The file's (-1, 0, -1) becomes (-1, -1, 0): the engine takes (x, z, -y).
    expectNear(square->getPointVector(0), Vector(-1, -1, 0), "point 0");
    expectNear(square->getPointVector(2), Vector(1, 1, 0), "point 2");
    ASSERT_EQ(square->getTriangleCount(), 2);
    // Started at the third corner, in the same winding; numbered by the face's place in the list.
    EXPECT_EQ(square->getTriangle(0)->getPoints(), (Triangle::PointIndices{2, 0, 1}));
    EXPECT_EQ(square->getTriangle(1)->getPoints(), (Triangle::PointIndices{3, 0, 2}));
    EXPECT_EQ(square->getTriangle(0)->getPolygonIndex(), 0);
    EXPECT_EQ(square->getTriangle(1)->getPolygonIndex(), 1);
    // No keyframer chunk, so the mesh has no keyframer.
    EXPECT_EQ(square->getKeyframer(), nullptr);
    // Faces without a material chunk draw with a default surface of the mesh's own.
    EXPECT_EQ(square->getTriangle(0)->getSurfaceName(), "");
    EXPECT_EQ(square->getSurfaces().size(), 1);
    EXPECT_TRUE(square->getSurfaces().exists(""));
}

// The default surface comes exactly when a face is left without a name, however often the
// material chunks name the others.
TEST_F(ThreeDSLoaderMeshTest, TheDefaultSurfaceComesWhenAFaceIsLeftUnnamed)
{
    struct Case {
        const char* what;
        std::string materials;
        bool defaultSurface;
    } cases[] = {
        {"one face of two named", faceMaterial("Red", {0}), true},
        {"both named by one chunk", faceMaterial("Red", {0, 1}), false},
        {"one face named twice, the other never", faceMaterial("Red", {1}) + faceMaterial("Blue", {1}), true},
        {"both named, one of them again", faceMaterial("Red", {0, 1}) + faceMaterial("Blue", {0}), false},
    };
    for (const Case& c : cases) {
        // A fresh scene per case, since a second mesh named "Square" in one scene ends the load.
        environment.reset(new Environment());
        ASSERT_EQ(load(inMain(editor(material("Red", "") + material("Blue", "") +
                                     meshObject("Square", squareVertices() + squareFaces(c.materials))))),
                  "")
            << c.what;
        EXPECT_EQ(mesh("Square")->getSurfaces().exists(""), c.defaultSurface) << c.what;
    }
}

// Mesh chunks that stand outside a mesh's own chunk, after it in its object block, belong to no
// mesh: they are passed over, and the mesh before them draws as it was read. Faces added after the
// mesh was read would have no surface to draw with.
TEST_F(ThreeDSLoaderMeshTest, MeshChunksAfterTheMeshAreIgnored)
{
    struct Case {
        const char* what;
        std::string inside, after;
        size_t points;
    } cases[] = {
        {"an empty mesh, then points, faces and coordinates", "",
         squareVertices() + squareFaces() + mappingCoordinates({{0, 0}}, 1), 0},
        {"points in the mesh, faces after it", squareVertices(), squareFaces(), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        environment.reset(new Environment());
        ThreeDSWriter block;
        // TRI_MESH is closed before c.after is written, which makes those chunks siblings of the
        // mesh in its object block.
        block.chunk(OBJECT_BLOCK).str("Square").chunk(TRI_MESH).raw(c.inside).end().raw(c.after).end();
        LogCapture log;
        ASSERT_EQ(load(inMain(editor(cameraObject() + block.bytes()))), "");
        EXPECT_EQ(mesh("Square")->getPoints().size(), c.points);
        EXPECT_EQ(mesh("Square")->getTriangleCount(), 0);
        // Passing the chunks over logs no error.
        EXPECT_EQ(log.errors(), 0);
        frame(0.0);
        // With no faces, nothing is drawn at the centre.
        EXPECT_FALSE(drawnAt(320, 240)) << describe(readPixel(320, 240));
    }
}

// A mesh chunk nested in another's, inside an object block of its own, makes its own mesh; the
// faces of the enclosing mesh after it still go to that mesh and are counted for its default
// surface, so both draw.
TEST_F(ThreeDSLoaderMeshTest, AMeshNestedInAnotherReadsIntoItsOwnMesh)
{
    struct Case {
        const char* what;
        std::string outerFaces, innerFaces;
    } cases[] = {
        {"both unnamed", squareFaces(), squareFaces()},
        {"the inner one's faces named", squareFaces(), squareFaces(faceMaterial("Red", {0, 1}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        environment.reset(new Environment());
        ThreeDSWriter outer;
        outer.chunk(OBJECT_BLOCK)
            .str("Outer")
            .chunk(TRI_MESH)
            .raw(squareVertices() + meshObject("Inner", squareVertices(5, 0) + c.innerFaces) + c.outerFaces)
            .end()
            .end();
        ASSERT_EQ(load(inMain(editor(cameraObject() + material("Red", "") + outer.bytes()))), "");
        ASSERT_EQ(mesh("Outer")->getTriangleCount(), 2);
        ASSERT_EQ(mesh("Inner")->getTriangleCount(), 2);
        // Outer's faces name no material, so Outer gets a default surface even when the inner
        // faces are named.
        EXPECT_TRUE(mesh("Outer")->getSurfaces().exists(""));
        frame(0.0);
        EXPECT_TRUE(drawnAt(320, 240)) << describe(readPixel(320, 240));
    }
}

TEST_F(ThreeDSLoaderMeshTest, FaceMaterialsNameTheFacesAndCopyTheSurfaceIntoTheMesh)
{
    LogCapture log;
    // Red names both faces, "Missing" fails for face 0, and Blue then renames face 1.
    ASSERT_EQ(load(inMain(editor(material("Red", "") + material("Blue", "") +
                                 meshObject("Square", squareVertices() +
                                                          squareFaces(faceMaterial("Red", {0, 1}) +
                                                                      faceMaterial("Missing", {0}) +
                                                                      faceMaterial("Blue", {1})))))),
              "");
    KeyframedMesh* square = mesh("Square");
    EXPECT_EQ(square->getTriangle(0)->getSurfaceName(), "Red") << "an unknown material leaves the face as it was";
    EXPECT_EQ(square->getTriangle(1)->getSurfaceName(), "Blue");
    Factory<Surface>& own = square->getSurfaces();
    ASSERT_EQ(own.size(), 2);
    // The mesh keeps its own surface object under the same name, not the scene's pointer.
    EXPECT_NE(own.find("Red"), environment->getSurfaces().find("Red")) << "a copy, not the scene's surface";
    EXPECT_EQ(own.find("Red")->getName(), "Red");
    // Only the missing material logs an error.
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.contains("[error] 3dsloader::readFaceMaterial() - Unable to find Surface/Material \"Missing\" "
                             "from the environment library. KelvoEngineException::::Factory<Surface>Exception::find() "
                             "- Unable to find component \"Missing\".\n"))
        << log.text();
}

TEST_F(ThreeDSLoaderMeshTest, SmoothingGroupsGoToTheFacesInOrder)
{
    ThreeDSWriter smoothings;
    // Group 1 for face 0 and an all-ones word for face 1, which reads back as -1.
    smoothings.chunk(SMOOTHINGS).u32(1).u32(0xFFFFFFFFu).end();
    ASSERT_EQ(load(inMain(editor(meshObject("Square", squareVertices() + squareFaces(smoothings.bytes()))))), "");
    EXPECT_EQ(mesh("Square")->getTriangle(0)->getSmoothingGroup(), 1);
    EXPECT_EQ(mesh("Square")->getTriangle(1)->getSmoothingGroup(), -1);
}

TEST_F(ThreeDSLoaderMeshTest, MappingCoordinatesAreClampedToTheTexture)
{
    const float nan = std::nanf("");
    // Values outside 0 to 1 are clamped and NaN becomes 0: (1.5, -0.25) reads as (1, 0) and (NaN,
    // 2) as (0, 1).
    ASSERT_EQ(load(inMain(editor(meshObject(
                  "Square", squareVertices() +
                                mappingCoordinates({{1.5f, -0.25f}, {0.25f, 0.75f}, {nan, 2.0f}, {0.0f, 1.0f}}, 4) +
                                squareFaces())))),
              "");
    KeyframedMesh* square = mesh("Square");
    // The coordinate map is only filled once this has been called.
    square->initializeTextureCoordinates();
    const TextureCoordinateMap map = square->getTextureCoordinateMap();
    const TextureCoordinate first = map.getTriangleTextureCoordinates(0);
    struct Case {
        int point;
        float u, v;
    } cases[] = {{0, 1.0f, 0.0f}, {1, 0.25f, 0.75f}, {2, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(first.getCoordinate(c.point).u, c.u) << "point " << c.point;
        EXPECT_EQ(first.getCoordinate(c.point).v, c.v) << "point " << c.point;
    }
}

TEST_F(ThreeDSLoaderMeshTest, ANegativeMappingCountReadsNoCoordinates)
{
    // A count of -3 with no pairs still loads without an error.
    ASSERT_EQ(load(inMain(editor(meshObject("Square", squareVertices() + mappingCoordinates({}, -3) + squareFaces())))),
              "");
    KeyframedMesh* square = mesh("Square");
    LogCapture quiet;
    square->initializeTextureCoordinates();
    // The negative count reads no coordinates, so the map is empty.
    EXPECT_EQ(square->getTextureCoordinateMap().count(), 0);
}

TEST_F(ThreeDSLoaderMeshTest, TheMeshMatrixMovesThePointsIntoTheMeshsOwnFrame)
{
    // The object's X along the file's y, its Y along the file's -x, its origin at (2, 0, 0).
    const float turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    ThreeDSWriter point;
    point.chunk(VERTEX_LIST).u16(1).vec(3, 0, 1).end();
    ASSERT_EQ(load(inMain(editor(meshObject("Turned", point.bytes() + meshMatrix(turned, 2, 0, 0))))), "");
    expectNear(mesh("Turned")->getPointVector(0), Vector(0, 1, 1), "world (3, 1, 0) in the mesh's frame");
}

TEST_F(ThreeDSLoaderMeshTest, AMeshWithoutKeyframerIsDrawnWhereItsMatrixPlacesIt)
{
    // Points around the origin of the world, the mesh's origin two units to the right: drawn at the
    // world's origin only when the matrix moves them back.
    ASSERT_EQ(load(inMain(editor(cameraObject() +
                                 meshObject("Square", squareVertices() + meshMatrix(IDENTITY_AXES, 2, 0, 0) +
                                                          squareFaces())))),
              "");
    // (-1, 0, -1) minus (2, 0, 0) is (-3, 0, -1), which is (-3, -1, 0) in the engine.
    expectNear(mesh("Square")->getPointVector(0), Vector(-3, -1, 0), "local point 0");
    frame(0.0);
    EXPECT_TRUE(drawnAt(320, 240)) << describe(readPixel(320, 240));
    // The left side of the frame stays black, so the square is drawn at the centre and not at the
    // local offset.
    EXPECT_FALSE(drawnAt(100, 240)) << describe(readPixel(100, 240));
}

TEST_F(ThreeDSLoaderMeshTest, AnObjectNodeMovesItsMeshOverTime)
{
    // An object track for "Square" with position keys over frames 0 to 10; by frame 10 the square
    // is expected three units to the right.
    const std::string animation = keyframerData(
        frames(0, 10) + chunkOf(OBJECT_TRACK, nodeId(0) + nodeName("Square") +
                                                  positionKeys({{0, 0, {}, 0, 0, 0}, {10, 0, {}, 3, 0, 0}})));
    ASSERT_EQ(load(inMain(editor(cameraObject() + meshObject("Square", squareVertices() + squareFaces())) + animation)),
              "");
    ASSERT_NE(mesh("Square")->getKeyframer(), nullptr);
    EXPECT_EQ(mesh("Square")->getKeyframer()->getName(), "Square");
    frame(0.0);
    EXPECT_TRUE(drawnAt(320, 240));
    // Frame 10 at 24 frames per second, about 0.417 seconds.
    frame(10.0 / FPS);
    EXPECT_FALSE(drawnAt(320, 240)) << "moved three units to the right";
    EXPECT_TRUE(drawnAt(500, 240));
}

TEST_F(ThreeDSLoaderMeshTest, ALitMaterialShowsItsDiffuseColour)
{
    ASSERT_EQ(load(inMain(editor(material("Red", chunkOf(MATERIAL_DIFFUSE, colourByte(255, 0, 0)) +
                                                     chunkOf(MATERIAL_AMBIENT, colourByte(255, 0, 0))) +
                                 cameraObject() + lightObject("Lamp", 0, -10, 0, colourFloat(1, 1, 1)) +
                                 meshObject("Square", squareVertices() + squareFaces(faceMaterial("Red", {0, 1})))))),
              "");
    frame(0.0);
    const Pixel p = readPixel(320, 240);
    EXPECT_GT(p.r, 100) << describe(p);
    EXPECT_LT(p.g, 30) << describe(p);
    EXPECT_LT(p.b, 30) << describe(p);
}

TEST_F(ThreeDSLoaderMeshTest, WithoutLightsAMaterialShowsItsDiffuseColour)
{
    ASSERT_EQ(load(inMain(editor(material("Red", chunkOf(MATERIAL_DIFFUSE, colourByte(255, 0, 0))) + cameraObject() +
                                 meshObject("Square", squareVertices() + squareFaces(faceMaterial("Red", {0, 1})))))),
              "");
    ASSERT_EQ(environment->getLights().size(), 0);
    frame(0.0);
    // With no lights the face shows its diffuse colour itself, within 2 of pure red.
    EXPECT_TRUE(nearColour(readPixel(320, 240), 255, 0, 0, 2)) << describe(readPixel(320, 240));
}

TEST_F(ThreeDSLoaderMeshTest, ATexturedMaterialShowsItsImage)
{
    // The material names GRASS.TGA while only grass.jpg is written; the test expects that image's
    // colour at the centre, within 8.
    writeJpeg(path("grass.jpg"), 16, 16, 3, solidPixels(16, 16, {40, 200, 60}));
    ASSERT_EQ(load(inMain(editor(material("Grass", textureMap("GRASS.TGA")) + cameraObject() +
                                 meshObject("Square", squareVertices() +
                                                          mappingCoordinates({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 4) +
                                                          squareFaces(faceMaterial("Grass", {0, 1})))))),
              "");
    frame(0.0);
    EXPECT_TRUE(nearColour(readPixel(320, 240), 40, 200, 60, 8)) << describe(readPixel(320, 240));
}

TEST_F(ThreeDSLoaderMeshTest, MalformedMeshChunksEndTheLoad)
{
    ThreeDSWriter badFace;
    // One face naming points 0, 1 and 4, while the square has only points 0 to 3.
    badFace.chunk(FACE_LIST).u16(1).u16(0).u16(1).u16(4).u16(0).end();
    ThreeDSWriter manyPoints;
    // Declares 500 points but holds one vector of 12 bytes.
    manyPoints.chunk(VERTEX_LIST).u16(500).vec(0, 0, 0).end();
    ThreeDSWriter shortSmoothings;
    // One 32-bit group and two stray bytes, 6 bytes where two faces need 8.
    shortSmoothings.chunk(SMOOTHINGS).u32(1).raw("xy").end();
    struct Case {
        const char* name;
        std::string mesh;
        const char* detail;
    } cases[] = {
        {"a face naming a point the mesh lacks", squareVertices() + badFace.bytes(),
         "face 0 of mesh \"Square\" names point 4, which the mesh does not have"},
        {"more points than the chunk holds", manyPoints.bytes(),
         "a vertex list at byte 55 declares 500 points where 12 bytes remain in its chunk"},
        {"a material naming a face the mesh lacks", squareVertices() + squareFaces(faceMaterial("Red", {0, 5})),
         "material \"Red\" names face 5, which mesh \"Square\" does not have"},
        {"smoothing groups for fewer faces than the mesh has", squareVertices() + squareFaces(shortSmoothings.bytes()),
         "smoothing groups at byte 133 for the 2 faces of mesh \"Square\" where 6 bytes remain in their chunk"},
    };
    for (const Case& c : cases) {
        // A fresh scene per case, since each case loads a mesh named "Square".
        environment = std::make_unique<Environment>();
        EXPECT_EQ(load(inMain(editor(material("Red", "") + meshObject("Square", c.mesh)))),
                  std::string("KelvoEngineException::::3dsLoaderException::read3ds() - Read error. Scene file may be "
                              "corrupted. File \"scene.3ds\": ") +
                      c.detail + ".")
            << c.name;
    }
}

TEST_F(ThreeDSLoaderMeshTest, AMeshNameAlreadyInTheSceneEndsTheLoad)
{
    try {
        // Two mesh objects named "Square"; the factory's exception is not caught by load and
        // reaches this test.
        load(inMain(editor(meshObject("Square", "") + meshObject("Square", ""))));
        ADD_FAILURE() << "no exception";
    } catch (const ComponentAlreadyExistsException& e) {
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::Factory<KeyframedMesh>Exception::create() - Unable to "
                                  "create new component. Component \"Square\" already exists in this factory!.");
    }
}

TEST_F(ThreeDSLoaderMeshTest, EachPointGoesBackThroughEveryMatrixReadAfterIt)
{
    // A matrix chunk takes the points read so far from the world into the frame of its axes: in the
    // file's frame a point p becomes (X·d, Y·d, Z·d), d = p - origin, with the axes made unit
    // length; the engine has (x, z, -y) of that. Worked out here in doubles, chunk by chunk.
    struct Chunk {
        std::vector<std::array<float, 3>> points;  // a vertex list, or none for a matrix
        std::array<float, 12> matrix;              // the axes X, Y, Z and the origin
    };
    const auto turn = [](float angle, float tx, float ty, float tz) {
        const float c = std::cos(angle), s = std::sin(angle);
        // A rotation about the file's z axis, with rows X = (c, s, 0) and Y = (-s, c, 0).
        return Chunk{{}, {c, s, 0, -s, c, 0, 0, 0, 1, tx, ty, tz}};
    };
    const auto tilt = [](float angle, float tx, float ty, float tz) {
        const float c = std::cos(angle), s = std::sin(angle);
        // A rotation about the file's x axis.
        return Chunk{{}, {1, 0, 0, 0, c, s, 0, -s, c, tx, ty, tz}};
    };
    // Axes of lengths 2, 3 and 0.5, made unit, so this matrix only subtracts (1, 1, 1): the point
    // (1, 2, 3) becomes (0, 1, 2) and then (-1, 0, 1), while (4, 5, 6), read in between, becomes
    // (3, 4, 5).
    const Chunk stretched{{}, {2, 0, 0, 0, 3, 0, 0, 0, 0.5f, 1, 1, 1}};
    const auto points = [](std::vector<std::array<float, 3>> list) { return Chunk{list, {}}; };
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
    } cases[] = {
        {"one matrix after the points", {points({{3, 0, 1}, {1, 2, 3}}), turn(1.5707964f, 2, 0, 0)}},
        {"points between matrices",
         {points({{3, 0, 1}}), turn(0.3f, 2, 0, 0), points({{1, 1, 1}, {-2, 0.5f, 4}}), tilt(-0.7f, 0, 0, 1),
          points({{5, 5, 5}}), turn(2.0f, -1, 3, 0.5f), points({{0.25f, 0, -1}})}},
        {"axes of other lengths are made unit", {points({{1, 2, 3}}), stretched, points({{4, 5, 6}}), stretched}},
        {"matrices before any point", {turn(0.5f, 1, 1, 1), tilt(0.5f, 0, 0, 0), points({{1, 0, 0}})}},
        {"many matrices over the same points",
         {points({{1, 0, 0}, {0, 1, 0}}), turn(0.1f, 0, 0, 0), tilt(0.2f, 0.1f, 0, 0), turn(0.3f, 0, 0.1f, 0),
          tilt(0.4f, 0, 0, 0.1f), points({{0, 0, 1}}), turn(-0.5f, 0.2f, 0.2f, 0.2f), tilt(1.1f, 0, 0, 0),
          points({{2, 2, 2}}), turn(0.05f, 0, 0, 0)}},
    };
    int caseNumber = 0;
    for (const Case& c : cases) {
        environment = std::make_unique<Environment>();
        std::string body;
        std::vector<std::array<double, 3>> expected;  // in the file's frame
        for (const Chunk& chunk : c.chunks) {
            // Points are recorded as read; only matrices written after them move them.
            if (!chunk.points.empty()) {
                ThreeDSWriter w;
                w.chunk(VERTEX_LIST).u16(static_cast<uint16_t>(chunk.points.size()));
                for (const auto& p : chunk.points) {
                    w.vec(p[0], p[1], p[2]);
                    expected.push_back({p[0], p[1], p[2]});
                }
                body += w.end().bytes();
                continue;
            }
            const std::array<float, 12>& m = chunk.matrix;
            body += meshMatrix(m.data(), m[9], m[10], m[11]);
            // Every point read so far is moved by this matrix, while points read later are not.
            for (auto& p : expected) {
                const double d[3] = {p[0] - m[9], p[1] - m[10], p[2] - m[11]};
                for (int axis = 0; axis < 3; ++axis) {
                    const float* a = &m[static_cast<size_t>(3 * axis)];
                    // Dividing by the axis length makes axes of any length act as unit axes.
                    const double length = std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]);
                    p[static_cast<size_t>(axis)] = (a[0] * d[0] + a[1] * d[1] + a[2] * d[2]) / length;
                }
            }
        }
        // Each case's mesh gets a name of its own.
        const std::string name = "Moved" + std::to_string(caseNumber++);
        ASSERT_EQ(load(inMain(editor(meshObject(name, body)))), "") << c.name;
        for (size_t i = 0; i < expected.size(); ++i) {
            const auto& p = expected[i];
            // The file's (x, y, z) is compared as (x, z, -y) in the engine.
            const Vector engine(static_cast<float>(p[0]), static_cast<float>(p[2]), static_cast<float>(-p[1]));
            const Vector actual = mesh(name)->getPointVector(static_cast<int>(i));
            EXPECT_NEAR(actual.x, engine.x, 1e-5f) << c.name << ", point " << i;
            EXPECT_NEAR(actual.y, engine.y, 1e-5f) << c.name << ", point " << i;
            EXPECT_NEAR(actual.z, engine.z, 1e-5f) << c.name << ", point " << i;
        }
    }
}

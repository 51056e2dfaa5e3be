/*
 * Tests of Mesh on the shared window, using a fixture that gives each test a scene and a folder
 * with an 8×8 red JPEG. They cover the index bookkeeping of points and triangles and the triangle
 * lookups by polygon and by point. They check face normals and then vertex normals, which average
 * the face normals of triangles whose smoothing groups share a bit; calcFaceNormals must run
 * before calcVertexNormals. Texture coordinates come from per-point values, planar mapping or
 * spherical mapping, and initializeTextureCoordinates spreads per-point values onto triangle
 * corners. Rendering is checked through pixels read back, the modelview matrix and the scene's
 * current surface. Vertex normals of shared models and of dense fans are compared bit for bit with
 * a reference walk, and a timing test bounds the cost of a mesh's first frame.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "3dsLoader.h"
#include "Actor.h"
#include "CameraController.h"
#include "HostileFiles.h"
#include "KeyframedMesh.h"
#include "lwloader/LWLoader.h"

#include "Environment.h"
#include "GLEnvironment.h"
#include "JpegWriter.h"
#include "Mesh.h"
#include "ResourceLoader.h"
#include "SceneViews.h"
#include "Surface.h"
#include "TestSupport.h"
#include "Texture.h"
#include "VectorCheck.h"
#include "ViewStateCheck.h"

// Meshes on the shared window: their geometry, normals and texture coordinates worked out by hand,
// and what they draw read back from the back buffer.
namespace {
// Fixture for the mesh tests. It relies on MeshViewFolderTest for scene, path(), readPixel() and
// the view the pixels are read through.
class MeshTest : public MeshViewFolderTest {
protected:
    void SetUp() override
    {
        MeshViewFolderTest::SetUp();
        // The red texture that OneTriangleWithoutCoordinatesSwitchesTexturingOffForTheMesh adds to
        // its surface by file name.
        writeJpeg(path("red.jpg"), 8, 8, 3, solidPixels(8, 8, {255, 0, 0}));
    }

    // A surface of the mesh's library, by name, of one colour.
    Surface* addSurface(Mesh& mesh, const std::string& name, const RGBA& colour)
    {
        // store() takes the unique_ptr into the mesh's surface library under name and hands back
        // the raw pointer used here to set it up.
        Surface* surface = mesh.getSurfaces().store(name, std::make_unique<Surface>(&scene));
        surface->setName(name);
        surface->getMaterial().setColor(colour);
        return surface;
    }

    // Two triangles covering the square from (x0, y0) to (x1, y1) at z = 0, facing +z, with the
    // surface named surface; the points 0..3 run counter-clockwise from the lower left.
    static void addSquare(Mesh& mesh, float x0, float y0, float x1, float y1, const std::string& surface)
    {
        // addPoint returns the index it used; in a mesh built only with addPoint, these are the
        // next four indices.
        const int a = mesh.addPoint(Vector(x0, y0, 0));
        const int b = mesh.addPoint(Vector(x1, y0, 0));
        const int c = mesh.addPoint(Vector(x1, y1, 0));
        const int d = mesh.addPoint(Vector(x0, y1, 0));
        // Both triangles, (a, b, c) and (a, c, d), run counter-clockwise seen from +z, so their
        // face normals point along +z.
        mesh.setTriangleSurfaceName(mesh.addTriangle(a, b, c), surface);
        mesh.setTriangleSurfaceName(mesh.addTriangle(a, c, d), surface);
    }
};
}

// getPolygonTriangles lists triangle indices in ascending order and follows every replacement, and
// -1 is a polygon key like any other. In the fifth step, indices 0, 2 and 5 are taken, so
// addTriangle gets 1, filed under polygon -1.
TEST_F(MeshTest, PolygonTrianglesFollowTrianglesStoredAndReplacedInAnyOrder)
{
    // Each step stores a triangle of the given polygon under the given index (-1: the next free
    // one), then the triangles of polygons 3, 4 and -1 are looked up.
    struct Step {
        int index;
        int polygon;
        std::vector<int> ofThree, ofFour, ofNone;
    } steps[] = {
        {-1, 3, {0}, {}, {}},
        {5, 3, {0, 5}, {}, {}},
        {2, 3, {0, 2, 5}, {}, {}},        // below the last: kept in order
        {2, 4, {0, 5}, {2}, {}},          // replaced: it leaves polygon 3
        {-1, -1, {0, 5}, {2}, {1}},
        {5, 5, {0}, {2}, {1}},
        {0, 4, {}, {0, 2}, {1}},
        {0, 4, {}, {0, 2}, {1}},          // stored again: listed once
    };
    Mesh mesh(&scene);
    for (int p = 0; p < 3; ++p)
        mesh.addPoint(Vector(static_cast<float>(p), 0, 0));
    int step = 0;
    for (const Step& s : steps) {
        if (s.index < 0) {
            // addTriangle with a polygon takes the lowest index that no triangle holds.
            mesh.addTriangle(0, 1, 2, s.polygon);
        } else {
            Triangle triangle(Triangle::PointIndices{0, 1, 2});
            triangle.setPolygonIndex(s.polygon);
            // setTriangle replaces whatever triangle held this index, moving it out of its old
            // polygon's list.
            mesh.setTriangle(s.index, triangle);
        }
        EXPECT_EQ(mesh.getPolygonTriangles(3), s.ofThree) << "step " << step;
        EXPECT_EQ(mesh.getPolygonTriangles(4), s.ofFour) << "step " << step;
        EXPECT_EQ(mesh.getPolygonTriangles(-1), s.ofNone) << "step " << step;
        ++step;
    }
}

TEST_F(MeshTest, FreeIndicesSkipThoseStoredExplicitly)
{
    Mesh mesh(&scene);
    // Points set at explicit indices 0 and 1 are skipped, so addPoint continues at 2 and then 3.
    mesh.setPoint(0, Vector(1, 0, 0));
    mesh.setPoint(1, Vector(0, 1, 0));
    EXPECT_EQ(mesh.addPoint(Vector(0, 0, 1)), 2);
    EXPECT_EQ(mesh.addPoint(Vector(0, 0, 2)), 3);
    expectVector(mesh.getPointVector(1), Vector(0, 1, 0), "explicit point kept", 1e-6);

    Triangle explicitTriangle(Triangle::PointIndices{0, 1, 2});
    explicitTriangle.setPolygonIndex(7);
    mesh.setTriangle(0, explicitTriangle);
    // Index 0 is held by the explicit triangle, so the first free index is 1.
    EXPECT_EQ(mesh.addTriangle(1, 2, 3, 7), 1);
    EXPECT_EQ(mesh.addTriangle(Triangle::PointIndices{0, 2, 3}, 8), 2);
    EXPECT_EQ(mesh.getTriangleCount(), 3);
    EXPECT_EQ(mesh.getPolygonTriangles(7), std::vector<int>({0, 1}));
    // Point 2 is a corner of all three triangles, {0, 1, 2}, {1, 2, 3} and {0, 2, 3}; a point that
    // does not exist gets an empty set, and a missing triangle gets nullptr.
    EXPECT_EQ(mesh.getPointTriangles(2), std::set<int>({0, 1, 2}));
    EXPECT_TRUE(mesh.getPointTriangles(9).empty());
    EXPECT_EQ(mesh.getTriangle(5), nullptr);

    // Three positions make three new points and their triangle.
    EXPECT_EQ(mesh.addTriangle(Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0)), 3);
    EXPECT_EQ(mesh.getPoints().size(), 7u);
    // The three new points take the next indices, 4 to 6, and the triangle gets no polygon (-1).
    EXPECT_EQ(mesh.getTriangle(3)->getPoints(), (Triangle::PointIndices{4, 5, 6}));
    EXPECT_EQ(mesh.getTriangle(3)->getPolygonIndex(), -1);

    try {
        // getPoint refuses an unknown index with a MeshException rather than returning nothing.
        mesh.getPoint(42);
        FAIL() << "no point 42";
    } catch (MeshException& e) {
        EXPECT_NE(e.getMessage().find("has no point 42."), std::string::npos) << e.getMessage();
    }
}

// Smoothing groups are bit masks, and -1 has every bit set. Two triangles smooth together only
// when their masks share a bit: 3 and 2 share bit 1, but 1 and 2 do not. Group 0 shares nothing,
// even with -1. The shared corners average (0, 0, 1) and (0, 1, 0) to (0, 0.5, 0.5), which is not
// renormalised.
TEST_F(MeshTest, VertexNormalsAverageTheFaceNormalsOfSharingSmoothingGroups)
{
    // Triangle 0 in the plane z = 0 (face normal +z) and triangle 1 in the plane y = 0 (face normal
    // +y) share the edge from point 0 to point 1.
    struct Case {
        const char* what;
        int group0, group1;
        Vector shared0, shared1;  // at point 0, in triangle 0 and in triangle 1
    } cases[] = {
        {"both smooth everywhere", -1, -1, Vector(0, 0.5f, 0.5f), Vector(0, 0.5f, 0.5f)},
        {"different groups", 1, 2, Vector(0, 0, 1), Vector(0, 1, 0)},
        {"a shared bit", 3, 2, Vector(0, 0.5f, 0.5f), Vector(0, 0.5f, 0.5f)},
        {"group 0 among smooth neighbours", 0, -1, Vector(0, 0, 1), Vector(0, 1, 0)},
    };
    for (const Case& c : cases) {
        Mesh mesh(&scene);
        mesh.addPoint(Vector(0, 0, 0));
        mesh.addPoint(Vector(1, 0, 0));
        mesh.addPoint(Vector(0, 1, 0));
        mesh.addPoint(Vector(0, 0, 1));
        mesh.addTriangle(0, 1, 2);
        mesh.addTriangle(0, 3, 1);
        mesh.setTriangleSmoothingGroup(0, c.group0);
        mesh.setTriangleSmoothingGroup(1, c.group1);
        mesh.calcFaceNormals();
        mesh.calcVertexNormals();
        expectVector(mesh.getTriangle(0)->getNormal(), Vector(0, 0, 1), c.what, 1e-6);
        expectVector(mesh.getTriangle(1)->getNormal(), Vector(0, 1, 0), c.what, 1e-6);
        // The map is looked up first by triangle, then by point index.
        const TriangleNormalMap normals = mesh.getTriangleNormalMap();
        expectVector(normals.getPointNormals(0).getNormal(0), c.shared0, std::string(c.what) + ", point 0 of 0", 1e-6);
        expectVector(normals.getPointNormals(0).getNormal(1), c.shared0, std::string(c.what) + ", point 1 of 0", 1e-6);
        expectVector(normals.getPointNormals(1).getNormal(0), c.shared1, std::string(c.what) + ", point 0 of 1", 1e-6);
        // Unshared corners keep their own face normal.
        expectVector(normals.getPointNormals(0).getNormal(2), Vector(0, 0, 1), c.what, 1e-6);
        expectVector(normals.getPointNormals(1).getNormal(3), Vector(0, 1, 0), c.what, 1e-6);
    }
}

// The mesh's point lists must drop a replaced triangle at every corner it lost and add it at every
// corner it gained. Turning (0, 3, 1) to (3, 1, 0) keeps its winding and its +y normal, so point 0
// still averages to (0, 0.5, 0.5).
TEST_F(MeshTest, ReplacedTriangleCountsOnlyAtTheCornersItHasNow)
{
    // Triangle 0 in the plane z = 0 (face normal +z) and triangle 1 in the plane y = 0 (+y) share
    // the edge from point 0 to point 1; point 0 has a UV to spread. Triangle 1 is then replaced:
    // the normals and coordinates of point 0 count it only while it still has point 0.
    struct Case {
        const char* what;
        Triangle::PointIndices replacement;
        Vector atPoint0;  // the vertex normal of point 0 in triangle 0
        std::set<int> ofPoint0, ofPoint4;
    } cases[] = {
        {"moved away whole", {{4, 5, 6}}, Vector(0, 0, 1), {0}, {1}},
        {"point 0 left, point 1 kept", {{1, 5, 6}}, Vector(0, 0, 1), {0}, {}},
        {"the same corners turned", {{3, 1, 0}}, Vector(0, 0.5f, 0.5f), {0, 1}, {}},
    };
    for (const Case& c : cases) {
        Mesh mesh(&scene);
        for (const Vector& v : {Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Vector(2, 0, 0),
                                Vector(2, 1, 0), Vector(2, 0, 1)})
            mesh.addPoint(v);
        mesh.addTriangle(0, 1, 2);
        mesh.addTriangle(0, 3, 1);
        // A per-point coordinate is copied to the corners of triangles holding point 0, but only
        // those present when initializeTextureCoordinates runs.
        mesh.setPointTextureCoordinate(0, UV(0.5f, 0.5f));
        mesh.setTriangle(1, Triangle(c.replacement));
        mesh.calcFaceNormals();
        mesh.calcVertexNormals();
        mesh.initializeTextureCoordinates();
        EXPECT_EQ(mesh.getPointTriangles(0), c.ofPoint0) << c.what;
        EXPECT_EQ(mesh.getPointTriangles(4), c.ofPoint4) << c.what;
        expectVector(mesh.findTrianglePointNormals(0)->getNormal(0), c.atPoint0, c.what, 1e-6);
        const TextureCoordinate* spread = mesh.findTriangleTextureCoordinates(1);
        // Triangle 1 has a spread coordinate at point 0 exactly when its replacement still has
        // point 0.
        EXPECT_EQ(spread && spread->hasPoint(0), Triangle(c.replacement).hasPoint(0)) << c.what;
    }
}

TEST_F(MeshTest, PointsAndFaceNormalsWorkedOutElsewhereAreStoredByIndex)
{
    // One index far beyond the others, where a look-up cannot index a table.
    Mesh mesh(&scene);
    mesh.setName("far");
    // Indices are stored sparsely, so setting point 100000 does not require the indices below it
    // to exist.
    mesh.setPoint(5, Vector(5, 0, 0));
    mesh.setPoint(100000, Vector(6, 0, 0));
    mesh.setPoint(2, Vector(2, 0, 0));
    mesh.setTriangle(9, Triangle(Triangle::PointIndices{2, 5, 100000}));
    mesh.setTriangle(3, Triangle(Triangle::PointIndices{100000, 5, 2}));
    const Vector moved[] = {Vector(0, 3, 0), Vector(0, 1, 0)};
    // The function receives the position in the index list, not the point index, so point 100000
    // gets moved[0] and point 2 gets moved[1].
    mesh.movePoints({100000, 2}, [&](std::size_t i) { return moved[i]; });
    mesh.setFaceNormals({9}, [](std::size_t) { return Vector(0, 1, 0); });
    expectVector(mesh.getPointVector(2), Vector(0, 1, 0), "point 2", 1e-6);
    expectVector(mesh.getPointVector(5), Vector(5, 0, 0), "point 5, not listed", 1e-6);
    expectVector(mesh.getPointVector(100000), Vector(0, 3, 0), "the far point", 1e-6);
    expectVector(mesh.getTriangle(9)->getNormal(), Vector(0, 1, 0), "triangle 9", 1e-6);

    try {
        // Points are moved in list order until an index is missing. Point 5 stays moved, the throw
        // stops before point 2, and the message names the mesh and the missing point.
        mesh.movePoints({5, 7, 2}, [](std::size_t) { return Vector(1, 1, 1); });
        ADD_FAILURE() << "no point 7";
    } catch (MeshException& e) {
        EXPECT_NE(e.getMessage().find("movePoints(\"far\") - Mesh has no point 7."), std::string::npos) << e.getMessage();
    }
    expectVector(mesh.getPointVector(5), Vector(1, 1, 1), "moved before the missing one", 1e-6);
    expectVector(mesh.getPointVector(2), Vector(0, 1, 0), "not reached", 1e-6);
    // setFaceNormals likewise refuses a triangle index that does not exist.
    EXPECT_THROW(mesh.setFaceNormals({4}, [](std::size_t) { return Vector(); }), MeshException);
}

TEST_F(MeshTest, DegenerateTrianglesGetAnUpNormalAndOneWarning)
{
    Mesh mesh(&scene);
    mesh.setName("bent");
    // The three collinear points make a zero cross product; they are points 0 to 2.
    mesh.addTriangle(Vector(0, 0, 0), Vector(1, 0, 0), Vector(2, 0, 0));  // collinear
    // Uses points 0 and 1 of the collinear triangle, with point 0 twice.
    mesh.addTriangle(0, 0, 1);                                            // a point twice
    mesh.addTriangle(Vector(0, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1));
    LogCapture log;
    mesh.calcFaceNormals();
    // Both zero normals are reported in one warning with their count, not as one warning each.
    EXPECT_EQ(log.text(), "[warning] mesh::calcFaceNormals(\"bent\") - 2 zero face normals detected. Possibly "
                          "defected mesh.\n");
    expectVector(mesh.getTriangle(0)->getNormal(), Vector(0, 0, 1), "collinear", 1e-6);
    expectVector(mesh.getTriangle(1)->getNormal(), Vector(0, 0, 1), "repeated point", 1e-6);
    // (0, 1, 0) × (0, 0, 1) = (1, 0, 0) for the only proper triangle.
    expectVector(mesh.getTriangle(2)->getNormal(), Vector(1, 0, 0), "a real one", 1e-6);
}

TEST_F(MeshTest, PerPointCoordinatesFillOnlyWhatCornersDoNotHave)
{
    Mesh mesh(&scene);
    addSquare(mesh, -1, -1, 1, 1, "s");
    // Triangle 0 has all its corners; triangle 1 has point 3 only.
    mesh.setTriangleTextureCoordinate(0, 0, UV(0.1f, 0.1f));
    mesh.setTriangleTextureCoordinate(0, 1, UV(0.2f, 0.2f));
    mesh.setTriangleTextureCoordinate(0, 2, UV(0.3f, 0.3f));
    mesh.setTriangleTextureCoordinate(1, 3, UV(0.4f, 0.4f));
    for (int point = 0; point < 4; ++point)
        mesh.setPointTextureCoordinate(point, UV(0.9f, 0.9f));
    mesh.initializeTextureCoordinates();
    EXPECT_TRUE(mesh.isTextured());
    const TextureCoordinateMap map = mesh.getTextureCoordinateMap();
    EXPECT_FLOAT_EQ(map.getTriangleTextureCoordinates(0).getCoordinate(0).u, 0.1f) << "complete: kept";
    EXPECT_FLOAT_EQ(map.getTriangleTextureCoordinates(1).getCoordinate(3).u, 0.4f) << "the corner's own";
    EXPECT_FLOAT_EQ(map.getTriangleTextureCoordinates(1).getCoordinate(0).u, 0.9f) << "filled from the point";
    EXPECT_FLOAT_EQ(map.getTriangleTextureCoordinates(1).getCoordinate(2).u, 0.9f) << "filled from the point";

    // Spread once: the per-point coordinates are gone after it.
    Mesh outside(&scene);
    addSquare(outside, -1, -1, 1, 1, "s");
    // A u of 1.5 makes the spreading throw a TextureCoordinateException.
    outside.setPointTextureCoordinate(0, UV(1.5f, 0.5f));
    EXPECT_THROW(outside.initializeTextureCoordinates(), TextureCoordinateException);
}

TEST_F(MeshTest, OneTriangleWithoutCoordinatesSwitchesTexturingOffForTheMesh)
{
    struct Case {
        const char* what;
        bool allCoordinates;
        Pixel centre;  // the white material times the red texture, or the material alone
    } cases[] = {{"every triangle has coordinates", true, {255, 0, 0}},
                 {"one triangle without", false, {255, 255, 255}}};
    for (const Case& c : cases) {
        Mesh mesh(&scene);
        mesh.setName("card");
        Surface* surface = addSurface(mesh, "s", RGBA(1, 1, 1, 1));
        surface->addTexture("red.jpg");
        addSquare(mesh, -1, -1, 1, 1, "s");
        for (int point = 0; point < 4; ++point)
            mesh.setTriangleTextureCoordinate(0, point == 3 ? 2 : point, UV(0.5f, 0.5f));
        if (c.allCoordinates)
            for (int point : {0, 2, 3})
                mesh.setTriangleTextureCoordinate(1, point, UV(0.5f, 0.5f));
        // A coordinate that the texture's red would not cover, were it sent anyway.
        glTexCoord2f(0.5f, 0.5f);
        LogCapture log;
        glClear(GL_COLOR_BUFFER_BIT);
        // Rendering runs initializeTextureCoordinates, whose warning the log is checked for.
        mesh.render(0.0);
        EXPECT_EQ(mesh.isTextured(), c.allCoordinates) << c.what;
        EXPECT_EQ(log.contains("[warning] mesh::initializeTextureCoordinates(\"card\") - Mesh has no texture "
                               "coordinates! Texturing will be disabled.\n"),
                  !c.allCoordinates)
            << c.what << "\n"
            << log.text();
        // Both triangles: below and above the diagonal.
        EXPECT_TRUE(closeColour(readPixel(480, 120), c.centre)) << c.what;
        EXPECT_TRUE(closeColour(readPixel(160, 360), c.centre)) << c.what;
        // The mesh must leave GL_TEXTURE_2D enabled and the scene's current surface unset, whether
        // or not it textured itself.
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << c.what << ": texturing on after the mesh";
        EXPECT_EQ(scene.getCurrentSurface(), nullptr) << c.what;
    }
}

TEST_F(MeshTest, PlanarMappingProjectsThePointsThroughTheSurfacesCentreAndSize)
{
    Mesh mesh(&scene);
    Surface* surface = addSurface(mesh, "s", RGBA(1, 1, 1, 1));
    surface->setTextureCenter(Vector(0, 0, 0));
    surface->setTextureSize(Vector(2, 2, 2));
    addSquare(mesh, -1, -1, 1, 1, "s");
    // Axis 2 projects onto (x, y) with u = (x - centre.x) / size.x + 0.5; for x = -1 this is -1 /
    // 2 + 0.5 = 0, and for x = 1 it is 1.
    mesh.calcPlanarMapping("s", 2);
    const TextureCoordinateMap range = mesh.getTextureCoordinateMap();
    EXPECT_FLOAT_EQ(range.getMin().u, 0.0f);
    EXPECT_FLOAT_EQ(range.getMax().u, 1.0f);
    EXPECT_FLOAT_EQ(range.getMin().v, 0.0f);
    EXPECT_FLOAT_EQ(range.getMax().v, 1.0f);
    // The mapping gave the map its range; initializeTextureCoordinates then puts the values on the
    // triangles' corners.
    mesh.initializeTextureCoordinates();
    ASSERT_TRUE(mesh.isTextured());
    const TextureCoordinate corners = mesh.getTextureCoordinateMap().getTriangleTextureCoordinates(0);
    EXPECT_FLOAT_EQ(corners.getCoordinate(0).u, 0.0f) << "x = -1";
    EXPECT_FLOAT_EQ(corners.getCoordinate(1).u, 1.0f) << "x = 1";
    EXPECT_FLOAT_EQ(corners.getCoordinate(2).v, 1.0f) << "y = 1";

    // Axis 0 takes u from z and v from y.
    Mesh side(&scene);
    Surface* sideSurface = addSurface(side, "s", RGBA(1, 1, 1, 1));
    sideSurface->setTextureCenter(Vector(0, 0, 1));
    sideSurface->setTextureSize(Vector(1, 4, 4));
    side.addTriangle(Vector(0, 0, -1), Vector(0, 2, 3), Vector(0, -2, 3));
    // With centre (0, 0, 1) and size (1, 4, 4), (0, 0, -1) maps to u = (-1 - 1) / 4 + 0.5 = 0 and
    // v = 0 / 4 + 0.5 = 0.5, while (0, 2, 3) maps to u = 2 / 4 + 0.5 = 1 and v = 1. The x size
    // plays no part.
    side.calcPlanarMapping("s", 0);
    side.initializeTextureCoordinates();
    const TextureCoordinate sideCorners = side.getTextureCoordinateMap().getTriangleTextureCoordinates(0);
    EXPECT_FLOAT_EQ(sideCorners.getCoordinate(0).u, 0.0f);
    EXPECT_FLOAT_EQ(sideCorners.getCoordinate(0).v, 0.5f);
    EXPECT_FLOAT_EQ(sideCorners.getCoordinate(1).u, 1.0f);
    EXPECT_FLOAT_EQ(sideCorners.getCoordinate(1).v, 1.0f);
}

TEST_F(MeshTest, PlanarMappingRefusesAnUnknownAxisAZeroSizeAndAMissingSurface)
{
    Mesh mesh(&scene);
    mesh.setName("m");
    Surface* surface = addSurface(mesh, "s", RGBA(1, 1, 1, 1));
    addSquare(mesh, -1, -1, 1, 1, "s");
    mesh.setTriangleTextureCoordinate(0, 0, UV(0.5f, 0.5f));
    // Checks run before any coordinate is written, so a refused call leaves triangle 0's
    // coordinate in place.
    surface->setTextureSize(Vector(2, 0, 2));  // no height: v would divide by 0 on axis 2
    struct Case {
        int axis;
        const char* message;
    } cases[] = {
        {2, "calcPlanarMapping(\"m\") - Surface \"s\" has a texture size of 0 in the projection plane."},
        {3, "calcPlanarMapping(\"m\") - No projection axis 3; the axis is 0, 1 or 2."},
        {-1, "calcPlanarMapping(\"m\") - No projection axis -1; the axis is 0, 1 or 2."},
    };
    for (const Case& c : cases) {
        try {
            mesh.calcPlanarMapping("s", c.axis);
            FAIL() << c.axis;
        } catch (MeshException& e) {
            EXPECT_EQ(e.getMessage(), std::string("KelvoEngineException::::MeshException::") + c.message);
        }
        EXPECT_TRUE(mesh.getTextureCoordinateMap().hasTriangle(0)) << "nothing changed";
    }
    // Axis 1 maps (x, z), which both have a size.
    mesh.calcPlanarMapping("s", 1);
    // An unknown surface is reported with the library's own ComponentNotFoundException rather than
    // a MeshException.
    EXPECT_THROW(mesh.calcPlanarMapping("none", 2), ComponentNotFoundException);

    const std::string notFinite = "KelvoEngineException::::MeshException::calcPlanarMapping(\"m\") - Surface \"s\" has "
                                  "a texture centre or size that is not a finite number in the projection plane.";
    const struct {
        const char* what;
        Vector centre, size;
    } unmappable[] = {
        {"size not a number", Vector(0, 0, 0), Vector(2, std::nanf(""), 2)},
        {"infinite size", Vector(0, 0, 0), Vector(INFINITY, 2, 2)},
        {"centre not a number", Vector(std::nanf(""), 0, 0), Vector(2, 2, 2)},
    };
    for (const auto& c : unmappable) {
        surface->setTextureCenter(c.centre);
        surface->setTextureSize(c.size);
        EXPECT_EQ(exceptionMessage([&] { mesh.calcPlanarMapping("s", 2); }), notFinite) << c.what;
    }

    // A corner whose position is no finite number lies outside any range: refused with the
    // mapping, not when the first frame spreads it.
    Mesh broken(&scene);
    broken.setName("b");
    Surface* brokenSurface = addSurface(broken, "s", RGBA(1, 1, 1, 1));
    brokenSurface->setTextureSize(Vector(2, 2, 2));
    addSquare(broken, -1, -1, 1, 1, "s");
    broken.addTriangle(Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0));  // points 4 to 6
    // Point 4 is a corner of the added triangle, so the check of positions names it.
    broken.setPoint(4, Vector(std::nanf(""), 0, 0));
    EXPECT_EQ(exceptionMessage([&] { broken.calcPlanarMapping("s", 2); }),
              "KelvoEngineException::::MeshException::calcPlanarMapping(\"b\") - Point 4 of a triangle has a "
              "position that is not a finite number.");
}

TEST_F(MeshTest, PlanarMappingOfANegativeSizeMirrorsThePictureWithinTheRange)
{
    Mesh mesh(&scene);
    Surface* surface = addSurface(mesh, "s", RGBA(1, 1, 1, 1));
    surface->setTextureCenter(Vector(0, 0, 0));
    // A negative size flips the projection: u = x / -2 + 0.5 gives 1 at x = -1 and 0 at x = 1. The
    // range is stored with its minimum first.
    surface->setTextureSize(Vector(-2, 2, 2));
    addSquare(mesh, -1, -1, 1, 1, "s");
    mesh.calcPlanarMapping("s", 2);
    const TextureCoordinateMap range = mesh.getTextureCoordinateMap();
    EXPECT_FLOAT_EQ(range.getMin().u, 0.0f);
    EXPECT_FLOAT_EQ(range.getMax().u, 1.0f);
    // Spread onto the triangles without leaving the range: before, the range ran from 1 to 0.
    mesh.initializeTextureCoordinates();
    ASSERT_TRUE(mesh.isTextured());
    const TextureCoordinate corners = mesh.getTextureCoordinateMap().getTriangleTextureCoordinates(0);
    EXPECT_FLOAT_EQ(corners.getCoordinate(0).u, 1.0f) << "x = -1";
    EXPECT_FLOAT_EQ(corners.getCoordinate(1).u, 0.0f) << "x = 1";
}

TEST_F(MeshTest, SphericalMappingMovesACornerAcrossTheSeamAndClampsIt)
{
    Mesh mesh(&scene);
    addSurface(mesh, "globe", RGBA(1, 1, 1, 1));
    addSurface(mesh, "other", RGBA(1, 1, 1, 1));
    // One full turn, 2π, so fractions of it below give angles directly.
    const double turn = 2.0 * 3.14159265358979;
    // u = atan2(x, z) / 2pi + 0.5: 0.95 and 0.02 lie on the two sides of the seam behind the origin;
    // straight up gives u 0.5 and v 1.
    const Vector a(static_cast<float>(std::sin(0.45 * turn)), 0, static_cast<float>(std::cos(0.45 * turn)));
    const Vector b(static_cast<float>(std::sin(-0.48 * turn)), 0, static_cast<float>(std::cos(-0.48 * turn)));
    const int globe = mesh.addTriangle(a * 3.0f, b * 3.0f, Vector(0, 2, 0));
    mesh.setTriangleSurfaceName(globe, "globe");
    const int other = mesh.addTriangle(Vector(0, 0, 1), Vector(1, 0, 1), Vector(0, 1, 1));
    mesh.setTriangleSurfaceName(other, "other");
    // Gives the other surface's triangle coordinates that the mapping must clear.
    mesh.setTriangleTextureCoordinate(other, 3, UV(0.5f, 0.5f));

    // Maps only triangles of the globe surface, yet it replaces every triangle's coordinates, so
    // the other triangle ends up without any.
    mesh.calcSphericalMapping("globe");
    const TextureCoordinateMap map = mesh.getTextureCoordinateMap();
    EXPECT_FALSE(map.hasTriangle(other)) << "every triangle's coordinates are replaced";
    const TextureCoordinate corners = map.getTriangleTextureCoordinates(globe);
    EXPECT_NEAR(corners.getCoordinate(0).u, 0.95f, 1e-5);
    // The corners straddle the seam, so 0.02 is moved to 1.02 to sit beside 0.95, then clamped to
    // 1.
    EXPECT_FLOAT_EQ(corners.getCoordinate(1).u, 1.0f) << "0.02 moved to 1.02, then clamped";
    EXPECT_NEAR(corners.getCoordinate(2).u, 0.5f, 1e-6);
    EXPECT_NEAR(corners.getCoordinate(0).v, 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(corners.getCoordinate(2).v, 1.0f);
}

TEST_F(MeshTest, BoundingBoxSpansTheCornersOfTheTrianglesOnly)
{
    Mesh mesh(&scene);
    Vector min(9, 9, 9), max(9, 9, 9);
    // Without triangles, the box is written as zeros, replacing the 9s passed in.
    mesh.getBoundingBox(min, max);
    expectVector(min, Vector(), "no triangles", 1e-6);
    expectVector(max, Vector(), "no triangles", 1e-6);
    // A point no triangle uses must not widen the box.
    mesh.addPoint(Vector(-50, 50, 50));  // used by no triangle
    mesh.addTriangle(Vector(1, 2, 3), Vector(-1, 5, 0), Vector(2, -2, 4));
    mesh.getBoundingBox(min, max);
    expectVector(min, Vector(-1, -2, 0), "min", 1e-6);
    expectVector(max, Vector(2, 5, 4), "max", 1e-6);
}

TEST_F(MeshTest, ToStringCountsTrianglesAndSurfaces)
{
    Mesh mesh(&scene);
    mesh.setName("box");
    addSurface(mesh, "s", RGBA(1, 1, 1, 1));
    for (int i = 0; i < 12; ++i)
        mesh.addTriangle(Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0));
    // The triangle count and the size of the surface library are reported, the latter on a second,
    // indented line.
    EXPECT_EQ(mesh.toString(), "CommonObject::toString() - box\n Mesh::toString() - 12 triangles.\n"
                               "                    1 surfaces.");
}

TEST_F(MeshTest, RenderDrawsEachTriangleWithItsSurfaceAtTheMeshesPlace)
{
    Mesh mesh(&scene);
    addSurface(mesh, "green", RGBA(0, 1, 0, 1));
    addSurface(mesh, "blue", RGBA(0, 0, 1, 1));
    addSquare(mesh, -0.5f, -0.5f, 0.0f, 0.0f, "green");
    // Triangle 1, the upper-left half (points 0, 2, 3), takes the blue surface.
    mesh.setTriangleSurfaceName(1, "blue");
    mesh.setPosition(Vector(0.5f, 0.5f, 0.0f));
    float before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    mesh.render(0.0);
    // The square is moved by (0.5, 0.5) to the window's centre quarter: (0, 0) to (0.5, 0.5).
    EXPECT_TRUE(closeColour(readPixel(440, 260), {0, 255, 0}, 0)) << "below the diagonal";
    EXPECT_TRUE(closeColour(readPixel(340, 340), {0, 0, 255}, 0)) << "above the diagonal";
    EXPECT_TRUE(closeColour(readPixel(200, 200), {0, 0, 0}, 0)) << "where it was without the move";
    float after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    // render() must restore the modelview matrix it changed to apply the position.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(scene.getCurrentSurface(), nullptr);
}

TEST_F(MeshTest, MissingSurfaceFailsTheRenderAndLeavesTheMatrixAndSurfaceAsTheyWere)
{
    Mesh mesh(&scene);
    mesh.setName("m");
    addSurface(mesh, "s", RGBA(1, 1, 1, 1));
    addSquare(mesh, -1, -1, 1, 1, "s");
    // Triangle 1's surface is not in the library, so drawing fails partway through.
    mesh.setTriangleSurfaceName(1, "gone");
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    try {
        mesh.render(0.0);
        FAIL() << "no surface gone";
    } catch (MeshException& e) {
        // The MeshException wraps the message of the library's failed lookup after its own.
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::MeshException::render(\"m\") - Failed to render triangles. "
                                  "KelvoEngineException::::Factory<Surface>Exception::find() - Unable to find "
                                  "component \"gone\".");
    }
    GLint after = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
    // Even on failure, the matrix pushed for the position is popped and the current surface is
    // unset.
    EXPECT_EQ(after, depth);
    EXPECT_EQ(scene.getCurrentSurface(), nullptr);
}

TEST_F(MeshTest, EmptyMeshWarnsAndDrawsNothing)
{
    Mesh mesh(&scene);
    mesh.setName("void");
    LogCapture log;
    // An empty mesh only warns; render() does not throw.
    mesh.render(0.0);
    EXPECT_TRUE(log.contains("[warning] mesh::render() - Mesh \"void\" has no triangles!\n")) << log.text();
}

TEST_F(MeshTest, MetalSurfaceGetsTheReflectionMapAtInitialization)
{
    // Written before initialize(), after which the texture manager is expected to hold "metalenv".
    writeJpeg(path("sky1env.jpg"), 8, 8, 3, solidPixels(8, 8, {0, 0, 255}));
    Mesh mesh(&scene);
    Surface* metal = addSurface(mesh, "metal", RGBA(1, 1, 1, 1));
    addSquare(mesh, -1, -1, 1, 1, "metal");
    LogCapture log;
    mesh.initialize();
    EXPECT_TRUE(log.contains("[info] mesh::initialize() - Metal surface found.\n")) << log.text();
    ASSERT_TRUE(scene.getTextureManager().exists("metalenv"));
    Texture* reflection = scene.getTextureManager().find("metalenv");
    // A non-zero id shows the reflection texture was created in GL, and it must be the same object
    // the surface lists as its only texture.
    EXPECT_NE(reflection->getTextureId(), 0u);
    ASSERT_EQ(metal->getTextures().size(), 1u);
    EXPECT_EQ(metal->getTextures()[0].get(), reflection);
}

namespace {
// A corner's vertex normal as a walk over every triangle of its point works it out: the way each
// corner once took, kept here as the reference the engine's must match bit for bit.
Vector walkedVertexNormal(Mesh& mesh, const Triangle& triangle, int point)
{
    Vector sum;
    int count = 0;
    for (int other : mesh.getPointTriangles(point)) {
        const Triangle* neighbour = mesh.getTriangles().findValue(other);
        // Skips indices that findValue finds no triangle for.
        if (neighbour && (neighbour->getSmoothingGroup() & triangle.getSmoothingGroup()) != 0) {
            sum += neighbour->getNormal();
            ++count;
        }
    }
    // With group 0, no AND is non-zero, so count stays 0 and the corner keeps its own face normal.
    return count > 0 ? sum / static_cast<float>(count) : triangle.getNormal();
}

// Works out the mesh's normals and compares every corner's with the walk's; the corners compared.
int expectWalkedVertexNormals(Mesh& mesh, const std::string& what)
{
    mesh.calcFaceNormals();
    mesh.calcVertexNormals();
    const TriangleNormalMap normals = mesh.getTriangleNormalMap();
    int corners = 0;
    int differing = 0;
    for (const auto& entry : mesh.getTriangles()) {
        const PointNormalMap* found = normals.findPointNormals(entry.first);
        if (!found) {
            ADD_FAILURE() << what << ": triangle " << entry.first << " has no vertex normals";
            continue;
        }
        for (int corner = 0; corner < 3; ++corner) {
            const int point = entry.second.getPoint(corner);
            const Vector expected = walkedVertexNormal(mesh, entry.second, point);
            const Vector actual = found->getNormal(point);
            ++corners;
            if (actual.x != expected.x || actual.y != expected.y || actual.z != expected.z) {
                if (++differing <= 3)
                    ADD_FAILURE() << what << ": triangle " << entry.first << ", point " << point << ": ("
                                  << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
                                  << expected.x << ", " << expected.y << ", " << expected.z << ")";
            }
        }
    }
    EXPECT_EQ(differing, 0) << what;
    return corners;
}

// Paths relative to folder, with an exact, case-sensitive extension match, so callers list both
// ".3ds" and ".3DS". The files are sorted so the order does not depend on the file system, and a
// missing folder gives an empty list.
std::vector<std::string> modelFiles(const std::string& folder, const std::vector<std::string>& extensions)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    if (!fs::is_directory(folder))
        return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && std::find(extensions.begin(), extensions.end(),
                                                 entry.path().extension().string()) != extensions.end())
            files.push_back(fs::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}
}

TEST_F(MeshTest, VertexNormalsOfEverySharedModelAreThoseOfAWalkOverEachCornersTriangles)
{
    if (sharedDir().empty())
        GTEST_SKIP() << "../shared/models is absent: no third-party models to compare the normals of";
    LogCapture quiet;  // missing textures and unsupported projections
    int meshes = 0;
    int corners = 0;
    const std::string studio = sharedDir() + "/models/3DS/";
    // The loaders are given bare file names below, so the resource path must point at the folder
    // first.
    ResourceLoader::setResourcePath(studio);
    for (const std::string& file : modelFiles(studio, {".3ds", ".3DS"})) {
        Environment environment;
        try {
            _3dsLoader loader;
            loader.load(file, &environment);
        } catch (const Exception& e) {
            ADD_FAILURE() << file << ": " << e.getMessage();
            continue;
        }
        for (const auto& entry : environment.getKeyframedMeshes().getComponents()) {
            corners += expectWalkedVertexNormals(*entry.second, file + " " + entry.first);
            ++meshes;
        }
    }
    const std::string lightwave = sharedDir() + "/models/LWO/";
    ResourceLoader::setResourcePath(lightwave);
    int objects = 0;
    for (const std::string& file : modelFiles(lightwave, {".lwo"})) {
        Actor actor(nullptr);
        try {
            LWLoader loader(&actor, nullptr);
            loader.loadObject(file);
            loader.fillObject(&actor);
        } catch (const Exception&) {
            continue;  // a projection or a kind of file the engine does not read
        }
        corners += expectWalkedVertexNormals(actor, file);
        ++objects;
    }
    // These minimums keep the test from passing when only a few files load.
    EXPECT_GE(meshes, 10);
    EXPECT_GE(objects, 10);
    EXPECT_GT(corners, 10000);
}

TEST_F(MeshTest, VertexNormalsWhereManySmoothingGroupsMeetAreThoseOfTheWalk)
{
    // A fan of triangles around point 0, their groups made of one to three bits each, some shared
    // with the neighbours, some not: up to 64 different groups meet at the centre.
    struct Case {
        const char* what;
        int triangles;
        int (*group)(int triangle);
    } cases[] = {
        {"one group", 40, [](int) { return 1; }},
        {"smooth everywhere and no group", 40, [](int t) { return t % 3 == 0 ? 0 : -1; }},
        {"a bit each, shared around", 64, [](int t) { return 1 << (t % 32) | 1 << ((t + 1) % 32); }},
        {"64 groups of up to three bits", 64, [](int t) { return (t + 1) | 1 << (t % 5 + 20) | (t % 2) << 31; }},
    };
    for (const Case& c : cases) {
        Mesh mesh(&scene);
        mesh.addPoint(Vector(0, 0, 1));
        // Adds triangles + 1 rim points, so triangle t uses rim points t + 1 and t + 2. The
        // varying z makes neighbouring face normals differ, which exposes any difference in how
        // they are summed.
        for (int t = 0; t <= c.triangles; ++t) {
            const float angle = static_cast<float>(t) * 0.1f;
            mesh.addPoint(Vector(std::cos(angle), std::sin(angle), 0.1f * static_cast<float>(t % 4)));
        }
        for (int t = 0; t < c.triangles; ++t)
            mesh.setTriangleSmoothingGroup(mesh.addTriangle(0, t + 1, t + 2), c.group(t));
        // The count of corners shows every triangle was compared.
        EXPECT_EQ(expectWalkedVertexNormals(mesh, c.what), 3 * c.triangles);
    }
}

TEST_F(MeshTest, TheFirstFrameOfAMeshTakesProcessorTimeInProportionToItsTrianglesAroundAPoint)
{
    // A 3D Studio mesh loaded and drawn once through its camera: its display list is compiled,
    // and its normals worked out, at that first frame.
    struct Case {
        const char* what;
        bool rim;
        bool groupPerFace;
    } cases[] = {
        {"faces over three points", false, false},
        {"a cone", true, false},
        {"faces over three points, a group each", false, true},
    };
    // Loads the file and draws its first frame three times, keeping the least thread CPU time to
    // damp noise. It checks that the first frame gave every triangle its normals, then enters the
    // fixture's mesh view again for the next case.
    const auto seconds = [&](const std::string& bytes) {
        writeFile("fan.3ds", bytes);
        double least = 1e9;
        for (int run = 0; run < 3; ++run) {
            Environment environment;
            const double start = threadCpuSeconds();
            _3dsLoader loader;
            loader.load("fan.3ds", &environment);
            environment.getCameraController().setCamera("Cam");
            environment.setViewState();
            environment.render(0.0);
            least = std::min(least, threadCpuSeconds() - start);
            const KeyframedMesh* fan = environment.getKeyframedMeshes().find("Fan");
            EXPECT_EQ(fan->getTriangleNormalMap().size(), fan->getTriangleCount()) << "normals at the first frame";
        }
        leaveMeshView();
        enterMeshView(scene);
        return least;
    };
    for (const Case& c : cases) {
        LogCapture quiet;
        const double small = seconds(sharedPointFaces3ds(16383, c.rim, c.groupPerFace));
        // 65,532 is 4 × 16,383, so the larger mesh may take at most FOUR_TIMES_INPUT_GROWTH_LIMIT
        // times as long, and must also stay under readerSecondsLimit().
        const double large = seconds(sharedPointFaces3ds(65532, c.rim, c.groupPerFace));
        EXPECT_LT(large, readerSecondsLimit()) << c.what;
        EXPECT_LT(large, FOUR_TIMES_INPUT_GROWTH_LIMIT * small) << c.what << ": " << small << " s for 16,383 faces, " << large
                                    << " s for 65,532";
    }
}

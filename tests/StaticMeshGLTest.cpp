/*
 * Tests how a StaticMesh records its triangles into a display list and replays it, checked by
 * rendering onto a cleared window and reading exact pixels. build gives each mesh the same green
 * square, with its "green" surface stored before the name is set. Each test then renders and
 * follows getDisplayList: zero before the first recording and after any change drops it, and a
 * live list once render or initialize records again. Mesh::ChangeBatch holds the drop back until
 * the outermost batch closes. Dot checks the uninitialized-render error of OGLDynamicObject.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Environment.h"
#include "GLEnvironment.h"
#include "OGLDynamicObject.h"
#include "SceneViews.h"
#include "StaticMesh.h"
#include "Surface.h"
#include "TestSupport.h"
#include "ViewStateCheck.h"

// Display-list meshes on the shared window, drawn straight in clip coordinates (the -1..1 square is
// the whole window) and read back from the back buffer.
namespace {
class StaticMeshTest : public MeshViewTest {
protected:
    // A green square from (-0.25, -0.25) to (0.25, 0.25) around the mesh's origin.
    void build(StaticMesh& mesh)
    {
        // The surface must be in the mesh's store before setSurfaceName names it, or recording
        // fails, as the broken-mesh test shows with "none".
        surface = mesh.getSurfaces().store("green", std::make_unique<Surface>(&scene));
        surface->getMaterial().setColor(RGBA(0, 1, 0, 1));
        // Both triangles wind counter-clockwise and share the diagonal from (-0.25, -0.25) to
        // (0.25, 0.25). On the 640 × 480 window the square covers x 240..400 and y 180..300, e.g.
        // x = (-0.25 + 1) / 2 × 640 = 240.
        mesh.addTriangle(Vector(-0.25f, -0.25f, 0), Vector(0.25f, -0.25f, 0), Vector(0.25f, 0.25f, 0));
        mesh.addTriangle(Vector(-0.25f, -0.25f, 0), Vector(0.25f, 0.25f, 0), Vector(-0.25f, 0.25f, 0));
        mesh.setSurfaceName("green");
    }

    // Tolerance 0 asks for the exact colour, so nothing may shade or blend the square's material
    // colour.
    static bool greenAt(int x, int y) { return closeColour(readPixel(x, y), {0, 255, 0}, 0); }
    static bool blackAt(int x, int y) { return closeColour(readPixel(x, y), {0, 0, 0}, 0); }

    // Set by build. It points into the mesh's surface store, so it is used only while that local
    // mesh lives.
    Surface* surface = nullptr;  // the mesh's
};

// The smallest object drawn anew every frame.
class Dot : public OGLDynamicObject {
public:
    // Only the initialization check runs, so the log holds that check's line and nothing else.
    void render(double) override { checkInitialized(); }
};
}

TEST_F(StaticMeshTest, FirstRenderRecordsTheListOnceAndLaterFramesReplayIt)
{
    StaticMesh mesh(&scene);
    build(mesh);
    // Zero means nothing is recorded yet; render must record before it draws.
    EXPECT_EQ(mesh.getDisplayList(), 0u);
    LogCapture log;
    mesh.render(0.0);
    EXPECT_TRUE(log.contains("[info] oglobject::render() - Display list not initialized. Initializing..\n"))
        << log.text();
    const unsigned int list = mesh.getDisplayList();
    EXPECT_NE(list, 0u);
    EXPECT_TRUE(glIsList(list));
    EXPECT_TRUE(greenAt(320, 240));

    log.clear();
    clearToBlack();
    // The window was cleared, so green here can only come from replaying the existing list.
    mesh.render(1.0);
    EXPECT_EQ(log.text(), "") << "the second frame only replays";
    EXPECT_EQ(mesh.getDisplayList(), list);
    EXPECT_TRUE(greenAt(320, 240));
}

TEST_F(StaticMeshTest, OwnerThatInitializesTheMeshAvoidsTheLine)
{
    StaticMesh mesh(&scene);
    build(mesh);
    mesh.initialize();
    LogCapture log;
    mesh.render(0.0);
    EXPECT_FALSE(log.contains("Display list not initialized")) << log.text();
    EXPECT_TRUE(greenAt(320, 240));
}

TEST_F(StaticMeshTest, ListHoldsLocalGeometryAndTheTransformIsAppliedAroundIt)
{
    StaticMesh mesh(&scene);
    build(mesh);
    // Clip (0.5, 0.5) maps to window ((0.5 + 1) / 2 × 640, (0.5 + 1) / 2 × 480) = (480, 360).
    mesh.setPosition(Vector(0.5f, 0.5f, 0.0f));
    mesh.render(0.0);
    // Moved to the upper right quarter: centred at window (480, 360).
    EXPECT_TRUE(greenAt(480, 360));
    EXPECT_TRUE(blackAt(320, 240));

    // Moving the mesh needs no new list.
    clearToBlack();
    mesh.setPosition(Vector(-0.5f, -0.5f, 0.0f));
    mesh.render(0.0);
    EXPECT_TRUE(greenAt(160, 120));
    EXPECT_TRUE(blackAt(480, 360));

    // The list alone draws at the origin.
    clearToBlack();
    // With no transform of the mesh around it, the list draws the square at the origin, so the
    // offset was never recorded into it.
    glCallList(mesh.getDisplayList());
    EXPECT_TRUE(greenAt(320, 240));
    EXPECT_TRUE(blackAt(160, 120));

    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // A depth of 1 shows that each matrix render pushed was popped again.
    EXPECT_EQ(depth, 1);
}

TEST_F(StaticMeshTest, ChangesShowOnlyAfterTheListIsRecordedAgain)
{
    StaticMesh mesh(&scene);
    build(mesh);
    mesh.render(0.0);
    // A material change on the surface does not drop the list, so the old colour replays until
    // initialize records again.
    surface->getMaterial().setColor(RGBA(0, 0, 1, 1));
    clearToBlack();
    mesh.render(0.0);
    EXPECT_TRUE(greenAt(320, 240)) << "still the recorded colour";
    mesh.initialize();
    clearToBlack();
    mesh.render(0.0);
    EXPECT_TRUE(closeColour(readPixel(320, 240), {0, 0, 255}, 0));
}

TEST_F(StaticMeshTest, GeometryOrSurfaceChangedAfterRecordingIsRecordedAgainOnTheNextRender)
{
    // Each change, made after the first frame, shows on the second; the first frame is the green
    // square around the middle.
    struct Case {
        const char* what;
        std::function<void(StaticMesh&)> change;
        int x, y;  // a window pixel that changes
        Pixel before, after;
    } cases[] = {
        {"a triangle added",
         [](StaticMesh& m) {
             // Pixel (576, 384) is clip (0.8, 0.6), inside this triangle because 0.5 ≤ y ≤ x ≤
             // 0.9. addTriangle returns the new index, and the triangle is then given the "green"
             // surface by name.
             const int t = m.addTriangle(Vector(0.5f, 0.5f, 0), Vector(0.9f, 0.5f, 0), Vector(0.9f, 0.9f, 0));
             m.setTriangleSurfaceName(t, "green");
         },
         576, 384, {0, 0, 0}, {0, 255, 0}},
        // The square's upper right corner, in its first triangle, pulled out to (0.9, 0.9).
        {"a corner moved", [](StaticMesh& m) { m.setPoint(2, Vector(0.9f, 0.9f, 0)); }, 480, 312, {0, 0, 0},
         {0, 255, 0}},
        {"another surface named",
         [&](StaticMesh& m) {
             m.getSurfaces().store("blue", std::make_unique<Surface>(&scene))->getMaterial().setColor(RGBA(0, 0, 1, 1));
             m.setSurfaceName("blue");
         },
         320, 240, {0, 255, 0}, {0, 0, 255}},
        // A pixel of the first triangle, below the square's diagonal.
        {"one triangle's surface named",
         [&](StaticMesh& m) {
             m.getSurfaces().store("blue", std::make_unique<Surface>(&scene))->getMaterial().setColor(RGBA(0, 0, 1, 1));
             m.setTriangleSurfaceName(0, "blue");
         },
         380, 200, {0, 255, 0}, {0, 0, 255}},
        // Unlit, the normals it changes do not show: the recording dropped is what counts.
        {"a smoothing group changed", [](StaticMesh& m) { m.setTriangleSmoothingGroup(0, 2); }, 380, 200,
         {0, 255, 0}, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        StaticMesh mesh(&scene);
        build(mesh);
        clearToBlack();
        mesh.render(0.0);
        EXPECT_TRUE(closeColour(readPixel(c.x, c.y), c.before, 0)) << c.what << ": " << describe(readPixel(c.x, c.y));
        c.change(mesh);
        // The change alone must zero the list, before any render, for every case.
        EXPECT_EQ(mesh.getDisplayList(), 0u) << c.what << ": the recording is dropped";
        clearToBlack();
        mesh.render(0.0);
        EXPECT_TRUE(closeColour(readPixel(c.x, c.y), c.after, 0)) << c.what << ": " << describe(readPixel(c.x, c.y));
        EXPECT_TRUE(glIsList(mesh.getDisplayList())) << c.what;
    }
}

TEST_F(StaticMeshTest, ChangesMadeInABatchDropTheRecordingOnceTheLastBatchCloses)
{
    StaticMesh mesh(&scene);
    build(mesh);
    // Stored before the first render, so the later batch changes only triangle names.
    mesh.getSurfaces().store("blue", std::make_unique<Surface>(&scene))->getMaterial().setColor(RGBA(0, 0, 1, 1));
    mesh.render(0.0);
    {
        // A batch that closes with no change inside it leaves the recording in place.
        const Mesh::ChangeBatch nothing(mesh);
    }
    EXPECT_NE(mesh.getDisplayList(), 0u) << "no change, nothing dropped";
    {
        const Mesh::ChangeBatch outer(mesh);
        {
            const Mesh::ChangeBatch inner(mesh);
            mesh.setTriangleSurfaceName(0, "blue");
            mesh.setTriangleSurfaceName(1, "blue");
        }
        // The inner batch has closed, but the outer one is still open, so the drop waits.
        EXPECT_NE(mesh.getDisplayList(), 0u) << "held back while a batch is open";
    }
    // Closing the outermost batch drops the list once for both changes.
    EXPECT_EQ(mesh.getDisplayList(), 0u);
    clearToBlack();
    mesh.render(0.0);
    EXPECT_TRUE(closeColour(readPixel(320, 240), {0, 0, 255}, 0)) << describe(readPixel(320, 240));
}

TEST_F(StaticMeshTest, FailedRecordingLeavesNoListAndTheTransformSwitchedOn)
{
    StaticMesh mesh(&scene);
    mesh.setName("broken");
    build(mesh);
    // No surface is stored as "none", so the surface lookup fails while the list is being
    // recorded.
    mesh.setTriangleSurfaceName(1, "none");
    try {
        mesh.initialize();
        FAIL() << "a triangle names no surface";
    } catch (OGLObjectException& e) {
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::OGLObjectException::initialize() - Failed to compile a "
                                  "display list. RenderPrimitives error:KelvoEngineException::::MeshException::render("
                                  "\"broken\") - Failed to render triangles. KelvoEngineException::::Factory<Surface>"
                                  "Exception::find() - Unable to find component \"none\".");
    }
    EXPECT_EQ(mesh.getDisplayList(), 0u);
    // No pending GL error shows that the failed recording still ended its list.
    EXPECT_EQ(drainGLErrors(), static_cast<unsigned>(GL_NO_ERROR)) << "the list was closed";

    // Repaired, it records on its next render and is still placed by its transform.
    mesh.setTriangleSurfaceName(1, "green");
    mesh.setPosition(Vector(0.5f, 0.5f, 0.0f));
    mesh.render(0.0);
    EXPECT_TRUE(greenAt(480, 360));
    EXPECT_TRUE(blackAt(320, 240));
}

TEST_F(StaticMeshTest, ToStringAddsTheListLine)
{
    StaticMesh mesh(&scene);
    mesh.setName("box");
    build(mesh);
    mesh.initialize();
    // The expected text carries the current list number, so the list must be recorded before
    // toString is called.
    EXPECT_EQ(mesh.toString(), "CommonObject::toString() - box\n Mesh::toString() - 2 triangles.\n"
                               "                    1 surfaces.\nOGLObject::toString() - Drawing using display list no " +
                                   std::to_string(mesh.getDisplayList()) + ".");
}

TEST(OGLDynamicObject, RenderOfAnObjectNobodyInitializedIsReportedAsAnError)
{
    // Never initialized, so its first render logs exactly one error. After initialize, a render
    // logs nothing.
    Dot dot;
    LogCapture log;
    dot.render(0.0);
    EXPECT_EQ(log.text(), "[error] ogldynamicobject::render() - Not initialized.\n");
    EXPECT_EQ(log.errors(), 1);
    log.clear();
    dot.initialize();
    dot.render(0.0);
    EXPECT_EQ(log.text(), "");
}

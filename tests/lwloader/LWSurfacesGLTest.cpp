/*
 * Builds small LightWave objects in memory with LwoWriter, writes them into the test folder and
 * loads them into actors of the fixture's scene. The tests then check the surfaces and materials
 * the actors get, how texture blocks become shared textures and texture coordinates, the messages
 * given when a block, image or coordinate is refused, and the pixels the actor renders. The
 * helpers block, surface, clip and squareLayer each append whole chunks, closing every chunk and
 * sub-chunk they open, so they can be chained in the order a test needs. squareObject puts a TAGS
 * chunk and one window-filling square before the chunks a test adds. LWSurfacesTest::load returns
 * "" on success and the loader exception's message otherwise, so most tests compare whole
 * messages. Before each test the fixture writes an 8 by 8 red wood.jpg, which most clips name.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Actor.h"
#include "Environment.h"
#include "GLEnvironment.h"
#include "JpegWriter.h"
#include "Log.h"
#include "LwoWriter.h"
#include "Pixels.h"
#include "ResourceLoader.h"
#include "SceneViews.h"
#include "Surface.h"
#include "TestSupport.h"
#include "Texture.h"
#include "lwloader/LWLoader.h"
#include "lwloader/LWLoaderException.h"

// LightWave objects with surfaces, written here and loaded into an actor on the shared window:
// the surfaces and textures they get, the texture coordinates of their projections, and what they
// draw, unlit straight in clip coordinates (the -1..1 square is the whole window).
namespace {
// The two outer parts of the message a failed SURF fill ends the load with. The tests append the
// inner cause after them; the doubled spaces are part of the text.
const std::string wrapped = "KelvoEngineException::::LWLoader::LWLoader::FillObject() - Unable to populate Actor with Chunk ";
const std::string surfaceFailed =
    "\"SURF\".  Cause: KelvoEngineException::::LWSurfChunkException::fillObject() - Failed to set surface to the actor. ";

// How a texture block of a test object is made.
struct Block {
    // "IMAP" makes an image map; a test sets "PROC" for a block of another kind.
    const char* header = "IMAP";
    uint16_t projection = 5;
    uint16_t axis = 2;
    uint16_t widthWrap = 1;
    uint16_t heightWrap = 1;
    // The index of the CLIP chunk whose picture the block uses. An index that no CLIP carries
    // leaves the block without a texture.
    uint32_t image = 1;
    std::string uvMap = "uv";
    Vector center;
    Vector size = Vector(1, 1, 1);
};

// Writes one BLOK sub-chunk: the header with its ordinal string and a COLR channel, then the
// texture placement, projection, axis, image, wrapping and map name taken from b.
LwoWriter& block(LwoWriter& w, const Block& b)
{
    w.subChunk("BLOK");
    w.subChunk(b.header).s0("\x80").subChunk("CHAN").id("COLR").end().end();
    w.subChunk("TMAP");
    // Each vector is followed by an envelope index of 0.
    w.subChunk("CNTR").vec12(b.center.x, b.center.y, b.center.z).vx(0).end();
    w.subChunk("SIZE").vec12(b.size.x, b.size.y, b.size.z).vx(0).end();
    // Closes TMAP, so PROJ to VMAP follow as sub-chunks of the block itself.
    w.end();
    w.subChunk("PROJ").u2(b.projection).end();
    w.subChunk("AXIS").u2(b.axis).end();
    w.subChunk("IMAG").vx(b.image).end();
    w.subChunk("WRAP").u2(b.widthWrap).u2(b.heightWrap).end();
    w.subChunk("VMAP").s0(b.uvMap).end();
    // This last end() closes the BLOK opened at the top.
    return w.end();
}

// A SURF chunk: the name, an empty source name, the colour and then one block per entry. Only r, g
// and b are written; the alpha of colour is not.
LwoWriter& surface(LwoWriter& w, const std::string& name, const RGBA& colour, const std::vector<Block>& blocks = {})
{
    w.chunk("SURF").s0(name).s0("");
    w.subChunk("COLR").vec12(colour.r, colour.g, colour.b).vx(0).end();
    for (const Block& b : blocks)
        block(w, b);
    return w.end();
}

LwoWriter& clip(LwoWriter& w, uint32_t index, const std::string& path)
{
    // A CLIP chunk holding a still image at path, written as given; the tests show the image is
    // looked for by its bare file name.
    return w.chunk("CLIP").u4(index).subChunk("STIL").s0(path).end().end();
}

// One layer: the square from (x0, y0) to (x1, y1) at z = 0 as one quad with the surface named
// tag, its corners (counter-clockwise from the lower left) given the UVs (0, 0), (1, 0), (1, 1),
// (0, 1) by the map "uv".
LwoWriter& squareLayer(LwoWriter& w, uint16_t number, float x0, float y0, float x1, float y1, uint16_t tag)
{
    // The layer's number, flags 0, pivot at the origin and an empty name.
    w.chunk("LAYR").u2(number).u2(0).vec12(0, 0, 0).s0("").end();
    // Point numbers start again at 0 in each layer: the quad below always uses 0 to 3, and a
    // second layer's quad refers to that layer's own points.
    w.chunk("PNTS").vec12(x0, y0, 0).vec12(x1, y0, 0).vec12(x1, y1, 0).vec12(x0, y1, 0).end();
    // A two-dimensional TXUV map named "uv" giving each of the four points its u and v.
    w.chunk("VMAP").id("TXUV").u2(2).s0("uv").vx(0).f4(0).f4(0).vx(1).f4(1).f4(0).vx(2).f4(1).f4(1).vx(3).f4(0).f4(1).end();
    w.chunk("POLS").id("FACE").u2(4).vx(0).vx(1).vx(2).vx(3).end();
    // Only polygon 0 is tagged; tag is an index into the TAGS chunk, not a surface name.
    return w.chunk("PTAG").id("SURF").vx(0).u2(tag).end();
}

class LWSurfacesTest : public MeshViewFolderTest {
protected:
    void SetUp() override
    {
        MeshViewFolderTest::SetUp();
        // A solid red picture, so any pixel drawn with the texture reads red.
        writeJpeg(path("wood.jpg"), 8, 8, 3, solidPixels(8, 8, {255, 0, 0}));
    }

    // Loads bytes as name into actor; "" when it loads, else the loader's message.
    std::string load(const std::string& bytes, Actor& actor, const std::string& name = "object.lwo")
    {
        // Written into the test folder, where the loader looks name up.
        writeFile(name, bytes);
        LWLoader loader(&actor, &scene);
        try {
            loader.loadObject(name);
            // fillObject runs only when loadObject returned; either can end in the exception
            // caught below.
            loader.fillObject(&actor);
        } catch (const LWLoaderException& e) {
            return e.getMessage();
        }
        return "";
    }

    // An object of one square layer over the whole window, its quad tagged "Default", with the
    // surfaces written by more.
    template <typename More> std::string squareObject(More more)
    {
        LwoWriter w;
        // "Default" is tag 0, which the square's polygon tag points at.
        w.chunk("TAGS").s0("Default").end();
        squareLayer(w, 1, -1, -1, 1, 1, 0);
        // The test's own chunks go after the layer, so SURF and CLIP chunks come after the
        // geometry.
        more(w);
        return w.file();
    }

    // The UV of a triangle corner after the actor spread its per-point UVs.
    static UV cornerUV(Actor& actor, int triangle, int point)
    {
        // Run before every read, so the per-point UVs are spread onto the triangles whatever the
        // test did before.
        actor.initializeTextureCoordinates();
        return actor.getTextureCoordinateMap().getTriangleTextureCoordinates(triangle).getCoordinate(point);
    }
};

void expectUV(const UV& actual, float u, float v, const std::string& what)
{
    // A tolerance of 1e-6 in both u and v.
    EXPECT_NEAR(actual.u, u, 1e-6) << what;
    EXPECT_NEAR(actual.v, v, 1e-6) << what;
}
}

TEST_F(LWSurfacesTest, ASurfaceJoinsTheActorsLibraryWithItsMaterial)
{
    Actor actor(&scene);
    ASSERT_EQ(load(squareObject([](LwoWriter& w) {
                       // The surface name matches the tag, so the quad uses this surface.
                       w.chunk("SURF").s0("Default").s0("");
                       w.subChunk("COLR").vec12(0.5f, 0.5f, 1.0f).vx(0).end();
                       w.subChunk("DIFF").f4(0.8f).vx(0).end();
                       w.subChunk("SPEC").f4(0.25f).vx(0).end();
                       w.end();
                   }),
                   actor),
              "");
    ASSERT_TRUE(actor.getSurfaces().exists("Default"));
    Surface* surface = actor.getSurfaces().find("Default");
    EXPECT_EQ(surface->getName(), "Default");
    const Material& m = surface->getMaterial();
    EXPECT_FLOAT_EQ(m.getColor().b, 1.0f);
    // The diffuse colour is the colour scaled by DIFF: 0.5 × 0.8 = 0.4 in red and 1.0 × 0.8 = 0.8
    // in blue.
    EXPECT_FLOAT_EQ(m.getDiffuse().r, 0.4f);
    EXPECT_FLOAT_EQ(m.getDiffuse().b, 0.8f);
    // Specular is not scaled by the colour: its green is the SPEC level 0.25, not 0.5 × 0.25.
    EXPECT_FLOAT_EQ(m.getSpecular().g, 0.25f);
    EXPECT_TRUE(surface->getTextures().empty());
    // The surface joins the actor's library, and the scene's library is left as it was.
    EXPECT_EQ(scene.getSurfaces().size(), 0) << "the scene's own library stays as it was";
}

TEST_F(LWSurfacesTest, AGlossinessOpenGLCannotTakeIsClampedWithAWarningAndTheObjectDraws)
{
    // OpenGL takes a shininess of 0 to 128, a glossiness of 0 to 1; outside it, it keeps the
    // shininess before and reports an invalid value, which failed the object's draw.
    const float nan = std::nanf("");
    const struct {
        const char* what;
        float glossiness;
        // Glossiness scaled by 128 and kept within 0 to 128: 0.25 gives 32, 3 and 1e30 give 128,
        // while -0.5 and NaN give 0.
        float shininess;  // as the surface applies it
        int warnings;
    } cases[] = {
        {"negative", -0.5f, 0.0f, 1}, {"above 1", 3.0f, 128.0f, 1},   {"huge", 1e30f, 128.0f, 1},
        {"no number", nan, 0.0f, 1},  {"within", 0.25f, 32.0f, 0},
    };
    for (const auto& c : cases) {
        Actor actor(&scene);
        // A new capture for each case, so the warning count is that case's alone.
        LogCapture log;
        ASSERT_EQ(load(squareObject([&](LwoWriter& w) {
                           w.chunk("SURF").s0("Default").s0("");
                           w.subChunk("COLR").vec12(0.0f, 1.0f, 0.0f).vx(0).end();
                           w.subChunk("GLOS").f4(c.glossiness).vx(0).end();
                           w.end();
                       }),
                       actor),
                  "")
            << c.what;
        EXPECT_FLOAT_EQ(actor.getSurfaces().find("Default")->getMaterial().getShininess(), c.shininess) << c.what;
        EXPECT_EQ(log.warnings(), c.warnings) << c.what << ":\n" << log.text();
        if (c.warnings > 0) {
            EXPECT_TRUE(log.contains("[warning] lwsurfchunk::fillObject() - Surface \"Default\" in file \"object.lwo\": "
                                     "glossiness "))
                << c.what << ":\n" << log.text();
        }

        // Cleared first so that a failed draw cannot pass on an earlier case's green.
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_NO_THROW(actor.render(0.0)) << c.what;
        // glGetError is checked after the draw as well, because an invalid shininess reports its
        // error there rather than throwing.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        EXPECT_TRUE(closeColour(readPixel(320, 240), {0, 255, 0})) << c.what << ": " << describe(readPixel(320, 240));
    }
}

TEST_F(LWSurfacesTest, ABlockOfAnotherKindOnlyPlacesItsTexture)
{
    Block procedural;
    procedural.header = "PROC";
    // Projection 2 is one that an image block is refused for; a PROC block with it still loads.
    procedural.projection = 2;
    procedural.center = Vector(1, 2, 3);
    procedural.size = Vector(4, 5, 6);
    Actor actor(&scene);
    ASSERT_EQ(load(squareObject([&](LwoWriter& w) {
                       clip(w, 1, "wood.jpg");
                       surface(w, "Default", RGBA(1, 1, 1, 1), {procedural});
                   }),
                   actor),
              "");
    Surface* surface = actor.getSurfaces().find("Default");
    // The centre's z comes back with its sign turned over (3 becomes -3), while y keeps its value.
    EXPECT_EQ(surface->getTextureCenter().z, -3.0f);
    EXPECT_EQ(surface->getTextureCenter().y, 2.0f);
    EXPECT_EQ(surface->getTextureSize().z, 6.0f);
    EXPECT_TRUE(surface->getTextures().empty());
    EXPECT_EQ(scene.getTextureManager().size(), 0);
    // No coordinates are made for a block of this kind.
    EXPECT_EQ(actor.getTextureCoordinateMap().count(), 0);
}

TEST_F(LWSurfacesTest, TexturesAreSharedByImageFileAndWrapping)
{
    Block repeat, edge;
    // Wrap 3 stops at the edge in both directions, against the default repeat.
    edge.widthWrap = edge.heightWrap = 3;
    std::string object = [&] {
        LwoWriter w;
        w.chunk("TAGS").s0("A").s0("B").s0("C").end();
        squareLayer(w, 1, -1, -1, 1, 1, 0);
        // The clip names a subfolder, but the texture is found and named by the bare file name.
        clip(w, 1, "Images/wood.jpg");
        surface(w, "A", RGBA(1, 1, 1, 1), {repeat});
        surface(w, "B", RGBA(1, 1, 1, 1), {edge});
        surface(w, "C", RGBA(1, 1, 1, 1), {repeat});
        return w.file();
    }();
    Actor actor(&scene);
    ASSERT_EQ(load(object, actor), "");
    TextureManager& textures = scene.getTextureManager();
    EXPECT_EQ(textures.size(), 2);
    // A texture's name is the image file name followed by one letter per direction: "r" for
    // repeat, "c" for the edge.
    ASSERT_TRUE(textures.exists("wood.jpgrr"));
    ASSERT_TRUE(textures.exists("wood.jpgcc"));
    Texture* repeated = textures.find("wood.jpgrr");
    Texture* clamped = textures.find("wood.jpgcc");
    EXPECT_TRUE(repeated->repeatS && repeated->repeatT);
    EXPECT_FALSE(clamped->repeatS || clamped->repeatT);
    // A nonzero GL texture id shows the picture was uploaded.
    EXPECT_NE(repeated->getTextureId(), 0u) << "loaded";
    // Surfaces A and C hold the same shared texture object, since share gives the manager's own
    // pointer and the vectors compare pointers.
    EXPECT_EQ(actor.getSurfaces().find("A")->getTextures(), (std::vector<std::shared_ptr<Texture>>{textures.share("wood.jpgrr")}));
    EXPECT_EQ(actor.getSurfaces().find("B")->getTextures(), (std::vector<std::shared_ptr<Texture>>{textures.share("wood.jpgcc")}));
    EXPECT_EQ(actor.getSurfaces().find("C")->getTextures(), (std::vector<std::shared_ptr<Texture>>{textures.share("wood.jpgrr")}));

    // A second object of the scene takes the textures as they are, without loading the image.
    std::remove(path("wood.jpg").c_str());
    Actor second(&scene);
    ASSERT_EQ(load(object, second, "second.lwo"), "");
    EXPECT_EQ(second.getSurfaces().find("B")->getTextures(), (std::vector<std::shared_ptr<Texture>>{textures.share("wood.jpgcc")}));
    // Still two: the second object added no texture.
    EXPECT_EQ(textures.size(), 2);
}

TEST_F(LWSurfacesTest, AMissingImageEndsTheLoadWithTheTexturesFailureNamingThePathTried)
{
    Block block;
    Actor actor(&scene);
    LogCapture log;
    std::string message = load(squareObject([&](LwoWriter& w) {
                                   clip(w, 1, "Images/missing.jpg");
                                   surface(w, "Default", RGBA(1, 1, 1, 1), {block});
                               }),
                               actor);
    // The picture is looked for by its bare name in the resource folder.
    EXPECT_EQ(message, wrapped + surfaceFailed +
                           "KelvoEngineException::::TextureException::loadTexture() - Failed to load \"missing.jpg\". "
                           "Exception: KelvoEngineException::::JPEGLoaderException::JPEGLoader() - Can't open jpeg "
                           "resource \"missing.jpg\". Failed to open the resource. File \"" +
                           temp->path() + "/missing.jpg\": file not found.");
    // Besides the exception, the JPEG loader logs its own error line.
    EXPECT_TRUE(log.contains("[error] jpegloader::JPEGLoader() - Can't open jpeg resource \"missing.jpg\"")) << log.text();
}

TEST_F(LWSurfacesTest, AnObjectNamingAMissingImageFailsTheSameWayEveryTime)
{
    // The failed texture leaves the scene's manager, so the second load tries the file again
    // instead of taking a texture that never loaded.
    Block block;
    const std::string object = squareObject([&](LwoWriter& w) {
        clip(w, 1, "Images/missing.jpg");
        surface(w, "Default", RGBA(1, 1, 1, 1), {block});
    });
    std::string first;
    // Two loads into fresh actors of the same scene, so the second one meets whatever the first
    // left in the manager.
    for (int load_ = 0; load_ < 2; ++load_) {
        Actor actor(&scene);
        LogCapture quiet;
        const std::string message = load(object, actor);
        EXPECT_NE(message.find("TextureException::loadTexture() - Failed to load \"missing.jpg\"."), std::string::npos)
            << "load " << load_ << ": " << message;
        if (load_ == 0) {
            first = message;
        } else {
            EXPECT_EQ(message, first);
        }
        EXPECT_FALSE(scene.getTextureManager().exists("missing.jpgrr")) << "load " << load_;
        // The manager gives no child action for the name either.
        EXPECT_EQ(scene.getTextureManager().getChildAction("missing.jpgrr"), nullptr) << "load " << load_;
    }
    // Once the picture is there, the same object loads with it.
    writeJpeg(path("missing.jpg"), 8, 8, 3, solidPixels(8, 8, {0, 0, 255}));
    Actor actor(&scene);
    ASSERT_EQ(load(object, actor), "");
    LogCapture quiet;
    actor.render(0.0);
    // Drawn blue from the new picture, where a default surface would draw white.
    EXPECT_TRUE(closeColour(readPixel(320, 240), {0, 0, 255})) << describe(readPixel(320, 240));
}

TEST_F(LWSurfacesTest, UVMapsOfTheBlocksMapNameGiveTheCornersTheirCoordinates)
{
    Block block;
    Actor actor(&scene);
    ASSERT_EQ(load(squareObject([&](LwoWriter& w) {
                       // Point 2 of the quad gets other coordinates where the quad meets it.
                       w.chunk("VMAD").id("TXUV").u2(2).s0("uv").vx(2).vx(0).f4(0.25f).f4(0.75f).end();
                       // A map under another name, which the block's "uv" map name leaves unused.
                       w.chunk("VMAP").id("TXUV").u2(2).s0("other").vx(0).f4(0.5f).f4(0.5f).end();
                       clip(w, 1, "wood.jpg");
                       surface(w, "Default", RGBA(1, 1, 1, 1), {block});
                   }),
                   actor),
              "");
    // The quad (0, 1, 2, 3) is drawn as the triangles (0, 3, 2) and (0, 2, 1); v is turned over.
    expectUV(cornerUV(actor, 0, 0), 0, 1, "triangle 0, point 0");
    expectUV(cornerUV(actor, 0, 3), 0, 0, "triangle 0, point 3");
    expectUV(cornerUV(actor, 1, 1), 1, 1, "triangle 1, point 1");
    // The per-corner pair (0.25, 0.75) for point 2 on polygon 0 replaces the per-point (1, 1) and
    // is turned over to (0.25, 0.25). Both triangles share that corner, so both get it.
    expectUV(cornerUV(actor, 0, 2), 0.25f, 0.25f, "triangle 0, point 2 from the per-corner map");
    expectUV(cornerUV(actor, 1, 2), 0.25f, 0.25f, "triangle 1, point 2 from the per-corner map");
    EXPECT_TRUE(actor.isTextured());
}

TEST_F(LWSurfacesTest, AUVBlockWhoseMapNameMatchesNoMapChangesNoCoordinates)
{
    Block block;
    block.uvMap = "elsewhere";
    Actor actor(&scene);
    ASSERT_EQ(load(squareObject([&](LwoWriter& w) {
                       clip(w, 1, "wood.jpg");
                       surface(w, "Default", RGBA(1, 1, 1, 1), {block});
                   }),
                   actor),
              "");
    LogCapture quiet;
    // Spread explicitly, because the count below reads the map without going through cornerUV.
    actor.initializeTextureCoordinates();
    EXPECT_EQ(actor.getTextureCoordinateMap().count(), 0);
    EXPECT_EQ(actor.getSurfaces().find("Default")->getTextures().size(), 1u) << "the image is still its texture";
}

TEST_F(LWSurfacesTest, ABlockWithoutItsClipHasNoTextureButItsCoordinates)
{
    Block block;
    // No CLIP chunk carries index 7; only clip 1 is written.
    block.image = 7;
    Actor actor(&scene);
    ASSERT_EQ(load(squareObject([&](LwoWriter& w) {
                       clip(w, 1, "wood.jpg");
                       surface(w, "Default", RGBA(1, 1, 1, 1), {block});
                   }),
                   actor),
              "");
    EXPECT_TRUE(actor.getSurfaces().find("Default")->getTextures().empty());
    EXPECT_EQ(scene.getTextureManager().size(), 0);
    // The coordinates still come from the "uv" map: point 1 written as (1, 0) reads (1, 1).
    expectUV(cornerUV(actor, 1, 1), 1, 1, "triangle 1, point 1");
}

TEST_F(LWSurfacesTest, ACornerCoordinateOutsideTheActorsRangeEndsTheLoad)
{
    Block block;
    Actor actor(&scene);
    std::string message = load(squareObject([&](LwoWriter& w) {
                                   // Point 1 on polygon 0 is given u = 1.5, which the actor
                                   // refuses while filling the surface.
                                   w.chunk("VMAD").id("TXUV").u2(2).s0("uv").vx(1).vx(0).f4(1.5f).f4(0.5f).end();
                                   clip(w, 1, "wood.jpg");
                                   surface(w, "Default", RGBA(1, 1, 1, 1), {block});
                               }),
                               actor);
    EXPECT_EQ(message, wrapped + surfaceFailed +
                           "KelvoEngineException::::TextureCoordinateException::setTextureCoordinates() - Texture "
                           "coordinate for triangle 1, point 1 are out of range!");
}

TEST_F(LWSurfacesTest, APlanarProjectionMapsThePointsThroughThePlacement)
{
    struct Case {
        uint16_t axis;
        Vector center, size;
        // The expected values follow u = (x - centre x) / size x + 0.5, and likewise for v on the
        // other axis of the plane. For the third case that gives (-1 + 1) / 4 + 0.5 = 0.5 and (-1
        // - 0) / 8 + 0.5 = 0.375. Axis 1 takes v from z, so 0 / 2 + 0.5 = 0.5.
        UV lowerLeft;  // of point 0 at (-1, -1, 0)
    } cases[] = {
        {2, Vector(0, 0, 0), Vector(2, 2, 2), UV(0, 0)},
        {2, Vector(1, 1, 0), Vector(4, 4, 4), UV(0, 0)},
        {2, Vector(-1, 0, 0), Vector(4, 8, 1), UV(0.5f, 0.375f)},
        {1, Vector(0, 0, 0), Vector(2, 2, 2), UV(0, 0.5f)},
    };
    for (const Case& c : cases) {
        Block planar;
        planar.projection = 0;
        planar.axis = c.axis;
        planar.center = c.center;
        planar.size = c.size;
        Actor actor(&scene);
        ASSERT_EQ(load(squareObject([&](LwoWriter& w) {
                           clip(w, 1, "wood.jpg");
                           surface(w, "Default", RGBA(1, 1, 1, 1), {planar});
                       }),
                       actor),
                  "")
            << "axis " << c.axis;
        expectUV(cornerUV(actor, 0, 0), c.lowerLeft.u, c.lowerLeft.v, "axis " + std::to_string(c.axis));
    }
}

TEST_F(LWSurfacesTest, APlanarProjectionOnlyRepeatsOrStopsAtTheEdge)
{
    // Every pair holds a code other than 1 (repeat) or 3 (edge) in one direction, 0, 2 or 4, and
    // each is refused whichever side it is on.
    const std::pair<uint16_t, uint16_t> wraps[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 1}};
    for (const auto& wrap : wraps) {
        Block planar;
        planar.projection = 0;
        planar.widthWrap = wrap.first;
        planar.heightWrap = wrap.second;
        Actor actor(&scene);
        EXPECT_EQ(load(squareObject([&](LwoWriter& w) {
                           clip(w, 1, "wood.jpg");
                           surface(w, "Default", RGBA(1, 1, 1, 1), {planar});
                       }),
                       actor),
                  wrapped + surfaceFailed +
                      "KelvoEngineException::::LWBlokSubChunk::fillSurface() - Invalid/unsupported texture map wrapping "
                      "options for planary mapping! Please use repeat or edge wrap modes.")
            << wrap.first << ", " << wrap.second;
    }
}

TEST_F(LWSurfacesTest, ProjectionsOtherThanPlanarAndUVAreRefusedByNameBeforeTheirPictureLoads)
{
    const std::pair<uint16_t, const char*> projections[] = {
        {1, "cylindrical"}, {2, "spherical"}, {3, "cubic"}, {4, "front"}, {6, "unknown"}};
    for (const auto& projection : projections) {
        Block other;
        other.projection = projection.first;
        Actor actor(&scene);
        LogCapture log;
        // The message names the surface, the projection's name and its code; code 6 has no name
        // and is reported as "unknown".
        const std::string text = "fillSurface() - Unsupported texture projection type. Please use either planary "
                                 "mapping, or uv coordinate mapping! Surface \"Globe\" asks for the " +
                                 std::string(projection.second) + " projection (code " +
                                 std::to_string(projection.first) + ").";
        LwoWriter w;
        w.chunk("TAGS").s0("Globe").end();
        squareLayer(w, 1, -1, -1, 1, 1, 0);
        // The picture is missing: had it been looked for, the load would fail for it instead.
        clip(w, 1, "missing.jpg");
        surface(w, "Globe", RGBA(1, 1, 1, 1), {other});
        EXPECT_EQ(load(w.file(), actor), wrapped + surfaceFailed + "KelvoEngineException::::LWBlokSubChunk::" + text)
            << projection.first;
        // The same text is logged once as an error, and nothing else is logged.
        EXPECT_EQ(log.text(), "[error] lwbloksubchunk::LWBlokSubChunk::" + text + "\n");
        // The refusal comes before any texture is made, so the manager stays empty.
        EXPECT_EQ(scene.getTextureManager().size(), 0) << projection.first;
    }
}

TEST_F(LWSurfacesTest, AnObjectDrawsItsUVMappedTexture)
{
    Block block;
    Actor actor(&scene);
    ASSERT_EQ(load(squareObject([&](LwoWriter& w) {
                       // A path with a backslash finds the same bare wood.jpg.
                       clip(w, 1, "Images\\wood.jpg");
                       surface(w, "Default", RGBA(1, 1, 1, 1), {block});
                   }),
                   actor),
              "");
    LogCapture quiet;
    actor.render(0.0);
    EXPECT_TRUE(closeColour(readPixel(320, 240), {255, 0, 0})) << describe(readPixel(320, 240));
    // A pixel near the window's corner is red too, so the texture covers the square out to its
    // edges.
    EXPECT_TRUE(closeColour(readPixel(20, 20), {255, 0, 0})) << describe(readPixel(20, 20));
}

TEST_F(LWSurfacesTest, EachLayerDrawsItsOwnSquareWithItsOwnSurface)
{
    LwoWriter w;
    w.chunk("TAGS").s0("Left").s0("Right").end();
    // The left square covers x from -1 to 0 with tag 0, and the right one x from 0 to 1 with tag
    // 1.
    squareLayer(w, 1, -1, -1, 0, 1, 0);
    squareLayer(w, 2, 0, -1, 1, 1, 1);
    surface(w, "Left", RGBA(0, 1, 0, 1));
    surface(w, "Right", RGBA(0, 0, 1, 1));
    Actor actor(&scene);
    ASSERT_EQ(load(w.file(), actor), "");
    LogCapture quiet;
    actor.render(0.0);
    // A tolerance of 0: the colour must match exactly, since the drawing is unlit.
    EXPECT_TRUE(closeColour(readPixel(160, 240), {0, 255, 0}, 0)) << describe(readPixel(160, 240));
    EXPECT_TRUE(closeColour(readPixel(480, 240), {0, 0, 255}, 0)) << describe(readPixel(480, 240));
}

TEST_F(LWSurfacesTest, PolygonsNoSurfaceTagNamesDrawWithADefaultSurface)
{
    // Two squares side by side; the right one tagged "Right" (blue), "Ghost" (a tag no SURF chunk
    // describes) or, without tags, none.
    struct Case {
        const char* what;
        // Only the right square ever gets a tag; the left one is untagged in every case.
        int rightTag;  // index into TAGS, or -1 for no PTAG chunk
        Pixel right;
        int warnings;
    } cases[] = {
        {"no polygon tags", -1, {255, 255, 255}, 0},
        {"only the right square tagged", 0, {0, 0, 255}, 0},
        {"the right square tagged with a surface no SURF chunk describes", 1, {255, 255, 255}, 1},
    };
    for (const Case& c : cases) {
        LwoWriter w;
        w.chunk("TAGS").s0("Right").s0("Ghost").end();
        w.chunk("LAYR").u2(1).u2(0).vec12(0, 0, 0).s0("").end();
        // Six points for two quads that share the middle edge, points 1 and 2.
        w.chunk("PNTS").vec12(-1, -1, 0).vec12(0, -1, 0).vec12(0, 1, 0).vec12(-1, 1, 0);
        w.vec12(1, -1, 0).vec12(1, 1, 0).end();
        w.chunk("POLS").id("FACE").u2(4).vx(0).vx(1).vx(2).vx(3).u2(4).vx(1).vx(4).vx(5).vx(2).end();
        // Tags polygon 1, the right square, with TAGS index 0 ("Right") or 1 ("Ghost").
        if (c.rightTag >= 0)
            w.chunk("PTAG").id("SURF").vx(1).u2(c.rightTag).end();
        // Only "Right" gets a SURF chunk; "Ghost" never does.
        surface(w, "Right", RGBA(0, 0, 1, 1));
        Actor actor(&scene);
        LogCapture loading;
        ASSERT_EQ(load(w.file(), actor), "") << c.what;
        EXPECT_EQ(loading.warnings(), c.warnings) << c.what << ": " << loading.text();
        if (c.warnings) {
            EXPECT_TRUE(loading.contains("polygons are tagged with the surface \"Ghost\", which no SURF chunk "
                                         "describes; they draw with a default surface."))
                << loading.text();
        }
        // The default surface is named "" and exists in each case, because the left square is
        // never tagged.
        ASSERT_TRUE(actor.getSurfaces().exists("")) << c.what;
        glClear(GL_COLOR_BUFFER_BIT);
        LogCapture log;
        EXPECT_NO_THROW(actor.render(0.0)) << c.what;
        EXPECT_EQ(log.errors(), 0) << c.what << ": " << log.text();
        // The default surface is the material's white.
        EXPECT_TRUE(closeColour(readPixel(160, 240), {255, 255, 255}, 0)) << c.what << ": " << describe(readPixel(160, 240));
        EXPECT_TRUE(closeColour(readPixel(480, 240), c.right, 0)) << c.what << ": " << describe(readPixel(480, 240));
    }
}

TEST_F(LWSurfacesTest, AnObjectWhosePolygonsAllCarrySurfaceTagsGetsNoDefaultSurface)
{
    Actor actor(&scene);
    ASSERT_EQ(load(squareObject([](LwoWriter& w) { surface(w, "Default", RGBA(1, 0, 0, 1)); }), actor), "");
    // No "" surface is made, and the library holds only "Default".
    EXPECT_FALSE(actor.getSurfaces().exists(""));
    EXPECT_EQ(actor.getSurfaces().size(), 1);
}

// A grid of two layers whose quads mix three surface tags and whose corners all have their own
// UVs: every triangle carries its polygon's tag and, at each corner, the coordinates the per-corner
// map gives that point on that polygon, as computed here from what was written. The second layer
// comes after the first surface, so its map is applied by the surfaces after it.
TEST_F(LWSurfacesTest, AGridsTrianglesCarryTheTagsAndCornerUVsOfTheirPolygons)
{
    // 6 quads per side give 36 quads and 7 × 7 = 49 points per layer.
    const int side = 6;  // quads along each edge of a layer
    const int columns = side + 1;
    const char* const tags[3] = {"Grass", "Clay", "Sand"};
    // Spreads the three tags over the polygons: polygon 1 gets tag 1 ("Clay") in layer 0 and tag 2
    // ("Sand") in layer 1.
    const auto tagOf = [](int layer, int polygon) { return (polygon * 7 + layer) % 3; };
    // The written u, v of a point on a polygon, distinct on each side of an edge.
    const auto writtenUV = [&](int layer, int polygon, int x, int y) {
        // Neighbouring polygons differ in the parity of polygon + layer, so their u at a shared
        // point differs by 0.5 / 8. For layer 1, polygon 0 and point (2, 3): u = 2.5 / 8 = 0.3125
        // and v = 3.25 / 8 = 0.40625.
        return UV((x + 0.5f * ((polygon + layer) % 2)) / (columns + 1.0f), (y + 0.25f * layer) / (columns + 1.0f));
    };
    const auto corners = [&](int x, int y) {
        // Point number a = y × 7 + x; quad (0, 0) has the corners 0, 1, 8 and 7,
        // counter-clockwise.
        const int a = y * columns + x;
        return std::vector<int>{a, a + 1, a + 1 + columns, a + columns};
    };
    const auto writeLayer = [&](LwoWriter& w, int layer) {
        w.chunk("LAYR").u2(static_cast<uint16_t>(layer + 1)).u2(0).vec12(0, 0, 0).s0("").end();
        w.chunk("PNTS");
        for (int y = 0; y < columns; ++y)
            for (int x = 0; x < columns; ++x)
                w.vec12(static_cast<float>(x), static_cast<float>(y), static_cast<float>(layer));
        w.end();
        w.chunk("POLS").id("FACE");
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                w.u2(4);
                for (int c : corners(x, y))
                    w.vx(static_cast<uint32_t>(c));
            }
        w.end();
        // Tags in an order of their own, not by polygon.
        w.chunk("PTAG").id("SURF");
        // Written from the last polygon to the first, so tags are matched by polygon number and
        // not by position in the chunk.
        for (int p = side * side - 1; p >= 0; --p)
            w.vx(static_cast<uint32_t>(p)).u2(static_cast<uint16_t>(tagOf(layer, p)));
        w.end();
        // Per-point coordinates the per-corner ones override everywhere.
        w.chunk("VMAP").id("TXUV").u2(2).s0("uv");
        for (int point = 0; point < columns * columns; ++point)
            w.vx(static_cast<uint32_t>(point)).f4(0.5f).f4(0.5f);
        w.end();
        w.chunk("VMAD").id("TXUV").u2(2).s0("uv");
        for (int p = 0; p < side * side; ++p)
            for (int c : corners(p % side, p / side)) {
                // c % columns and c / columns give back the point's x and y.
                const UV uv = writtenUV(layer, p, c % columns, c / columns);
                w.vx(static_cast<uint32_t>(c)).vx(static_cast<uint32_t>(p)).f4(uv.u).f4(uv.v);
            }
        w.end();
    };
    LwoWriter w;
    w.chunk("TAGS").s0(tags[0]).s0(tags[1]).s0(tags[2]).end();
    clip(w, 1, "wood.jpg");
    writeLayer(w, 0);
    surface(w, tags[0], RGBA(1, 1, 1, 1), {Block()});
    writeLayer(w, 1);
    surface(w, tags[1], RGBA(1, 1, 1, 1), {Block()});
    surface(w, tags[2], RGBA(1, 1, 1, 1), {Block()});
    Actor actor(&scene);
    ASSERT_EQ(load(w.file(), actor), "");

    // 2 layers × 36 quads × 2 triangles = 144.
    ASSERT_EQ(actor.getTriangleCount(), 2 * 2 * side * side);
    std::vector<int> corneredPerPolygon(2 * side * side, 0);
    for (const auto& entry : actor.getTriangles()) {
        const Triangle& triangle = entry.second;
        // Polygon numbers run on across layers: polygon p of layer 1 is number 36 + p.
        const int number = triangle.getPolygonIndex();
        ASSERT_GE(number, 0);
        ASSERT_LT(number, 2 * side * side);
        const int layer = number / (side * side);
        const int polygon = number % (side * side);
        SCOPED_TRACE("layer " + std::to_string(layer) + ", polygon " + std::to_string(polygon));
        EXPECT_EQ(triangle.getSurfaceName(), tags[tagOf(layer, polygon)]);
        const std::vector<int> own = corners(polygon % side, polygon / side);
        const TextureCoordinate* uvs = actor.findTriangleTextureCoordinates(entry.first);
        ASSERT_NE(uvs, nullptr);
        EXPECT_TRUE(uvs->isComplete());
        for (int corner = 0; corner < 3; ++corner) {
            // The point where the file put it (z turned over), found among the polygon's corners.
            const Vector at = actor.getPointVector(triangle.getPoint(corner));
            // The points were written at whole x and y, so rounding gives back the grid position.
            const int x = static_cast<int>(std::lround(at.x));
            const int y = static_cast<int>(std::lround(at.y));
            EXPECT_EQ(at.z, -static_cast<float>(layer));
            const int written = y * columns + x;
            // slot is 4 when the point is not one of the polygon's four corners.
            const int slot = static_cast<int>(std::find(own.begin(), own.end(), written) - own.begin());
            ASSERT_LT(slot, 4) << "a corner off its polygon";
            // One bit per corner reached; the two triangles of a quad together have to set all
            // four bits.
            corneredPerPolygon[number] |= 1 << slot;
            const UV expected = writtenUV(layer, polygon, x, y);
            // The coordinates are looked up by the triangle's point number, so each corner reads
            // the value given to that point on this polygon.
            const UV got = uvs->getCoordinate(triangle.getPoint(corner));
            EXPECT_EQ(got.u, expected.u);
            // v comes back turned over, as 1 - v.
            EXPECT_EQ(got.v, 1.0f - expected.v);
        }
    }
    // The two triangles of each quad reach all four of its corners.
    for (int number = 0; number < 2 * side * side; ++number)
        EXPECT_EQ(corneredPerPolygon[number], 0xF) << "polygon number " << number;
}

/*
 * Exercises Texture, BlendableTexture and EnvironmentTexture against the live OpenGL context:
 * pictures are written as JPEGs into the test's temporary directory, loaded, and what reached
 * OpenGL is read back with glGet calls, level by level. A load decodes the file and uploads either
 * one level scaled to powers of two or a mipmap chain at the source size, leaving the texture
 * bound, which the tests rely on when they query parameters straight after it. The chain is
 * compared byte for byte with gluBuild2DMipmaps, including a chain a JPEGBatch worker made while
 * decoding. Failures are checked through the full text of nested exceptions and through the Result
 * that load returns instead of throwing.
 */
#include "Texture.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>
#include <utility>
#include <vector>

#include "BlendableTexture.h"
#include "EnvironmentTexture.h"
#include "GLEnvironment.h"
#include "JPEGBatch.h"
#include "JPEGLoader.h"
#include "JpegWriter.h"
#include "MipmapChain.h"
#include "Log.h"
#include "ResourceLoader.h"
#include "TestSupport.h"

namespace {
class TextureTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // With an empty resource path the loader opens each name as given, so failure messages
        // quote the bare name.
        ResourceLoader::setResourcePath("");
        // Drains errors from earlier tests so TearDown's check covers only this one.
        drainGLErrors();
    }
    void TearDown() override
    {
        EXPECT_EQ(drainGLErrors(), static_cast<unsigned>(GL_NO_ERROR));
        TempDirTest::TearDown();
    }

    void writeSolid(const std::string& name, int width, int height, std::vector<unsigned char> colour)
    {
        // The channel count is the colour's length: {255} writes a one-channel grey JPEG, three
        // values an RGB one.
        writeJpeg(path(name), width, height, static_cast<int>(colour.size()), solidPixels(width, height, colour));
    }

    static GLint boundTexture()
    {
        GLint id = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
        return id;
    }
    static GLint parameter(GLenum name)
    {
        GLint value = 0;
        // Reads the parameter of whatever texture is bound to GL_TEXTURE_2D at the time of the
        // call.
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }
    // Level 0 of the bound texture as RGBA bytes.
    static std::vector<unsigned char> level0(int width, int height)
    {
        // Sized for width × height RGBA pixels; the caller must pass the bound texture's real
        // level-0 size, since glGetTexImage writes the whole level into this buffer.
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
        // Tight packing, so rows follow each other without padding and tests can index the result
        // as (row × width + column) × 4.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};
}

TEST(TextureSizes, NearestPowerOfTwo)
{
    struct Case {
        int value, expected;
    } cases[] = {{-1, 0}, {0, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 8}, {12, 8}, {13, 16},
                 {256, 256}, {300, 256}, {480, 512}, {640, 512}, {768, 512}, {769, 1024}, {1536, 1024},
                 {5000, 1024}};
    // The table shows the rounding: ties go down (6 → 4, 12 → 8, 768 → 512), results stop at 1024
    // (1536 and 5000 → 1024), 0 gives 2 and -1 gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(Texture::nearestPowerOfTwo(c.value), c.expected) << c.value;
}

TEST_F(TextureTest, MipmappedUploadKeepsTheSourceSizeAndSingleLevelScales)
{
    writeSolid("big.jpg", 640, 480, {200, 100, 50});
    // Debug level is needed for the scaling message to be logged; it is set back to info at the
    // end of the test.
    Log::getInstance()->setLevel(LogLevel::debug);
    LogCapture log;

    Texture mipmapped;
    mipmapped.loadTexture("big.jpg");
    // With mipmapping the source size 640 × 480 is kept; nothing is rounded to powers of two.
    EXPECT_EQ(mipmapped.getWidth(), 640);
    EXPECT_EQ(mipmapped.getHeight(), 480);
    EXPECT_EQ(mipmapped.getName(), "big.jpg");
    EXPECT_EQ(boundTexture(), static_cast<GLint>(mipmapped.getTextureId()));
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    GLfloat border[4] = {0, 0, 0, 0};
    // The load sets a border colour whose red and alpha are 1; only those two components are
    // checked.
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    EXPECT_FLOAT_EQ(border[0], 1.0f);
    EXPECT_FLOAT_EQ(border[3], 1.0f);
    EXPECT_FALSE(log.contains("Scaling needed"));

    Texture single;
    single.disableMipmapping();
    single.loadTexture("big.jpg");
    // A single level rounds each side to the nearest power of two: 640 is 128 from 512 and 384
    // from 1024, so 512; 480 is 32 from 512 and 224 from 256, so 512.
    EXPECT_EQ(single.getWidth(), 512);
    EXPECT_EQ(single.getHeight(), 512);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512);
    std::vector<unsigned char> pixels = level0(512, 512);
    // The centre texel at (256, 256), byte offset (256 × 512 + 256) × 4, keeps the solid colour
    // within JPEG error after scaling.
    EXPECT_NEAR(pixels[(256 * 512 + 256) * 4], 200, 3);
    EXPECT_NEAR(pixels[(256 * 512 + 256) * 4 + 2], 50, 3);
    EXPECT_TRUE(log.contains("buildTexture() - Scaling needed for this texture.  width=640, height=480 will be "
                             "scaled to: width=512, height=512"));

    log.clear();
    writeSolid("square.jpg", 256, 256, {0, 0, 0});
    Texture exact;
    // 256 × 256 already has power-of-two sides, so this single-level load logs no scaling.
    exact.disableMipmapping();
    exact.loadTexture("square.jpg");
    EXPECT_EQ(exact.getWidth(), 256);
    EXPECT_FALSE(log.contains("Scaling needed"));
    Log::getInstance()->setLevel(LogLevel::info);
}

namespace {
// Every level of the bound texture as RGBA bytes, from level 0 to the last one it has.
std::vector<std::vector<unsigned char>> allLevels()
{
    std::vector<std::vector<unsigned char>> levels;
    for (GLint level = 0;; ++level) {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        // OpenGL reports width and height 0 for a level that was never specified, which ends the
        // walk, so the bound texture's levels must run without gaps from level 0.
        if (w == 0 || h == 0)
            return levels;
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        levels.push_back(pixels);
    }
}
}

// The mipmap chain a texture uploads holds, level by level and bit by bit, what GLU's
// gluBuild2DMipmaps makes of the same picture: pictures whose sides are powers of two are halved
// by the texture itself, with GLU's rounding (a 2 × 2 box rounds, a pair along a side one pixel
// long truncates), in three and four bytes a pixel; other sizes go to GLU. The chain of a large
// picture is made on a thread beside the upload of the picture itself, to the same bytes.
TEST_F(TextureTest, MipmapChainIsTheOneGLUBuilds)
{
    // 1024 × 256 and 512 × 512 are both 262144 pixels, which must reach the threshold for their
    // chains to be made on the thread.
    static_assert(1024L * 256L >= Texture::CHAIN_THREAD_PIXELS && 512L * 512L >= Texture::CHAIN_THREAD_PIXELS,
                  "the last two cases take the thread");
    struct Case {
        int width, height;
        GLenum format;
    } cases[] = {
        {1, 1, GL_RGBA},   {2, 1, GL_RGBA},  {1, 8, GL_RGBA},  {16, 2, GL_RGBA}, {2, 16, GL_RGB},
        {64, 64, GL_RGBA}, {128, 32, GL_RGB}, {8, 256, GL_RGBA}, {32, 32, GL_RGB}, {12, 20, GL_RGBA},
        {5, 3, GL_RGB},    {1024, 256, GL_RGBA}, {512, 512, GL_RGB},
    };
    // A fixed seed and a linear congruential step give the same noise on every run; state carries
    // on across cases, so each case gets different bytes.
    unsigned int state = 2024;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.format == GL_RGB ? " RGB" : " RGBA"));
        std::vector<unsigned char> noise(static_cast<size_t>(c.width) * c.height * (c.format == GL_RGB ? 3 : 4));
        for (unsigned char& value : noise) {
            state = state * 1103515245u + 12345u;
            // The cast keeps bits 16 to 23 of the state.
            value = static_cast<unsigned char>(state >> 16);
        }
        Texture texture;
        // Built straight from bytes, without a file: the format gives the source layout and
        // GL_RGBA8 the internal format.
        texture.buildMipmapTexture(static_cast<int>(c.format), c.width, c.height, noise.data(), GL_RGBA8);
        EXPECT_EQ(texture.getWidth(), c.width);
        EXPECT_EQ(texture.getHeight(), c.height);
        // buildMipmapTexture must leave its texture bound, or allLevels would read another one.
        ASSERT_EQ(boundTexture(), static_cast<GLint>(texture.getTextureId()));
        const std::vector<std::vector<unsigned char>> built = allLevels();

        GLuint reference = 0;
        glGenTextures(1, &reference);
        glBindTexture(GL_TEXTURE_2D, reference);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        // Byte alignment because RGB rows such as the 5-pixel ones, 15 bytes long, are not
        // multiples of four.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        ASSERT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, c.width, c.height, c.format, GL_UNSIGNED_BYTE,
                                    noise.data()),
                  0);
        const std::vector<std::vector<unsigned char>> expected = allLevels();
        glDeleteTextures(1, &reference);

        // Same number of levels first, then each level compared whole.
        ASSERT_EQ(built.size(), expected.size());
        for (size_t level = 0; level < built.size(); ++level)
            EXPECT_TRUE(built[level] == expected[level]) << "level " << level;
    }
}

// A picture decoded in a batch brings the chain its worker made; the texture uploads the same
// levels as when it decodes and halves the picture itself. A picture whose sides are not powers of
// two brings none and goes to GLU as ever.
TEST_F(TextureTest, ChainMadeBesideTheDecodingIsTheOneTheTextureMakes)
{
    // 64 × 32 has power-of-two sides and gets a chain from the batch; 48 × 20 does not and gets
    // none.
    for (const auto& size : {std::pair<int, int>{64, 32}, std::pair<int, int>{48, 20}}) {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        std::vector<unsigned char> noise(static_cast<size_t>(size.first) * size.second * 3);
        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<unsigned char>(i * 37 % 253);
        writeJpeg(path("noise.jpg"), size.first, size.second, 3, noise, 90);

        Texture alone;
        alone.loadTexture("noise.jpg");
        // The reference: the texture decodes and halves the picture itself.
        const std::vector<std::vector<unsigned char>> expected = allLevels();

        {
            // takeNext hands out the decoded entry, so this first batch only checks whether a
            // chain came with it, and a fresh batch is built for the load below.
            JPEGBatch batch({{"noise.jpg", false, true}});
            EXPECT_EQ(batch.takeNext().chain.has_value(), size.first == 64);
        }
        JPEGBatch batch({{"noise.jpg", false, true}});
        Texture fromBatch;
        // loadDecoded takes the picture, and the chain if there is one, from the batch instead of
        // decoding the file.
        ASSERT_TRUE(fromBatch.loadDecoded("noise.jpg", batch));
        ASSERT_EQ(boundTexture(), static_cast<GLint>(fromBatch.getTextureId()));
        const std::vector<std::vector<unsigned char>> levels = allLevels();
        ASSERT_EQ(levels.size(), expected.size());
        for (size_t level = 0; level < levels.size(); ++level)
            EXPECT_TRUE(levels[level] == expected[level]) << "level " << level;
    }

    // The chain handed over is uploaded as it is, not made again: one made of other pixels shows.
    const std::vector<unsigned char> black(4 * 4 * 4, 0);
    std::vector<unsigned char> white(4 * 4 * 4, 255);
    const MipmapChain whiteChain(white.data(), 4, 4, 4);
    Texture texture;
    // 4 × 4 gives levels of 4 × 4, 2 × 2 and 1 × 1: level 0 comes from black, levels 1 and 2 from
    // the chain built of white, so their first bytes read 0, 255, 255.
    texture.buildMipmapTexture(GL_RGBA, 4, 4, black.data(), GL_RGBA8, &whiteChain);
    const std::vector<std::vector<unsigned char>> levels = allLevels();
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0][0], 0);
    EXPECT_EQ(levels[1][0], 255);
    EXPECT_EQ(levels[2][0], 255);
}

TEST_F(TextureTest, UploadsRowsTopFirstWithOddWidths)
{
    // 3 × 2: the rows are 9 bytes, not a multiple of four.
    std::vector<unsigned char> top = solidPixels(3, 1, {255, 0, 0});
    std::vector<unsigned char> bottom = solidPixels(3, 1, {0, 0, 255});
    top.insert(top.end(), bottom.begin(), bottom.end());
    // The single level rounds the width 3 to 4 and keeps the height 2.
    writeJpeg(path("odd.jpg"), 3, 2, 3, top);
    // A real JPEG of that size smears colours across the 8×8 block, so compare with the decoder.
    JPEGLoader decoded("odd.jpg", false);

    Texture texture;
    texture.disableMipmapping();
    texture.loadTexture("odd.jpg");
    ASSERT_EQ(texture.getWidth(), 4);
    ASSERT_EQ(texture.getHeight(), 2);
    texture.enable();
    // In the 4 × 2 upload row 1 starts at byte 4 × 4 = 16; the decoder's output is indexed as four
    // bytes a pixel, so its row 1 of 3 pixels starts at 3 × 4 = 12.
    std::vector<unsigned char> pixels = level0(4, 2);
    // Column 0 of each row is the source's column 0 (scaling 3 → 4 keeps the first sample).
    EXPECT_NEAR(pixels[0], decoded.getPixels()[0], 8);
    EXPECT_NEAR(pixels[2], decoded.getPixels()[2], 8);
    EXPECT_NEAR(pixels[4 * 4 + 0], decoded.getPixels()[3 * 4 + 0], 8);
    EXPECT_NEAR(pixels[4 * 4 + 2], decoded.getPixels()[3 * 4 + 2], 8);
    EXPECT_GT(pixels[0], pixels[4 * 4 + 0]);  // top row red, bottom row blue
}

TEST_F(TextureTest, ModesAndWrapApplyAtTheNextBind)
{
    writeSolid("a.jpg", 8, 8, {10, 20, 30});
    Texture texture;
    texture.loadTexture("a.jpg");
    // Unbound first, so each enable below has to bind the texture itself.
    glBindTexture(GL_TEXTURE_2D, 0);

    struct Case {
        const char* action;
        bool repeatS, repeatT;
        GLint envMode, wrapS, wrapT;
    } cases[] = {
        {"enableAdditiveMode", true, false, GL_ADD, GL_REPEAT, GL_CLAMP},
        {"enableBlendMode", false, true, GL_BLEND, GL_CLAMP, GL_REPEAT},
        {"enableModulateMode", true, true, GL_MODULATE, GL_REPEAT, GL_REPEAT},
    };
    for (const Case& c : cases) {
        texture.action(c.action);
        texture.repeatS = c.repeatS;
        // repeatS and repeatT map true to GL_REPEAT and false to GL_CLAMP, as the table shows.
        texture.repeatT = c.repeatT;
        texture.enable();
        EXPECT_EQ(boundTexture(), static_cast<GLint>(texture.getTextureId()));
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, c.envMode) << c.action;
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), c.wrapS) << c.action;
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), c.wrapT) << c.action;
        texture.disable();
        EXPECT_EQ(boundTexture(), static_cast<GLint>(texture.getTextureId())) << "disable leaves it bound";
    }
}

TEST_F(TextureTest, ReloadUploadsIntoTheSameTextureObject)
{
    writeSolid("first.jpg", 16, 16, {255, 0, 0});
    writeSolid("second.jpg", 32, 16, {0, 255, 0});
    Texture texture;
    texture.loadTexture("first.jpg");
    const unsigned int id = texture.getTextureId();
    ASSERT_NE(id, 0u);

    texture.loadTexture("second.jpg");
    // The reload uploads into the existing object instead of generating a new id.
    EXPECT_EQ(texture.getTextureId(), id);
    EXPECT_EQ(texture.getName(), "first.jpg") << "only an empty name is set by a load";
    EXPECT_EQ(texture.getWidth(), 32);
    texture.enable();
    std::vector<unsigned char> pixels = level0(32, 16);
    // Byte 1 is green: the 32 × 16 green picture replaced the red one.
    EXPECT_NEAR(pixels[1], 255, 3);
    EXPECT_NEAR(pixels[0], 0, 3);

    // A failed reload keeps the object and the size of the last good image.
    writeFile("broken.jpg", "not a picture");
    EXPECT_THROW(texture.loadTexture("broken.jpg"), TextureException);
    EXPECT_EQ(texture.getTextureId(), id);
    EXPECT_TRUE(glIsTexture(id));
    EXPECT_EQ(texture.getWidth(), 32);
    EXPECT_EQ(texture.getHeight(), 16);
}

TEST_F(TextureTest, DestructorDeletesTheTextureObject)
{
    writeSolid("a.jpg", 8, 8, {1, 2, 3});
    unsigned int id = 0;
    {
        Texture texture;
        texture.loadTexture("a.jpg");
        id = texture.getTextureId();
        EXPECT_TRUE(glIsTexture(id));
    }
    // Leaving the scope destroyed the Texture, after which the id no longer names a texture
    // object.
    EXPECT_FALSE(glIsTexture(id));
}

TEST_F(TextureTest, LoadFailuresNameTheFileAndTheCause)
{
    LogCapture log;
    Texture texture;
    try {
        texture.loadTexture("missing.jpg");
        FAIL() << "loaded a missing file";
    } catch (const TextureException& e) {
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::TextureException::loadTexture() - Failed to load "
                                  "\"missing.jpg\". Exception: KelvoEngineException::::JPEGLoaderException::"
                                  "JPEGLoader() - Can't open jpeg resource \"missing.jpg\". Failed to open the "
                                  "resource. File \"missing.jpg\": file not found.");
    }
    // The empty name was set from the file even though the load failed; no texture object was made
    // and the width stays 0.
    EXPECT_EQ(texture.getTextureId(), 0u);
    EXPECT_EQ(texture.getWidth(), 0);
    EXPECT_EQ(texture.getName(), "missing.jpg");
}

TEST(TextureAlphaNames, AlphaCompanionFromTheBaseNamesLastDot)
{
    struct Case {
        const char* file;
        const char* alpha;
    } cases[] = {
        {"wood.jpg", "woodalpha.jpg"},
        {"glyph.a.jpg", "glyph.aalpha.jpg"},
        {"glyph", "glyphalpha.jpg"},
        {"x", "xalpha.jpg"},
        {"fonts.v2/glyph", "fonts.v2/glyphalpha.jpg"},
        {"fonts.v2\\glyph", "fonts.v2\\glyphalpha.jpg"},
        {"fonts.v2/glyph.jpg", "fonts.v2/glyphalpha.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendableTexture::alphaFileName(c.file), c.alpha) << c.file;
}

TEST_F(TextureTest, BlendableTextureInterleavesColourAndAlpha)
{
    // Equal pixel counts with different shapes are accepted: 16 × 16 colour, 32 × 8 alpha.
    writeSolid("glyph.jpg", 16, 16, {200, 100, 50});
    // Alpha JPEG of 32 × 8, one channel: the top 4 rows, 128 pixels, are opaque and the bottom 4
    // clear.
    std::vector<unsigned char> alpha = solidPixels(32, 4, {255});
    std::vector<unsigned char> clear = solidPixels(32, 4, {0});
    alpha.insert(alpha.end(), clear.begin(), clear.end());
    writeJpeg(path("glyphalpha.jpg"), 32, 8, 1, alpha);

    BlendableTexture texture;
    texture.disableMipmapping();
    texture.stringAction("loadTexture", "glyph.jpg");  // the action reaches the alpha rule
    EXPECT_EQ(texture.getWidth(), 16);
    EXPECT_EQ(texture.getHeight(), 16);
    texture.enable();
    // enable switches blending on; disable, checked at the end, switches it off again.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    std::vector<unsigned char> pixels = level0(16, 16);
    EXPECT_NEAR(pixels[0], 200, 3);
    EXPECT_NEAR(pixels[1], 100, 3);
    EXPECT_NEAR(pixels[2], 50, 3);
    // Pixel i takes alpha pixel i: the first 128 pixels (8 colour rows) come from the opaque half.
    EXPECT_NEAR(pixels[3], 255, 3);
    // (7 × 16 + 15) is pixel 127, the last opaque one; 8 × 16 is pixel 128, the first clear one.
    EXPECT_NEAR(pixels[(7 * 16 + 15) * 4 + 3], 255, 3);
    EXPECT_NEAR(pixels[(8 * 16) * 4 + 3], 0, 3);
    EXPECT_NEAR(pixels[(15 * 16 + 15) * 4 + 3], 0, 3);
    texture.disable();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(TextureTest, BlendableTextureFailures)
{
    writeSolid("colour.jpg", 16, 16, {1, 2, 3});
    // 16 × 16 = 256 colour pixels against 8 × 8 = 64 alpha pixels: the counts differ, so the pair
    // is rejected.
    writeSolid("small.jpg", 8, 8, {255});
    BlendableTexture texture;
    try {
        texture.loadAlphaTexture("colour.jpg", "small.jpg");
        FAIL() << "size mismatch accepted";
    } catch (const BlendableTextureException& e) {
        const std::string text =
            "loadAlphaTexture() - Alpha channel file \"small.jpg\" and texture file \"colour.jpg\" are "
            "incompatible! Size mismatch.";
        // The mismatch is raised inside the upload steps, so it arrives wrapped once more.
        const std::string outer = "loadAlphaTexture() - Failed to load texture and/or alpha channel. ";
        const std::string inner = "KelvoEngineException::::TextureException::" + text +
                                  "BlendableTextureException::" + text;
        // Each message carries its text twice, once after the texture prefix and once after the
        // blendable-texture prefix, and the outer message holds the whole inner one after its own
        // text in both places.
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::TextureException::" + outer + inner +
                                      "BlendableTextureException::" + outer + inner);
    }
    // No texture object is kept after the mismatch.
    EXPECT_EQ(texture.getTextureId(), 0u);

    // A missing alpha companion is the decoder's own failure, passed on unchanged.
    EXPECT_THROW(texture.loadTexture("colour.jpg"), JPEGLoaderException);
}

// A picture that cannot be opened or decoded is a failure that load returns, for a blendable
// texture as for any: only the throwing forms throw it, as the decoder's own exception.
TEST_F(TextureTest, BlendableTextureLoadReturnsAFailureForAPictureItCannotHave)
{
    writeSolid("colour.jpg", 16, 16, {1, 2, 3});
    writeFile("broken.jpg", "not a picture");
    writeFile("brokenalpha.jpg", "not a picture");
    const std::string opening = "JPEGLoader() - Can't open jpeg resource ";
    struct Case {
        const char* file;
        std::string failure;
    } cases[] = {
        {"missing.jpg", opening + "\"missing.jpg\". Failed to open the resource. File \"missing.jpg\": file not found."},
        {"colour.jpg", opening + "\"colouralpha.jpg\". Failed to open the resource. File \"colouralpha.jpg\": file "
                                 "not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        BlendableTexture texture;
        // Starts as a Failure so the assignment can sit inside ASSERT_NO_THROW.
        Result<Texture*> loaded = Failure{};
        ASSERT_NO_THROW(loaded = texture.load(c.file));
        ASSERT_FALSE(loaded);
        // For colour.jpg the picture itself opens; the failure names its derived companion
        // colouralpha.jpg.
        EXPECT_EQ(loaded.failure(), c.failure);
        EXPECT_EQ(texture.getTextureId(), 0u);
        try {
            texture.loadTexture(c.file);
            FAIL() << "loaded";
        } catch (const JPEGLoaderException& e) {
            EXPECT_EQ(e.getMessage(), "KelvoEngineException::::JPEGLoaderException::" + c.failure);
        }
        // loadAlphaTexture throws the decoder's exception as well: for missing.jpg the colour
        // picture fails, for colour.jpg the named alpha file is absent.
        EXPECT_THROW(texture.loadAlphaTexture(c.file, "absentalpha.jpg"), JPEGLoaderException);
    }
    BlendableTexture undecodable;
    // Only the file name is looked for in the text, not the decoder's wording.
    const Result<Texture*> loaded = undecodable.load("broken.jpg");
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.failure().find("broken.jpg"), std::string::npos) << loaded.failure();
}

TEST_F(TextureTest, EnvironmentTextureGeneratesSphereMapCoordinates)
{
    writeSolid("env.jpg", 8, 8, {9, 9, 9});
    EnvironmentTexture texture;
    // An environment texture is in additive mode before anything is loaded.
    EXPECT_EQ(texture.getEnvMode(), GL_ADD);
    texture.loadTexture("env.jpg");
    texture.enable();
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_ADD);
    // enable sets sphere-map generation for both S and T and turns generation on; disable turns it
    // off.
    for (GLenum coord : {GL_S, GL_T}) {
        GLint gen = 0;
        glGetTexGeniv(coord, GL_TEXTURE_GEN_MODE, &gen);
        EXPECT_EQ(gen, GL_SPHERE_MAP);
    }
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
    texture.disable();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
}

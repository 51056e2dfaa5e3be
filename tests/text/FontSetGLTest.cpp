/*
 * Tests how a FontSet reads XML font-set files into a map from one character to a glyph picture
 * name, and how createCharMesh turns an entry into a glyph mesh. The mesh gets a blendable texture
 * that the scene's texture manager shares between glyphs of the same picture. The fixture points
 * resource lookups at "show/" under the temporary working folder, drains GL errors before each
 * test and expects none after it. The tests also check the exact exception messages and log lines,
 * and that a failed load or glyph leaves the set and the texture manager as they were.
 */
#include "FontSet.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BlendableTexture.h"
#include "CharMesh.h"
#include "DOMTreeErrorReporter.h"
#include "Environment.h"
#include "GLEnvironment.h"
#include "JpegWriter.h"
#include "ResourceLoader.h"
#include "Surface.h"
#include "TestSupport.h"
#include "UnreadableFiles.h"
#include "Watchdog.h"


// Font sets read from files written here: the font-set file in the working folder, the glyph
// images in the show's folder (the resource folder), as a show lays them out.
namespace {
// This is the start of every XMLParserException message compared below, so the expected strings
// differ only in their tail.
const std::string PREFIX = "KelvoEngineException::::XMLParserException::";
const std::string HEAD = "<?xml version=\"1.0\"?>\n";

// Wraps the given character elements in a fontset root after the XML declaration. An empty
// argument gives a set with no characters.
std::string fontset(const std::string& characters)
{
    return HEAD + "<fontset>\n" + characters + "</fontset>\n";
}

class FontSetTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Glyph picture names are resolved under "show/", while font-set file names are not, so
        // each test can tell the two folders apart.
        ResourceLoader::setResourcePath("show/");
        // Clears errors left by earlier GL work, so the check in TearDown sees only what this test
        // raised.
        drainGLErrors();
        scene.setName("space");
    }
    void TearDown() override
    {
        // Resets the resource folder, so the next test does not resolve pictures under this test's
        // folder.
        ResourceLoader::setResourcePath("");
        glDisable(GL_TEXTURE_2D);
        // Any GL error raised while textures were made fails the test here.
        EXPECT_EQ(drainGLErrors(), static_cast<unsigned>(GL_NO_ERROR));
        TempDirTest::TearDown();
    }

    // A 16 × 16 glyph image of one colour and its alpha companion of one level, in the show's
    // folder.
    void writeGlyph(const std::string& file, unsigned char grey, unsigned char alpha)
    {
        writeJpeg(path("show/" + file), 16, 16, 3, solidPixels(16, 16, {grey, grey, grey}));
        // The alpha companion's name comes from BlendableTexture::alphaFileName, which turns
        // "glyphs/b.jpg" into "glyphs/balpha.jpg" as the tests below expect.
        writeJpeg(path("show/" + BlendableTexture::alphaFileName(file)), 16, 16, 1, solidPixels(16, 16, {alpha}));
    }

    // The message of the XMLParserException that loading content throws, or "" when it loads.
    std::string loadFailure(FontSet& set, const std::string& content)
    {
        writeFile("fonts/set.xml", content);
        try {
            set.load("fonts/set.xml");
        } catch (const XMLParserException& e) {
            // Only parser exceptions are turned into a message. Any other exception leaves the
            // helper and fails the test.
            return e.getMessage();
        }
        return "";
    }

    Environment scene;
};
}

// Six character elements are counted even though two share 'a'. The later one wins, so the map
// holds five keys. Only the first letter of charcode is used: "Hello" gives 'H' and "65" gives
// '6', not 'A'. Elements of other names, comments and text are skipped.
TEST_F(FontSetTest, CharactersMapTheirFirstLetterToTheLaterFileAndEveryEntryIsCounted)
{
    writeFile("fonts/set.xml", fontset("  <character charcode=\"a\" filename=\"glyphs/a1.jpg\"/>\n"
                                       "  <!-- a comment and an element of another name are skipped -->\n"
                                       "  <glyph charcode=\"g\" filename=\"glyphs/g.jpg\"/>\n"
                                       "  <character charcode=\"b\" filename=\"glyphs/b.jpg\"/>\n"
                                       "  text\n"
                                       "  <character charcode=\"a\" filename=\"glyphs/a2.jpg\"/>\n"
                                       "  <character charcode=\"Hello\" filename=\"glyphs/h.jpg\"/>\n"
                                       "  <character charcode=\"65\" filename=\"glyphs/six.jpg\"/>\n"
                                       "  <character charcode=\"&#233;\" filename=\"glyphs/e.jpg\"/>\n"));
    // The set is created and loaded through the scene's string actions, the route a show's script
    // takes, with the set addressed as "serif.load".
    scene.stringAction("createFontSet", "serif");
    FontSet* set = scene.getFontSets().find("serif");
    EXPECT_EQ(set->getName(), "serif");

    LogCapture log;
    scene.stringAction("serif.load", "fonts/set.xml");
    EXPECT_EQ(log.text(), "[info] fontset::load() - Loading Fontset from \"fonts/set.xml\"..\n"
                          "[info] fontset::load() - Loading completed. 6 Fonts loaded to a Fontset.\n");
    // One byte a character: é is 0xE9 whatever the process locale.
    const std::map<char, std::string> expected = {{'a', "glyphs/a2.jpg"},
                                                  {'b', "glyphs/b.jpg"},
                                                  {'H', "glyphs/h.jpg"},
                                                  {'6', "glyphs/six.jpg"},
                                                  {static_cast<char>(0xE9), "glyphs/e.jpg"}};
    // The character reference &#233; arrives as the single byte 0xE9.
    EXPECT_EQ(set->getGlyphs(), expected);

    // A second file adds to the first.
    writeFile("fonts/more.xml", fontset("<character charcode=\"z\" filename=\"glyphs/z.jpg\"/>\n"));
    set->load("fonts/more.xml");
    // Loading again adds to the map rather than replacing it: five keys plus 'z' make six.
    EXPECT_EQ(set->getGlyphs().size(), 6u);
    EXPECT_EQ(set->getGlyphFile('z'), "glyphs/z.jpg");
}

TEST_F(FontSetTest, FileIsNamedFromTheWorkingFolderAndGlyphsFromTheShowsFolder)
{
    // The same name in the show's folder holds no font set.
    writeFile("show/fonts/set.xml", "not a font set");
    writeFile("fonts/set.xml", fontset("<character charcode=\"a\" filename=\"glyphs/a.jpg\"/>\n"));
    writeGlyph("glyphs/a.jpg", 200, 255);

    FontSet set(&scene);
    set.load("fonts/set.xml");
    // The glyph's texture is made on first use here, not at load time.
    std::unique_ptr<CharMesh> glyph = set.createCharMesh('a');

    // A blendable texture under the file's name, on the glyph's surface of the same name.
    Texture* texture = scene.getTextureManager().find("glyphs/a.jpg");
    EXPECT_NE(dynamic_cast<BlendableTexture*>(texture), nullptr);
    EXPECT_EQ(texture->getWidth(), 16);
    // A non-zero id shows the picture was uploaded to GL.
    EXPECT_NE(texture->getTextureId(), 0u);
    ASSERT_NE(glyph->getSurface(), nullptr);
    EXPECT_EQ(glyph->getSurface()->getName(), "glyphs/a.jpg");
    EXPECT_EQ(glyph->getSurface()->getTextures(), std::vector<std::shared_ptr<Texture>>{scene.getTextureManager().share("glyphs/a.jpg")});
    EXPECT_EQ(glyph->getSurfaces().find("glyphs/a.jpg"), glyph->getSurface());

    // A later glyph of the same picture shares the texture: the picture is not read again (it is
    // gone from the folder) and the manager holds the one texture still.
    std::remove(path("show/glyphs/a.jpg").c_str());
    std::unique_ptr<CharMesh> again = set.createCharMesh('a');
    EXPECT_EQ(scene.getTextureManager().find("glyphs/a.jpg"), texture);
    EXPECT_EQ(again->getSurface()->getTextures(), std::vector<std::shared_ptr<Texture>>{scene.getTextureManager().share("glyphs/a.jpg")});
    EXPECT_EQ(glyph->getSurface()->getTextures(), std::vector<std::shared_ptr<Texture>>{scene.getTextureManager().share("glyphs/a.jpg")});
    // Both glyphs hold the manager's one texture, not copies of it.
    EXPECT_EQ(scene.getTextureManager().getTextures().size(), 1u);
}

TEST_F(FontSetTest, GlyphsWithoutTheirPicturesFailInTheTexture)
{
    writeFile("fonts/set.xml", fontset("<character charcode=\"a\" filename=\"glyphs/a.jpg\"/>\n"
                                       "<character charcode=\"b\" filename=\"glyphs/b.jpg\"/>\n"));
    writeGlyph("glyphs/a.jpg", 200, 255);
    // 'b' has its colour picture but no alpha companion.
    writeJpeg(path("show/glyphs/b.jpg"), 16, 16, 3, solidPixels(16, 16, {1, 2, 3}));
    FontSet set(&scene);
    set.load("fonts/set.xml");
    set.setName("serif");
    // The manager's size before the failures. Each failure must leave it unchanged.
    const size_t texturesBefore = scene.getTextureManager().getTextures().size();
    struct Case {
        const char* what;
        char c;
        const char* failure;  // a part of the message
    } cases[] = {
        {"alpha companion missing", 'b', "\"glyphs/balpha.jpg\""},
        {"character without a glyph", 'q',
         "KelvoEngineException::::FontSetException::createCharMesh() - The font set \"serif\" has no glyph for the "
         "character 'q' (113)."},
    };
    for (const Case& c : cases) {
        // Each case is tried twice, so a failure is not remembered as a made texture, and the
        // second try fails with the same message.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                set.createCharMesh(c.c);
                ADD_FAILURE() << c.what << ": made a glyph";
            } catch (const Exception& e) {
                EXPECT_NE(e.getMessage().find(c.failure), std::string::npos) << c.what << ": " << e.getMessage();
            }
            // A picture that failed is not kept as a texture that never loaded.
            EXPECT_EQ(scene.getTextureManager().getTextures().size(), texturesBefore) << c.what;
        }
    }
    EXPECT_FALSE(scene.getTextureManager().exists("glyphs/b.jpg"));
    // 'q' has no entry, so no texture is tried, not even one with an empty name.
    EXPECT_FALSE(scene.getTextureManager().exists(""));
    EXPECT_EQ(set.getGlyphs().size(), 2u);

    // Once its companion is there, the glyph loads under the same name.
    writeJpeg(path("show/glyphs/balpha.jpg"), 16, 16, 1, solidPixels(16, 16, {255}));
    // The earlier failures left no record behind, so once the companion exists the same name
    // loads.
    EXPECT_NE(set.createCharMesh('b'), nullptr);
    EXPECT_NE(scene.getTextureManager().find("glyphs/b.jpg")->getTextureId(), 0u);
}

TEST_F(FontSetTest, FilesThatAreNoFontSetsFailAndKeepTheGlyphs)
{
    FontSet set(&scene);
    // A glyph added beforehand. Every failing load below must leave the map holding it alone.
    set.addCharacter('x', "glyphs/x.jpg");
    const std::string parserFailure =
        PREFIX + "load() - Error occurred while parsing \"fonts/set.xml\". Errors should have been reported by the "
                 "parser.";
    struct Case {
        const char* what;
        std::string content;
        std::string message;
    } cases[] = {
        {"not well-formed", fontset("<character charcode=\"a\" filename=\"a.jpg\">\n"), parserFailure},
        {"not XML", "font set", parserFailure},
        {"another root", HEAD + "<fonts><character charcode=\"a\" filename=\"a.jpg\"/></fonts>\n",
         PREFIX + "load() - Error! The root element of \"fonts/set.xml\" is not \"fontset\"."},
        {"charcode missing", fontset("<character charcode=\"a\" filename=\"a.jpg\"/>\n<character filename=\"b.jpg\"/>\n"),
         PREFIX + "load() - Error! Attribute \"charcode\" of a character is missing in \"fonts/set.xml\"."},
        {"filename missing", fontset("<character charcode=\"a\" filename=\"a.jpg\"/>\n<character charcode=\"b\"/>\n"),
         PREFIX + "load() - Error! Attribute \"filename\" of a character is missing in \"fonts/set.xml\"."},
        {"charcode empty", fontset("<character charcode=\"a\" filename=\"a.jpg\"/>\n<character charcode=\"\" "
                                   "filename=\"b.jpg\"/>\n"),
         PREFIX + "load() - Error! Attribute \"charcode\" of a character is empty in \"fonts/set.xml\"."},
        {"external entity",
         HEAD + "<!DOCTYPE fontset [ <!ENTITY more SYSTEM \"more.xml\"> ]>\n<fontset>&more;</fontset>\n",
         parserFailure},
    };
    writeFile("fonts/more.xml", "<character charcode=\"m\" filename=\"m.jpg\"/>");
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(loadFailure(set, c.content), c.message) << c.what;
        EXPECT_EQ(set.getGlyphs(), (std::map<char, std::string>{{'x', "glyphs/x.jpg"}})) << c.what;
        if (c.message == parserFailure) {
            // Parse failures are also logged by the DOM tree error reporter before the exception
            // is thrown.
            EXPECT_TRUE(log.contains("[error] domtreeerrorreporter::fatalError() - Fatal Error at file ")) << c.what;
        }
    }

    // A file that cannot be read is named with the reason; a named pipe is never opened (it would
    // wait for a writer for ever).
    std::vector<UnreadableFile> unreadable = makeUnreadableFiles("fonts/");
    // A name written with a backslash, expected to be read as the same path with a slash.
    unreadable.push_back({"fonts\\missing.xml", "fonts/missing.xml", "File \"fonts/missing.xml\": file not found."});
    for (const UnreadableFile& u : unreadable) {
        // Fails the test if a load blocks for more than 5 seconds.
        Watchdog guard("loading a font set from " + u.path, 5.0);
        // Font sets are named from the working folder: the name is the path.
        const std::string name = u.name.find('\\') == std::string::npos ? u.path : u.name;
        // A relative name is found from the working folder, which the message names.
        EXPECT_EQ(exceptionMessage([&] { set.load(name); }),
                  PREFIX + "load() - An error occured during parsing. " + u.reason +
                      " It was looked up from the working folder \"" + temp->path() + "\".");
        EXPECT_EQ(set.getGlyphs(), (std::map<char, std::string>{{'x', "glyphs/x.jpg"}})) << u.path;
    }
    // An absolute name needs no folder.
    const std::string absolute = temp->path() + "/fonts/gone.xml";
    // For an absolute path the message names no working folder.
    EXPECT_EQ(exceptionMessage([&] { set.load(absolute); }),
              PREFIX + "load() - An error occured during parsing. File \"" + absolute + "\": file not found.");
}

TEST_F(FontSetTest, BackslashesInTheFileNameSeparateFolders)
{
    writeFile("fonts/set.xml", fontset("<character charcode=\"a\" filename=\"glyphs/a.jpg\"/>\n"));
    FontSet set(&scene);
    LogCapture log;
    // The backslash is read as a folder separator, so fonts/set.xml is found and no error is
    // logged.
    set.load("fonts\\set.xml");
    EXPECT_EQ(set.getGlyphs(), (std::map<char, std::string>{{'a', "glyphs/a.jpg"}}));
    EXPECT_EQ(log.errors(), 0) << log.text();
}

TEST_F(FontSetTest, TruncatedAndDamagedFilesFailCleanly)
{
    const std::string content = fontset("<character charcode=\"a\" filename=\"glyphs/a.jpg\"/>\n"
                                        "<character charcode=\"&amp;\" filename=\"glyphs/amp.jpg\"/>\n");
    // The length up to and including the last '>'. Every shorter prefix, from the empty file up to
    // the one lacking only that '>', must fail.
    const std::string::size_type complete = content.rfind('>') + 1;
    FontSet set(&scene);
    LogCapture log;
    for (std::string::size_type length = 0; length < complete; ++length)
        EXPECT_NE(loadFailure(set, content.substr(0, length)), "") << "prefix of " << length << " bytes loaded";
    // No failing prefix added a glyph, even those that already held complete character elements.
    EXPECT_TRUE(set.getGlyphs().empty());
    for (std::string::size_type at = 0; at < content.size(); at += 5) {
        std::string damaged = content;
        // Flips bits of every fifth byte, e.g. '<' (0x3C) ^ 0x5A becomes 'f' (0x66).
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5a);
        loadFailure(set, damaged);  // may load or fail; must not crash
    }
    // The undamaged file still loads after all those failures, and &amp; gives the key '&'.
    // Damaged files that did load may have added other keys, so only '&' is checked.
    EXPECT_EQ(loadFailure(set, content), "");
    EXPECT_EQ(set.getGlyphFile('&'), "glyphs/amp.jpg");
}

TEST_F(FontSetTest, SceneMakesFontSetsByNameOnce)
{
    // The set's name is reserved by this first call, so the second call with the same name throws.
    scene.stringAction("createFontSet", "serif");
    try {
        scene.stringAction("createFontSet", "serif");
        FAIL() << "the name is taken";
    } catch (const EnvironmentException& e) {
        // The scene's message wraps the factory's own message about the taken name.
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::EnvironmentException::createFontSet() - Failed to create "
                                  "font set. Exception message:KelvoEngineException::::Factory<FontSet>Exception::"
                                  "create() - Unable to create new component. Component \"serif\" already exists in "
                                  "this factory!.");
    }
    // The failed second creation left the first set as the only one.
    EXPECT_EQ(scene.getFontSets().size(), 1);
}

/*
 * Exercises TextureManager against a live GL context, with JPEG files written into a temporary
 * directory. Textures are created by name through the manager's plain, blendable and environment
 * creators and reached through a parent Scene's action tree by dotted paths. The tests then check
 * which GL texture objects exist. They show three things: textures of one file, kind and
 * mipmapping choice share one object, a replaced texture lives on while a shared_ptr from share()
 * holds it, and a failed load removes the texture. Each test builds its own manager, so only the
 * GL context and the static resource path carry over between tests.
 */
#include "TextureManager.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Action.inl"
#include "BlendableTexture.h"
#include "ComponentExceptions.h"
#include "EnvironmentTexture.h"
#include "GLEnvironment.h"
#include "JpegWriter.h"
#include "ResourceLoader.h"
#include "TestSupport.h"

namespace {
// Stands for the scene that owns the manager, so paths run through "textureManager" as in a show.
class Scene : public Action<Scene> {
public:
    // Registering the manager as the child "textureManager" is what routes paths beginning with
    // that word to it; the texture names are the next step of such paths.
    Scene() { addChildAction(&textures, "textureManager"); }
    TextureManager textures;
};

class TextureManagerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The resource path is static ResourceLoader state, so it is cleared here so that bare
        // names like "wood.jpg" are passed to loads without a prefix.
        ResourceLoader::setResourcePath("");
    }
};
}

TEST_F(TextureManagerTest, CreatorsReachedByDottedPath)
{
    Scene scene;
    // stringAction hands its string to the named action; each creator registers one texture under
    // that string.
    scene.stringAction("textureManager.createTexture", "plain");
    scene.stringAction("textureManager.createBlendableTexture", "glyph");
    scene.stringAction("textureManager.createEnvironmentTexture", "chrome");
    TextureManager& manager = scene.textures;
    // Three distinct names give three entries, and typeid of the dereferenced pointer checks the
    // dynamic type each creator made.
    EXPECT_EQ(manager.size(), 3);
    EXPECT_EQ(typeid(*manager.find("plain")), typeid(Texture));
    EXPECT_EQ(typeid(*manager.find("glyph")), typeid(BlendableTexture));
    EXPECT_EQ(typeid(*manager.find("chrome")), typeid(EnvironmentTexture));
    EXPECT_EQ(manager.find("glyph")->getName(), "glyph");
    // Nothing is loaded by creation: binding it binds texture object 0.
    EXPECT_EQ(manager.find("plain")->getTextureId(), 0u);

    // A path with no argument goes through action; the second step names the texture, the third
    // its action.
    scene.action("textureManager.plain.enableAdditiveMode");
    EXPECT_EQ(manager.find("plain")->getEnvMode(), GL_ADD);

    // A one-channel file with the "alpha" suffix is written beside the colour file, the same
    // pairing the sharing test uses for blendable textures.
    writeJpeg(path("wood.jpg"), 8, 8, 3, solidPixels(8, 8, {90, 60, 30}));
    writeJpeg(path("woodalpha.jpg"), 8, 8, 1, solidPixels(8, 8, {128}));
    scene.stringAction("textureManager.glyph.loadTexture", "wood.jpg");
    EXPECT_EQ(manager.find("glyph")->getWidth(), 8);
    EXPECT_NE(manager.find("glyph")->getTextureId(), 0u);
    // drainGLErrors collects the pending GL errors, so GL_NO_ERROR covers creation, the mode
    // change and the upload together.
    EXPECT_EQ(drainGLErrors(), static_cast<unsigned>(GL_NO_ERROR));
}

TEST_F(TextureManagerTest, SecondCreationReplacesTheReachableTexture)
{
    Scene scene;
    writeJpeg(path("red.jpg"), 8, 8, 3, solidPixels(8, 8, {255, 0, 0}));
    // createTexture returns a raw pointer the manager owns, and loadCreated uploads the file into
    // it, giving it a nonzero object id.
    Texture* first = scene.textures.createTexture("sky");
    scene.textures.loadCreated(first, "red.jpg");
    const unsigned int firstObject = first->getTextureId();
    // share hands out shared ownership of whatever texture is under "sky" now, independent of the
    // manager's own entry.
    std::shared_ptr<Texture> holder = scene.textures.share("sky");  // as a surface holds it
    // Creating under a taken name does not throw; the new texture takes over the name and the
    // entry count stays 1.
    Texture* second = scene.textures.createTexture("sky");
    ASSERT_NE(first, second);
    EXPECT_EQ(scene.textures.size(), 1);
    EXPECT_EQ(scene.textures.find("sky"), second);
    scene.action("textureManager.sky.enableBlendMode");
    EXPECT_EQ(second->getEnvMode(), GL_BLEND);
    EXPECT_EQ(first->getEnvMode(), GL_MODULATE) << "the replaced texture is unreachable, and its holder's still";
    // The replaced texture still exists because holder owns it, so its GL object is still live.
    EXPECT_TRUE(glIsTexture(firstObject));

    // It goes with its last holder, and its picture with it.
    holder.reset();
    // Releasing the last owner destroys the replaced texture, which deletes its GL object, while
    // the name keeps pointing at the second.
    EXPECT_FALSE(glIsTexture(firstObject));
    EXPECT_EQ(scene.textures.find("sky"), second);
}

namespace {
// The texture objects that exist among ids.
std::set<unsigned int> liveObjects(const std::vector<unsigned int>& ids)
{
    // A set, so that two textures sharing one object count once and two distinct objects count
    // twice.
    std::set<unsigned int> live;
    for (unsigned int id : ids)
        if (glIsTexture(id))
            live.insert(id);
    return live;
}
}

// Textures of one manager that show the same file, of the same kind and with the same mipmapping
// choice share one upload: one texture object. Any other difference makes two.
TEST_F(TextureManagerTest, TexturesOfOnePictureShareOneTextureObject)
{
    writeJpeg(path("a.jpg"), 16, 16, 3, solidPixels(16, 16, {255, 0, 0}));
    writeJpeg(path("aalpha.jpg"), 16, 16, 1, solidPixels(16, 16, {128}));
    // Identical pixels in another file, so the "another file" case shows sharing keys on the file
    // and not on its content.
    writeJpeg(path("b.jpg"), 16, 16, 3, solidPixels(16, 16, {255, 0, 0}));  // the same pixels, another file
    writeJpeg(path("balpha.jpg"), 16, 16, 1, solidPixels(16, 16, {128}));
    // Aged files count as settled and may be shared; a file written within the last seconds is
    // decoded for each texture, as the next test shows.
    for (const char* file : {"a.jpg", "aalpha.jpg", "b.jpg", "balpha.jpg"})
        ageFile(path(file));
    enum Kind { PLAIN, BLENDABLE, ENVIRONMENT };
    struct Side {
        Kind kind;
        bool mipmapping;
        const char* file;
    };
    struct Case {
        const char* what;
        Side first, second;
        bool shared;
    } cases[] = {
        {"one file, plain", {PLAIN, true, "a.jpg"}, {PLAIN, true, "a.jpg"}, true},
        {"one file, single level", {PLAIN, false, "a.jpg"}, {PLAIN, false, "a.jpg"}, true},
        {"one file, blendable", {BLENDABLE, true, "a.jpg"}, {BLENDABLE, true, "a.jpg"}, true},
        {"a reflection map shows the picture alone too", {PLAIN, true, "a.jpg"}, {ENVIRONMENT, true, "a.jpg"}, true},
        {"mipmapping differs", {PLAIN, true, "a.jpg"}, {PLAIN, false, "a.jpg"}, false},
        {"with its alpha", {PLAIN, true, "a.jpg"}, {BLENDABLE, true, "a.jpg"}, false},
        {"another file", {PLAIN, true, "a.jpg"}, {PLAIN, true, "b.jpg"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh manager per case, so an upload left from an earlier case cannot be shared.
        TextureManager manager;
        Texture* made[2];
        int n = 0;
        for (const Side& side : {c.first, c.second}) {
            // The mipmapping choice applies only to textures created after it, so it is set before
            // each creation.
            manager.setMipmapping(side.mipmapping);
            const std::string name = "t" + std::to_string(n);
            made[n] = side.kind == PLAIN       ? manager.createTexture(name)
                      : side.kind == BLENDABLE ? manager.createBlendableTexture(name)
                                               : manager.createEnvironmentTexture(name);
            manager.loadCreated(made[n], side.file);
            ++n;
        }
        // The first texture must have uploaded, or two zero ids would compare equal and pass as
        // shared.
        ASSERT_NE(made[0]->getTextureId(), 0u);
        EXPECT_EQ(made[0]->getTextureId() == made[1]->getTextureId(), c.shared);
        // Counting live objects checks that an unshared pair really holds two uploads, not one id
        // and a deleted one.
        EXPECT_EQ(liveObjects({made[0]->getTextureId(), made[1]->getTextureId()}).size(), c.shared ? 1u : 2u);
        // Sharing an object does not share the texture: the second keeps its own name, size and
        // mipmapping flag.
        EXPECT_EQ(made[1]->getWidth(), 16);
        EXPECT_EQ(made[1]->getName(), "t1");
        EXPECT_EQ(made[1]->isMipmapping(), c.second.mipmapping);
    }
}

// A picture written again under its name is a new picture, even within its clock's tick: a file
// written in the last seconds is decoded for each texture, and one written again after its
// textures loaded is no longer theirs.
TEST_F(TextureManagerTest, APictureWrittenAgainIsDecodedAgain)
{
    TextureManager manager;
    writeJpeg(path("fresh.jpg"), 8, 8, 3, solidPixels(8, 8, {255, 0, 0}));
    Texture* first = manager.createTexture("first");
    // fresh.jpg is not aged yet, so first decodes it on its own.
    manager.loadCreated(first, "fresh.jpg");
    writeJpeg(path("fresh.jpg"), 8, 8, 3, solidPixels(8, 8, {0, 0, 255}));
    ageFile(path("fresh.jpg"));
    Texture* second = manager.createTexture("second");
    // The rewritten, aged file is decoded anew for second, and third then shares second's upload.
    manager.loadCreated(second, "fresh.jpg");
    Texture* third = manager.createTexture("third");
    manager.loadCreated(third, "fresh.jpg");
    EXPECT_NE(second->getTextureId(), first->getTextureId());
    EXPECT_EQ(third->getTextureId(), second->getTextureId()) << "an aged file is shared";
    for (const auto& c : {std::make_pair(first, 255), std::make_pair(third, 0)}) {
        // enable binds the texture to GL_TEXTURE_2D, which glGetTexImage then reads at level 0.
        c.first->enable();
        unsigned char texels[8 * 8 * 4];
        // Alignment 1 packs each 8-texel RGBA row tightly into the 256-byte buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        // The tolerance of 3 allows for JPEG rounding: first must still show red 255, and third
        // the blue file's red of 0.
        EXPECT_NEAR(texels[0], c.second, 3) << c.first->getName();
    }
}

// Each texture keeps its own modes and loads: a reload or a mode change of one never shows in
// another that showed the same picture, and the shared picture goes with its last user.
TEST_F(TextureManagerTest, ALoadOrModeChangeOfOneSharingTextureLeavesTheOther)
{
    writeJpeg(path("red.jpg"), 16, 16, 3, solidPixels(16, 16, {255, 0, 0}));
    writeJpeg(path("blue.jpg"), 32, 16, 3, solidPixels(32, 16, {0, 0, 255}));
    // Both files are aged so that "one" and "two" start on one shared red object.
    ageFile(path("red.jpg"));
    ageFile(path("blue.jpg"));
    Scene scene;
    TextureManager& manager = scene.textures;
    manager.loadCreated(manager.createTexture("one"), "red.jpg");
    manager.loadCreated(manager.createTexture("two"), "red.jpg");
    // The shared_ptrs keep both textures alive after "two" is replaced later on.
    std::shared_ptr<Texture> one = manager.share("one");
    std::shared_ptr<Texture> two = manager.share("two");
    const unsigned int red = two->getTextureId();
    ASSERT_EQ(one->getTextureId(), red);

    scene.action("textureManager.one.enableAdditiveMode");
    scene.stringAction("textureManager.one.loadTexture", "blue.jpg");
    EXPECT_NE(one->getTextureId(), red);
    EXPECT_EQ(one->getWidth(), 32);
    EXPECT_EQ(two->getTextureId(), red);
    EXPECT_EQ(two->getWidth(), 16);
    EXPECT_EQ(two->getEnvMode(), GL_MODULATE);
    for (const auto& c : {std::make_pair(two, 255), std::make_pair(one, 0)}) {
        c.first->enable();
        // The buffer is sized from each texture's own dimensions, 16 × 16 or 32 × 16, at 4 RGBA
        // bytes per texel.
        std::vector<unsigned char> texel(static_cast<size_t>(c.first->getWidth()) * c.first->getHeight() * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
        EXPECT_NEAR(texel[0], c.second, 3) << c.first->getName();
        GLint mode = 0;
        // The texture environment is unit state, not texture-object state, so reading GL_ADD after
        // one's enable and GL_MODULATE after two's shows that enable sets each texture's own mode.
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, c.first == one ? GL_ADD : GL_MODULATE) << c.first->getName();
    }

    // The red picture goes once neither the manager nor anything else holds a texture showing it.
    manager.loadCreated(manager.createTexture("two"), "blue.jpg");
    // The manager's "two" now shows blue, but the local two still holds the red texture and so its
    // object.
    EXPECT_TRUE(glIsTexture(red)) << "still held";
    two.reset();
    EXPECT_FALSE(glIsTexture(red));
}

TEST_F(TextureManagerTest, MipmappingChoiceAppliesToLaterCreations)
{
    TextureManager manager;
    Texture* before = manager.createTexture("before");
    manager.setMipmapping(false);
    Texture* after = manager.createBlendableTexture("after");
    EXPECT_TRUE(before->isMipmapping());
    EXPECT_FALSE(after->isMipmapping());
}

TEST_F(TextureManagerTest, MissingNameIsTheFactorysNotFound)
{
    TextureManager manager;
    try {
        manager.find("nothing");
        FAIL();
    } catch (const ComponentNotFoundException& e) {
        EXPECT_NE(e.getMessage().find("Factory<Texture>"), std::string::npos);
        EXPECT_NE(e.getMessage().find("find() - Unable to find component \"nothing\"."), std::string::npos);
    }
}

TEST_F(TextureManagerTest, ATextureThatFailsToLoadLeavesTheManager)
{
    Scene scene;
    TextureManager& manager = scene.textures;
    writeJpeg(path("good.jpg"), 8, 8, 3, solidPixels(8, 8, {10, 20, 30}));
    manager.loadCreated(manager.createTexture("good"), "good.jpg");
    EXPECT_TRUE(manager.exists("good"));

    // The load returns the failure; the throwing form throws the texture's own exception for it.
    struct Case {
        const char* what;
        // A pointer to a member function taking the name by value, so each case picks one of the
        // three creators.
        Texture* (TextureManager::*create)(std::string);
        const char* thrown;
    } cases[] = {{"plain", &TextureManager::createTexture, "TextureException"},
                 {"blendable", &TextureManager::createBlendableTexture, "JPEGLoaderException"},
                 {"environment", &TextureManager::createEnvironmentTexture, "TextureException"}};
    for (const Case& c : cases) {
        // Result has no default here, so it starts as a Failure and is assigned inside
        // ASSERT_NO_THROW.
        Result<Texture*> loaded = Failure{};
        // load reports the missing file through its result instead of throwing, and the texture
        // leaves the manager.
        ASSERT_NO_THROW(loaded = manager.load((manager.*c.create)("broken"), "absent.jpg")) << c.what;
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_FALSE(manager.exists("broken")) << c.what;

        // The same name can be created again because the failed texture was removed.
        Texture* texture = (manager.*c.create)("broken");
        try {
            manager.loadCreated(texture, "absent.jpg");
            ADD_FAILURE() << c.what << " loaded";
        } catch (const Exception& e) {
            // rfind from position 0 tests for a prefix: the blendable load reports the JPEG
            // loader's exception, and the other two report TextureException.
            EXPECT_EQ(e.getMessage().rfind(std::string("KelvoEngineException::::") + c.thrown + "::", 0), 0u)
                << c.what << ": " << e.getMessage();
        }
        EXPECT_FALSE(manager.exists("broken")) << c.what;
        // The failed texture leaves the action tree as well, so a path through it finds no child
        // and throws.
        EXPECT_EQ(manager.getChildAction("broken"), nullptr) << c.what;
        EXPECT_THROW(scene.stringAction("textureManager.broken.loadTexture", "good.jpg"), Exception) << c.what;
    }
    // Only "good" remains after all the failed creations.
    EXPECT_EQ(manager.size(), 1);
    EXPECT_TRUE(manager.exists("good"));
}

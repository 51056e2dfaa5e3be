/*
 * Turns a decoded JPEG picture into an OpenGL texture object, and lets textures of the same
 * unchanged file share one object. A load runs load or loadDecoded, then loadOne. loadOne first
 * tries shareUpload against the upload library; otherwise it decodes, builds through loadPicture
 * and then buildMipmapTexture or buildTexture, and enters the new upload with enterUpload. Every
 * build calls bindTextureObject, which either reuses the current TextureUpload or makes a new one.
 * textureId, width and height mirror the upload in use, and objectChangeCount, shared by all
 * textures, counts each switch of a texture to another object.
 */
#include "Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "GLErrors.h"
#include "JPEGBatch.h"
#include "JPEGLoader.h"
#include "Log.h"
#include "MipmapChain.h"
#include "StringUtil.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

TextureException::TextureException(const std::string& message)
{
    addSource("TextureException");
    appendMessage(message);
}

// Wrapping defaults to repeat on both axes, the environment mode to modulate, and mipmapping to
// on. Each registered action is reachable by its string name.
Texture::Texture()
    : repeatS(true), repeatT(true), textureId(0), envMode(GL_MODULATE), width(0), height(0), mipmapping(true)
{
    setClassName("Action<Texture>");
    addStringAction("loadTexture", &Texture::loadTexture);
    addAction("enableAdditiveMode", &Texture::enableAdditiveMode);
    addAction("enableBlendMode", &Texture::enableBlendMode);
    addAction("enableModulateMode", &Texture::enableModulateMode);
    addAction("disableMipmapping", &Texture::disableMipmapping);
}

Texture::~Texture() = default;

namespace {
// Changes of a texture from one texture object to another, for the display lists that bound one.
unsigned int objectChangeCount = 0;

// Within a catch: the exception a load throws for what was caught.
[[noreturn]] void throwFailedLoad(const std::string& file)
{
    const std::string failed = "loadTexture() - Failed to load " + quoted(file) + ". ";
    try {
        // Rethrows whatever is being handled, so this is only valid inside a catch handler.
        // Exceptions of the program's own type keep their what() text, and anything else becomes a
        // generic message.
        throw;
    } catch (const Exception& e) {
        throw TextureException(failed + "Exception: " + e.what());
    } catch (...) {
        throw TextureException(failed + "Unknown exception!");
    }
}
}

// Callers can compare two readings to learn whether any texture moved to another object in
// between.
unsigned int Texture::objectChanges()
{
    return objectChangeCount;
}

void Texture::setUploadLibrary(std::shared_ptr<TextureUpload::Library> uploads)
{
    uploadLibrary = std::move(uploads);
}

std::shared_ptr<const TextureUpload> Texture::findUpload(const std::shared_ptr<TextureUpload::Library>& uploads,
                                                         const std::string& file, bool mipmapping)
{
    // With no library, or with a file that cannot be identified, nothing is shared. The key is
    // built without an alpha file, so it matches only uploads entered the same way.
    if (!uploads)
        return nullptr;
    const std::optional<TextureUpload::Key> key = TextureUpload::Key::of(file, nullptr, mipmapping);
    return key ? uploads->find(*key) : nullptr;
}

// Throwing form used by the string action. A Result failure becomes a TextureException, and
// exceptions from load pass through unchanged.
void Texture::loadTexture(std::string file)
{
    const Result<Texture*> loaded = load(file);
    if (!loaded)
        throwLoadFailure(loaded.failure());
}

// Lets code outside the texture, such as TextureManager::loadCreated, throw a failure that load
// returned as a Result.
void Texture::throwLoadFailure(const std::string& message) const
{
    throw TextureException(message);
}

Result<Texture*> Texture::load(const std::string& file)
{
    return loadOne(file, nullptr);
}

Result<Texture*> Texture::loadDecoded(const std::string& file, JPEGBatch& pictures)
{
    return loadOne(file, &pictures);
}

Result<Texture*> Texture::loadOne(const std::string& file, JPEGBatch* pictures)
{
    // The file name becomes the texture's name only if it has none yet.
    if (name.empty())
        name = file;
    // Without a library the key stays empty, which turns off both sharing and entering further
    // down.
    const std::optional<TextureUpload::Key> key =
        uploadLibrary ? TextureUpload::Key::of(file, nullptr, mipmapping) : std::nullopt;
    // A picture shown already is not decoded again; one a batch holds is taken all the same.
    if (!pictures && shareUpload(key, true))
        return this;
    // What lines holds is stored with the new upload by enterUpload, and shareUpload replays it
    // for a later texture that shares the upload without decoding.
    LoadLines lines;
    // Any exception from decoding, whether from the batch or the loader, is rethrown as a
    // TextureException naming the file. A decode that merely fails comes back inside
    // decoded.picture instead.
    DecodedPicture decoded = [&file, pictures]() -> DecodedPicture {
        try {
            if (pictures)
                return pictures->takeNext();
            return {JPEGLoader::load(file, false), std::nullopt};
        } catch (...) {
            throwFailedLoad(file);
        }
    }();
    // Decoded in a batch before a texture of the same picture uploaded it: its lines are logged,
    // and the upload is shared all the same.
    if (pictures && decoded.picture && shareUpload(key, false))
        return this;
    Result<Texture*> loaded = loadPicture(file, std::move(decoded));
    // Only a successful build is entered, so a failed load never becomes findable.
    if (loaded)
        enterUpload(key, lines.get());
    return loaded;
}

// A decode failure is returned as a Failure, not thrown. Errors from the OpenGL build are thrown
// as TextureException through throwFailedLoad.
Result<Texture*> Texture::loadPicture(const std::string& file, DecodedPicture decoded)
{
    if (name.empty())
        name = file;
    const std::string failed = "loadTexture() - Failed to load " + quoted(file) + ". ";
    try {
        Result<JPEGLoader>& loader = decoded.picture;
        if (!loader)
            return Failure{failed + "Exception: " + formatExceptionMessage("JPEGLoaderException", loader.failure())};
        // A chain the batch decoded ahead of time is handed on. buildMipmapTexture still checks
        // that it matches the picture.
        if (mipmapping)
            buildMipmapTexture(GL_RGBA, loader->getWidth(), loader->getHeight(), loader->getPixels(), GL_RGBA8,
                               decoded.chain ? &*decoded.chain : nullptr);
        else
            buildTexture(GL_RGBA, loader->getWidth(), loader->getHeight(), loader->getPixels(), GL_RGBA8);
    } catch (...) {
        throwFailedLoad(file);
    }
    return this;
}

bool Texture::shareUpload(const std::optional<TextureUpload::Key>& key, bool logLines)
{
    // A missing key or library means there is nothing to share, and the caller must decode.
    if (!key || !uploadLibrary)
        return false;
    std::shared_ptr<TextureUpload> found = uploadLibrary->find(*key);
    if (!found)
        return false;
    // replay runs on a local copy, not on the lines stored with the upload.
    if (logLines) {
        DeferredLogLines lines = found->lines;
        lines.replay();
    }
    use(std::move(found));
    return true;
}

void Texture::enterUpload(const std::optional<TextureUpload::Key>& key, const DeferredLogLines& lines)
{
    // Does nothing when sharing is off or no build has made an upload.
    if (!key || !uploadLibrary || !upload)
        return;
    upload->lines = lines;
    TextureUpload::Library::enter(uploadLibrary, *key, upload);
}

void Texture::use(std::shared_ptr<TextureUpload> next)
{
    // Adopting the upload already held changes nothing, including the counter.
    if (next == upload)
        return;
    // The counter counts a change only away from a real object (id not 0) to a different id. The
    // first load never counts.
    if (textureId != 0 && next->getId() != textureId)
        ++objectChangeCount;
    upload = std::move(next);
    textureId = upload->getId();
    width = upload->width;
    height = upload->height;
}

unsigned int Texture::bindTextureObject()
{
    // A reload keeps the texture object when no other texture shows it, so display lists and
    // surfaces that bound it show the new image and no second object is left behind. One that
    // others show stays theirs: this texture gets a new one.
    if (!upload || upload.use_count() > 1 || !glIsTexture(upload->getId())) {
        std::shared_ptr<TextureUpload> made = std::make_shared<TextureUpload>();
        if (textureId != 0 && made->getId() != textureId)
            ++objectChangeCount;
        upload = std::move(made);
        textureId = upload->getId();
    } else {
        upload->leaveLibrary();  // its picture changes
    }
    // The object stays bound, so the glTexParameter and glTexImage2D calls that follow in the
    // build methods apply to it.
    glBindTexture(GL_TEXTURE_2D, textureId);
    return textureId;
}

void Texture::buildMipmapTexture(int format, int width, int height, const unsigned char* data, int internalFormat,
                                 const MipmapChain* chain)
{
    // Must come first: it selects the object every following parameter and upload applies to.
    bindTextureObject();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    const GLfloat border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // Packed rows: no row of an odd width may be padded to four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // Levels are uploaded from a chain of their own only for RGB or RGBA pictures whose size
    // MipmapChain::covers and that fit GL_MAX_TEXTURE_SIZE. Anything else goes to GLU.
    if ((format == GL_RGB || format == GL_RGBA) && MipmapChain::covers(width, height) && width <= largest &&
        height <= largest) {
        const int components = format == GL_RGB ? 3 : 4;
        // A precomputed chain is used only if its width, height and component count match this
        // picture. Otherwise uploadMipmapChain makes one.
        const bool fits = chain && chain->getWidth() == width && chain->getHeight() == height &&
                          chain->getComponents() == components;
        uploadMipmapChain(format, data, width, height, components, fits ? chain : nullptr, internalFormat);
    } else {
        // GLU scales other sizes to a power of two that fits first.
        GLint result = gluBuild2DMipmaps(GL_TEXTURE_2D, internalFormat, width, height, format, GL_UNSIGNED_BYTE, data);
        // GLU returns 0 on success; any other value is an error code for gluErrorString.
        if (result != 0)
            throw TextureException(std::string("buildMipmapTexture() - Failed to build mipmaps. OpenGL error: ") +
                                   reinterpret_cast<const char*>(gluErrorString(result)));
    }
    // The recorded size is the picture's own, even where GLU scaled it internally, and the shared
    // upload records the same size.
    this->width = upload->width = width;
    this->height = upload->height = height;
}

void Texture::uploadMipmapChain(int format, const unsigned char* data, int width, int height, int components,
                                const MipmapChain* chain, int internalFormat)
{
    // Halving a large picture takes about as long as OpenGL takes to store it: the two overlap.
    std::future<MipmapChain> made;
    // Only pictures of at least CHAIN_THREAD_PIXELS pixels get a thread. The lambda copies the
    // data pointer, so the pixels must outlive made.get(), which runs before this function
    // returns.
    if (!chain && static_cast<long>(width) * height >= CHAIN_THREAD_PIXELS) {
        try {
            made = std::async(std::launch::async,
                              [=] {
                                  return MipmapChain(data, width, height, components,
                                                     PixelBuffer::Source::pagesWhenLarge);
                              });
        } catch (const std::system_error&) {
            // No thread to spare: the chain is made below, after the upload.
        }
    }
    // Level 0 is stored while the thread halves the picture.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, data);
    if (chain)
        uploadLevels(format, *chain, internalFormat);
    else
        uploadLevels(format, made.valid() ? made.get() : MipmapChain(data, width, height, components), internalFormat);
}

// Each level halves the previous size, stopping at 1. A 640x480 chain gives 320x240 at level 1,
// 5x3 at level 7 and 1x1 at level 9. The chain's level data must have exactly these sizes.
void Texture::uploadLevels(int format, const MipmapChain& chain, int internalFormat)
{
    int w = chain.getWidth();
    int h = chain.getHeight();
    for (int level = 1; level <= chain.getLevelCount(); ++level) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        glTexImage2D(GL_TEXTURE_2D, level, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, chain.getLevel(level));
    }
}

void Texture::buildTexture(int format, int width, int height, const unsigned char* data, int internalFormat)
{
    // Any format other than GL_RGB is taken as four bytes a pixel.
    const int bytesPerPixel = format == GL_RGB ? 3 : 4;
    // Both sides are rounded to the nearest power of two. 300x200 becomes 256x256: 300 stops at
    // 256 because it is at most 384, and 200 passes 128 because it is above 192.
    const int w = nearestPowerOfTwo(width);
    const int h = nearestPowerOfTwo(height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    std::vector<unsigned char> scaled;
    const unsigned char* pixels = data;
    if (w != width || h != height) {
        // The level is checked first so that the message is not built when debug output is off.
        if (Log::getInstance()->getLevel() >= LogLevel::debug)
            KELVO_LOG(LogLevel::debug) << "buildTexture() - Scaling needed for this texture. "
                         << " width=" << width << ", height=" << height << " will be scaled to: "
                         << "width=" << w << ", height=" << h << logEnd;
        try {
            // A large rescale can fail to allocate. That failure is reported as a
            // TextureException, not as std::bad_alloc.
            scaled.resize(static_cast<size_t>(w) * h * bytesPerPixel);
        } catch (const std::bad_alloc&) {
            throw TextureException("buildTexture() - Failed to scale texture image. Out of memory.");
        }
        GLint result =
            gluScaleImage(format, width, height, GL_UNSIGNED_BYTE, data, w, h, GL_UNSIGNED_BYTE, scaled.data());
        if (result != 0)
            throw TextureException(std::string("buildTexture() - Failed to scale texture. OpenGL error: ") +
                                   reinterpret_cast<const char*>(gluErrorString(result)));
        pixels = scaled.data();
    }

    // An error left pending by someone else is not this upload's failure.
    clearPendingGLErrors();
    bindTextureObject();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // Because errors were cleared before binding, any error read here comes from this bind, these
    // parameters or the upload.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        throw TextureException(std::string("buildTexture() - Failed to attach the texture. OpenGL error: ") +
                               reinterpret_cast<const char*>(gluErrorString(error)));
    // Unlike the mipmapped path, the recorded size is the scaled one.
    this->width = upload->width = w;
    this->height = upload->height = h;
}

// Wrap parameters belong to the bound texture object, and the environment mode is state of the
// texture unit. Both are set again at every enable, so textures sharing one object each get their
// own settings.
void Texture::enable()
{
    glBindTexture(GL_TEXTURE_2D, textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeatS ? GL_REPEAT : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeatT ? GL_REPEAT : GL_CLAMP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
}

void Texture::disable()
{
}

void Texture::enableAdditiveMode()
{
    envMode = GL_ADD;
}

void Texture::enableBlendMode()
{
    envMode = GL_BLEND;
}

void Texture::enableModulateMode()
{
    envMode = GL_MODULATE;
}

// Affects only later loads. Mipmapping is part of the upload key, so these loads no longer share
// with mipmapped uploads of the same file.
void Texture::disableMipmapping()
{
    mipmapping = false;
}

std::string Texture::getName() const
{
    return name;
}

void Texture::setName(const std::string& name)
{
    this->name = name;
}

int Texture::getWidth() const
{
    return width;
}

int Texture::getHeight() const
{
    return height;
}

unsigned int Texture::getTextureId() const
{
    return textureId;
}

int Texture::getEnvMode() const
{
    return envMode;
}

bool Texture::isMipmapping() const
{
    return mipmapping;
}

// Values from 0 to 2 give 2 and values 3 and 4 give 4. Above that, r doubles until value is at
// most one and a half times r: 90 stops at 64 (90 is at most 96), and 100 goes on to 128. After
// eight doublings the result stays at 1024, and a negative value gives 0.
int Texture::nearestPowerOfTwo(int value)
{
    if (value < 0)
        return 0;
    if (value <= 2)
        return 2;
    if (value <= 4)
        return 4;
    int r = 4;
    for (int i = 0; i < 8; ++i) {
        if (value <= r + r / 2)
            break;
        r *= 2;
    }
    return r;
}

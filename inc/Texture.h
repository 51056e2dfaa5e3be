#ifndef KELVO_TEXTURE_H
#define KELVO_TEXTURE_H

#include <memory>
#include <string>

#include "Action.inl"
#include "Exception.h"
#include "Result.h"
#include "TextureUpload.h"

class JPEGBatch;
class MipmapChain;
struct DecodedPicture;

class TextureException : public Exception {
public:
    explicit TextureException(const std::string& message);
};

// One OpenGL 2D texture loaded from a JPEG resource, with the environment mode, wrap flags and
// mipmapping choice it is drawn with. Created by a scene's TextureManager and held jointly by it
// and by whatever draws it (surfaces, sprite frames); the timeline reaches it as a child of that
// manager. The picture itself is an upload (TextureUpload) that textures of the manager showing
// the same file, of the same kind and with the same mipmapping choice share; each texture keeps
// its own name, modes and mipmapping choice, and a load of one never changes another.
class Texture : public Action<Texture> {
public:
    Texture();
    // Lets go of the upload: its OpenGL texture object goes with its last user.
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Decodes file (a resource name) and uploads it, or takes the upload of its manager's texture
    // that shows file already; this texture. A reload of a texture that shares no upload uploads
    // into the texture object it has, so whatever bound it shows the new image. A picture that
    // cannot be opened or decoded fails (throwLoadFailure tells what the throwing forms make of
    // the message); a failure to upload throws TextureException.
    virtual Result<Texture*> load(const std::string& file);
    // The same for the picture of file decoded already: the next one of pictures. Loads one picture
    // as this class does; a kind of texture made of several pictures has its own load.
    Result<Texture*> loadDecoded(const std::string& file, JPEGBatch& pictures);
    // load, throwing what throwLoadFailure throws for a failure.
    void loadTexture(std::string file);
    // Throws the exception of a load that failed with message: TextureException here.
    [[noreturn]] virtual void throwLoadFailure(const std::string& message) const;
    // The upload that a texture of one picture (not a blendable one) loading file with this
    // mipmapping choice among uploads would take instead of decoding file, held so that it stays
    // while the caller loads; null when there is none. uploads may be null (no manager). An upload
    // that anyone but its texture holds is never loaded into: a texture that reloads while a
    // caller holds its upload gets a new texture object in place of the one it had, and every
    // recorded drawing that bound that one records itself again (objectChanges). So a caller
    // holds it for the loads that take it, and no longer.
    static std::shared_ptr<const TextureUpload> findUpload(const std::shared_ptr<TextureUpload::Library>& uploads,
                                                           const std::string& file, bool mipmapping);
    // The manager's uploads, which this texture shares with the others of the manager; set once,
    // before the first load (a texture without them uploads alone).
    void setUploadLibrary(std::shared_ptr<TextureUpload::Library> uploads);
    // Counts the times a texture that had a texture object changed to another: a recorded drawing
    // (a display list) that bound the old one records itself again when the count changed.
    static unsigned int objectChanges();
    // Binds the texture and applies its wrap and environment modes; enabling GL_TEXTURE_2D is the
    // caller's business.
    virtual void enable();
    virtual void disable();

    // The two upload paths: a mipmap chain at the source size, or one level scaled to the nearest
    // power of two. format is GL_RGB or GL_RGBA; data holds packed rows, top first. The chain of a
    // picture whose sides are powers of two is a MipmapChain, averaged as GLU averages: chain when
    // it is the one of data (made where the picture was decoded), else one made here, on a
    // thread of its own while data goes to OpenGL when the picture has CHAIN_THREAD_PIXELS or more.
    // GLU builds the chain of any other size.
    void buildMipmapTexture(int format, int width, int height, const unsigned char* data, int internalFormat,
                            const MipmapChain* chain = nullptr);
    void buildTexture(int format, int width, int height, const unsigned char* data, int internalFormat);

    void enableAdditiveMode();
    void enableBlendMode();
    void enableModulateMode();
    void disableMipmapping();  // affects later loads only

    std::string getName() const;
    void setName(const std::string& name);
    int getWidth() const;   // pixels of the image as uploaded (see buildTexture)
    int getHeight() const;
    unsigned int getTextureId() const;
    int getEnvMode() const;
    bool isMipmapping() const;

    // Below this many pixels a thread to make a chain beside the upload costs more than it saves.
    static constexpr long CHAIN_THREAD_PIXELS = 512L * 512L;

    // The power of two r for which value <= 1.5 r first holds, from 2 up to 1024; 0 below 0.
    static int nearestPowerOfTwo(int value);

    // Wrap flags, written directly by their users: GL_REPEAT when true, GL_CLAMP when false.
    bool repeatS;
    bool repeatT;

protected:
    // What a load logs, kept back while it lives and logged when it goes, so that the upload the
    // load makes keeps a copy of it (TextureUpload::lines).
    class LoadLines {
    public:
        LoadLines() { deferral.emplace(lines); }
        ~LoadLines()
        {
            deferral.reset();
            lines.replay();
        }
        LoadLines(const LoadLines&) = delete;
        LoadLines& operator=(const LoadLines&) = delete;
        const DeferredLogLines& get() const { return lines; }

    private:
        DeferredLogLines lines;
        std::optional<LogDeferral> deferral;
    };

    // load with decoded, the picture of file as JPEGLoader::load returns it (or a batch does).
    Result<Texture*> loadPicture(const std::string& file, DecodedPicture decoded);
    // Takes the upload entered under key when there is one, logging what making it logged when
    // logLines; whether it did.
    bool shareUpload(const std::optional<TextureUpload::Key>& key, bool logLines);
    // After a successful upload: enters this texture's upload under key, with lines.
    void enterUpload(const std::optional<TextureUpload::Key>& key, const DeferredLogLines& lines);
    // The texture object this texture uploads into, bound: its own upload when no other texture
    // shares it, else a new one.
    unsigned int bindTextureObject();
    // Level 0 (data, width × height) uploaded, then the levels below it down to 1 × 1: chain's
    // when given, else made here.
    void uploadMipmapChain(int format, const unsigned char* data, int width, int height, int components,
                           const MipmapChain* chain, int internalFormat);
    void uploadLevels(int format, const MipmapChain& chain, int internalFormat);

    unsigned int textureId;  // OpenGL texture name, the upload's; 0 until the first upload
    int envMode;             // GL_MODULATE, GL_ADD or GL_BLEND
    int width;
    int height;
    bool mipmapping;
    std::string name;
    std::shared_ptr<TextureUpload> upload;              // shared with textures of the same picture
    std::shared_ptr<TextureUpload::Library> uploadLibrary;  // the manager's; null when alone

private:
    // load, or loadDecoded when pictures is given.
    Result<Texture*> loadOne(const std::string& file, JPEGBatch* pictures);
    // Takes upload as this texture's picture.
    void use(std::shared_ptr<TextureUpload> upload);
};

#endif

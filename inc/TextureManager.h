#ifndef KELVO_TEXTUREMANAGER_H
#define KELVO_TEXTUREMANAGER_H

#include <memory>
#include <string>

#include "Action.inl"
#include "Factory.h"
#include "Texture.h"

class JPEGBatch;

// A scene's textures by name. Each texture it creates is also its child action object under the
// same name. Holds its textures jointly with whatever draws them (surfaces, sprite frames, glyphs,
// the sky sphere): one that fails to load leaves the manager at once; one replaced by a later
// creation of its name leaves it too, and goes when its last holder does. The textures it creates
// share their uploads: one decoded picture, one texture object, for all that show the same file.
class TextureManager : public Factory<Texture, std::shared_ptr<Texture>>, public Action<TextureManager> {
public:
    TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // The registry's lookup, not the action table's.
    using Factory<Texture, std::shared_ptr<Texture>>::find;
    // The texture of name, for a holder that draws it; throws as find does.
    std::shared_ptr<Texture> share(const std::string& name) const;
    // The uploads its textures share (Texture::findUpload).
    const std::shared_ptr<TextureUpload::Library>& getUploads() const { return uploads; }

    // Create (never load) a texture of each kind under name; return it.
    Texture* createTexture(std::string name);
    Texture* createBlendableTexture(std::string name);
    Texture* createEnvironmentTexture(std::string name);

    // Loads file into texture, which this manager has just created (Texture::load): when the load
    // fails, the texture leaves the manager and its child objects and is deleted before the
    // failure passes on, so that a later user of the name creates and loads it anew instead of
    // finding a texture that never loaded.
    Result<Texture*> load(Texture* texture, const std::string& file);
    // The same for the picture of file decoded already, the next one of pictures
    // (Texture::loadDecoded).
    Result<Texture*> load(Texture* texture, const std::string& file, JPEGBatch& pictures);
    // The first, throwing what the texture's throwing forms throw (Texture::throwLoadFailure).
    void loadCreated(Texture* texture, const std::string& file);

    // The mipmapping choice of textures created from now on.
    void setMipmapping(bool on);
    bool isMipmapping() const { return mipmapping; }

    // Every texture by name, in name order, for owners that change them all.
    const ComponentMap& getTextures() const { return components; }

private:
    // The outcome of loading file into texture, from pictures when given, else decoding it; the
    // texture dropped when it is a failure or throws.
    Result<Texture*> keepIfLoaded(Texture* texture, const std::string& file, JPEGBatch* pictures);
    // Takes a texture that failed to load out of the manager, when it is still the one registered
    // under its name, and deletes it.
    void drop(Texture* texture);
    Texture* adopt(std::unique_ptr<Texture> texture, const std::string& name);

    bool mipmapping;
    std::shared_ptr<TextureUpload::Library> uploads;  // held by each upload entered too
};

#endif

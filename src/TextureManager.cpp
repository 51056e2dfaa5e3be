/*
 * Creates named textures of three kinds and gives each the manager's shared upload library and its
 * mipmapping choice. Each texture is registered both as a factory component and as a child action
 * under its name. Loads go through keepIfLoaded, which removes a texture from both registries when
 * its load fails or throws. setMipmapping affects only textures created afterwards.
 */
#include "TextureManager.h"

#include <memory>

#include "BlendableTexture.h"
#include "EnvironmentTexture.h"

TextureManager::TextureManager()
    : Factory<Texture, std::shared_ptr<Texture>>("Factory<Texture>"), mipmapping(true),
      uploads(std::make_shared<TextureUpload::Library>())
{
    setClassName("Action<TextureManager>");
    addStringAction("createTexture", &TextureManager::createTexture);
    addStringAction("createBlendableTexture", &TextureManager::createBlendableTexture);
    addStringAction("createEnvironmentTexture", &TextureManager::createEnvironmentTexture);
}

Texture* TextureManager::adopt(std::unique_ptr<Texture> texture, const std::string& name)
{
    // Name, library and mipmapping are set before registering, so the first load can already
    // share.
    texture->setName(name);
    texture->setUploadLibrary(uploads);
    if (!mipmapping)
        texture->disableMipmapping();
    addChildAction(texture.get(), name);
    // The shared pointer moves into the factory, which owns the texture from here on; the returned
    // raw pointer stays valid while it is stored.
    return store(name, std::shared_ptr<Texture>(std::move(texture)));
}

std::shared_ptr<Texture> TextureManager::share(const std::string& name) const
{
    const ComponentMap::const_iterator it = components.find(name);
    if (it == components.end())
        find(name);  // throws, naming the factory
    // find throws for a missing name, so the iterator is never dereferenced at end.
    return it->second;
}

Texture* TextureManager::createTexture(std::string name)
{
    return adopt(std::make_unique<Texture>(), name);
}

Texture* TextureManager::createBlendableTexture(std::string name)
{
    return adopt(std::make_unique<BlendableTexture>(), name);
}

Texture* TextureManager::createEnvironmentTexture(std::string name)
{
    return adopt(std::make_unique<EnvironmentTexture>(), name);
}

void TextureManager::loadCreated(Texture* texture, const std::string& file)
{
    // Held here as well, so that a texture dropped for its failure can still throw it.
    const ComponentMap::const_iterator it = components.find(texture->getName());
    // Taken only when the name still maps to this very texture, so held keeps it alive through
    // drop until throwLoadFailure has run.
    const std::shared_ptr<Texture> held = it != components.end() && it->second.get() == texture ? it->second : nullptr;
    const Result<Texture*> loaded = load(texture, file);
    if (!loaded)
        texture->throwLoadFailure(loaded.failure());
}

Result<Texture*> TextureManager::load(Texture* texture, const std::string& file)
{
    return keepIfLoaded(texture, file, nullptr);
}

Result<Texture*> TextureManager::load(Texture* texture, const std::string& file, JPEGBatch& pictures)
{
    return keepIfLoaded(texture, file, &pictures);
}

Result<Texture*> TextureManager::keepIfLoaded(Texture* texture, const std::string& file, JPEGBatch* pictures)
{
    try {
        // A batch load takes the next picture from the batch, which must follow the order of these
        // calls.
        Result<Texture*> loaded = pictures ? texture->loadDecoded(file, *pictures) : texture->load(file);
        if (!loaded)
            drop(texture);
        return loaded;
    } catch (...) {
        // The texture is removed before the exception continues to the caller.
        drop(texture);
        throw;
    }
}

void TextureManager::drop(Texture* texture)
{
    // Only a texture still registered as made here is dropped; whoever holds it besides keeps it.
    const std::string name = texture->getName();
    const ComponentMap::const_iterator it = components.find(name);
    // Comparing pointers keeps a newer texture stored under the same name from being removed.
    if (it != components.end() && it->second.get() == texture) {
        // The child action is removed only if it is this texture.
        if (getChildAction(name) == texture)
            removeChildAction(name);
        erase(name);
    }
}

void TextureManager::setMipmapping(bool on)
{
    mipmapping = on;
}

#include "BlendableTexture.h"

#include <GL/gl.h>

#include <cstdint>

#include "JPEGBatch.h"
#include "JPEGLoader.h"

BlendableTextureException::BlendableTextureException(const std::string& message) : TextureException(message)
{
    addSource("BlendableTextureException");
    appendMessage(message);
}

BlendableTexture::BlendableTexture() = default;

BlendableTexture::~BlendableTexture() = default;

std::string BlendableTexture::alphaFileName(const std::string& file)
{
    // Only a '.' of the base name starts an extension; one in a folder name does not.
    const std::string::size_type slash = file.find_last_of("/\\");
    const std::string::size_type dot = file.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return file + "alpha.jpg";
    return file.substr(0, dot) + "alpha" + file.substr(dot);
}

Result<Texture*> BlendableTexture::load(const std::string& file)
{
    return loadWithAlpha(file, alphaFileName(file));
}

void BlendableTexture::throwLoadFailure(const std::string& message) const
{
    throw JPEGLoaderException(message);
}

void BlendableTexture::loadAlphaTexture(std::string colourFile, std::string alphaFile)
{
    const Result<Texture*> loaded = loadWithAlpha(colourFile, alphaFile);
    if (!loaded)
        throwLoadFailure(loaded.failure());
}

Result<Texture*> BlendableTexture::loadWithAlpha(const std::string& colourFile, const std::string& alphaFile)
{
    if (name.empty())
        name = colourFile;
    const std::optional<TextureUpload::Key> key =
        uploadLibrary ? TextureUpload::Key::of(colourFile, &alphaFile, mipmapping) : std::nullopt;
    if (shareUpload(key, true))
        return this;
    LoadLines lines;
    // Decoded side by side; the alpha picture is not taken, nor its lines logged, when the colour
    // picture fails.
    JPEGBatch pictures({{colourFile, false}, {alphaFile, true}});
    Result<JPEGLoader> colour = pictures.takeNext().picture;
    if (!colour)
        return Failure{colour.failure()};
    Result<JPEGLoader> alpha = pictures.takeNext().picture;
    if (!alpha)
        return Failure{alpha.failure()};
    try {
        // Equal pixel counts suffice: the two images need not have the same width and height.
        if (static_cast<uint64_t>(alpha->getSize()) * 4 != colour->getSize())
            throw BlendableTextureException("loadAlphaTexture() - Alpha channel file " + quoted(alphaFile) +
                                            " and texture file " + quoted(colourFile) +
                                            " are incompatible! Size mismatch.");
        // The colour comes as RGBA already: the alpha image's bytes take the place of its 255s.
        unsigned char* rgba = colour->getPixels();
        const unsigned char* a = alpha->getPixels();
        const size_t pixels = alpha->getSize();
        for (size_t i = 0; i < pixels; ++i)
            rgba[i * 4 + 3] = a[i];
        if (mipmapping)
            buildMipmapTexture(GL_RGBA, colour->getWidth(), colour->getHeight(), rgba, GL_RGBA8);
        else
            buildTexture(GL_RGBA, colour->getWidth(), colour->getHeight(), rgba, GL_RGBA8);
    } catch (const TextureException& e) {
        throw BlendableTextureException(
            std::string("loadAlphaTexture() - Failed to load texture and/or alpha channel. ") + e.what());
    }
    enterUpload(key, lines.get());
    return this;
}

void BlendableTexture::enable()
{
    glEnable(GL_BLEND);
    Texture::enable();
}

void BlendableTexture::disable()
{
    glDisable(GL_BLEND);
    Texture::disable();
}

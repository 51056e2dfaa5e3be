#ifndef KELVO_BLENDABLETEXTURE_H
#define KELVO_BLENDABLETEXTURE_H

#include <string>

#include "Texture.h"

class BlendableTextureException : public TextureException {
public:
    explicit BlendableTextureException(const std::string& message);
};

// An RGBA texture from a colour JPEG and a greyscale alpha JPEG beside it ("woodalpha.jpg" for
// "wood.jpg"), drawn with blending switched on around it.
class BlendableTexture : public Texture {
public:
    BlendableTexture();
    ~BlendableTexture() override;

    // Loads file with its alpha companion (loadAlphaTexture): the base name's last '.' gets
    // "alpha" in front of it, or "alpha.jpg" is appended when the base name has none.
    Result<Texture*> load(const std::string& file) override;
    // JPEGLoaderException: a picture that cannot be opened or decoded is the decoder's failure.
    [[noreturn]] void throwLoadFailure(const std::string& message) const override;
    void enable() override;
    void disable() override;

    // Decodes both images, puts the alpha image's bytes in the colour's alpha, pixel by pixel, and
    // uploads the result; or takes the upload of a texture of its manager that holds the same two
    // pictures. The two must hold the same number of pixels: BlendableTextureException otherwise,
    // as for a failure to upload. A picture that cannot be opened or decoded throws
    // JPEGLoaderException with the decoder's message.
    virtual void loadAlphaTexture(std::string colourFile, std::string alphaFile);


    static std::string alphaFileName(const std::string& file);

protected:
    // loadAlphaTexture, with a picture that cannot be opened or decoded a failure: the decoder's
    // message. The alpha picture is not taken, nor its lines logged, when the colour one fails.
    Result<Texture*> loadWithAlpha(const std::string& colourFile, const std::string& alphaFile);
};

#endif

#ifndef KELVO_PEERCOMPARE_PEERTEXTURES_H
#define KELVO_PEERCOMPARE_PEERTEXTURES_H

#include <set>
#include <string>
#include <vector>

// The textures of the pictures a model names, made in the current OpenGL context the way the
// engine makes its own within a load (a JPEG decoded by libjpeg into RGB rows, then
// gluBuild2DMipmaps into GL_RGBA8), for a peer whose library leaves that to the application: the
// peer's load then ends, as the engine's does, with every picture ready to draw.
class PeerTextures {
public:
    PeerTextures() = default;
    PeerTextures(const PeerTextures&) = delete;
    PeerTextures& operator=(const PeerTextures&) = delete;
    ~PeerTextures() { release(); }

    // A texture of the JPEG at path, once per path until release; nothing when no JPEG is there
    // (the library's own load has decided what a missing picture means).
    void fromFile(const std::string& path);
    // A texture of pixels a library decoded: height rows of width pixels of components bytes (1,
    // 3 or 4), packed.
    void fromPixels(int width, int height, int components, const unsigned char* pixels);
    // Deletes the textures made (outside the clock).
    void release();

private:
    std::vector<unsigned> names;  // the OpenGL textures made
    std::set<std::string> files;  // the pictures made from files
};

// The file a model's picture stands for beside the model: what follows the picture name's last
// folder separator ('/', '\\' or a volume's ':'), in the model's folder, where the comparison
// stages it.
std::string pictureBeside(const std::string& model, const std::string& picture);

#endif

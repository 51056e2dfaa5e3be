#ifndef KELVO_STATICMESH_H
#define KELVO_STATICMESH_H

#include <memory>
#include <string>

#include "Mesh.h"
#include "OGLObject.h"

class Environment;
class Surface;
class Texture;

// A mesh drawn from a display list: the mesh's immediate-mode drawing is recorded once, in the
// mesh's local frame, and each frame costs one list call inside the mesh's transform. A change of
// the mesh's points, triangles, surface names, texture coordinates or own surface's textures drops
// the recording, so the next render records it again; a change made to a surface itself (its
// material) shows only when the mesh is initialised again.
class StaticMesh : public Mesh, public OGLObject {
public:
    explicit StaticMesh(Environment* owner);  // owner: the scene; not owned
    ~StaticMesh() override;

    // Prepares the mesh (normals, texture coordinates) and records the list.
    void initialize() override;
    // Replays the list at the mesh's position and orientation; time is not used. The first render
    // of a mesh nobody initialised records it.
    void render(double time) override;
    std::string toString() const override;

protected:
    // The mesh's drawing without its transform.
    void renderPrimitives() override;
    void drawingChanged() override;

    // Makes texture (the scene's, held jointly by the surface) the one texture of the mesh's own
    // surface surfaceName, made with the owner scene at the first call and named by every triangle
    // from then on. A further call replaces the texture, and the surface lets go of the one before.
    void setOwnSurfaceTexture(const std::string& surfaceName, std::shared_ptr<Texture> texture);
    // For a sprite, drawn with its own surface surfaceName alone: whether it has that surface,
    // which its first texture makes. Until then it draws nothing, and the first call logs one
    // warning, from logSource (the sprite's file), that tells how to give it a texture.
    bool spriteTextured(const char* logSource, const std::string& surfaceName);

private:
    bool untexturedTold = false;  // the warning of spriteTextured has been logged
};

#endif

/*
 * Builds one textured quad for a glyph and draws it with the owning scene's GL state. The
 * constructor lays out the quad with transforms off, names its surface after the given texture and
 * adds placement actions. setTexture adds the texture to the existing surface, or creates a
 * surface in the mesh's own factory and points the mesh at it, rethrowing any engine error as
 * CharMeshException. render scopes the modelview matrix and the clockwise, unlit state around
 * Mesh::render.
 */
#include "CharMesh.h"

#include <GL/gl.h>

#include "Environment.h"
#include "GLClockwiseUnlitScope.h"
#include "GLMatrixScope.h"
#include "Surface.h"
#include "Texture.h"
#include "TextureManager.h"

CharMeshException::CharMeshException(const std::string& message)
{
    addSource("CharMeshException");
    appendMessage(message);
}

CharMesh::CharMesh(Environment* owner, Texture* texture) : Mesh(owner)
{
    // The points are the glyph's place: its owner moves them, no transform moves them further.
    transformEnabled = false;

    // Point indices 0 to 3: lower left, lower right, upper right, upper left of the image.
    addImageQuad(0.0f, 0.0f, 1.0f, 1.0f);

    // Expects a non-null texture; setTexture then looks it up again by name in the scene's texture
    // manager.
    setTexture(texture->getName());

    setClassName("Action<CharMesh>");
    addPlacementActions();
}

CharMesh::~CharMesh() = default;

void CharMesh::setTexture(std::string name)
{
    try {
        std::shared_ptr<Texture> texture = owner->getTextureManager().share(name);
        if (surface) {
            surface->addTexture(texture);
            return;
        }
        Factory<Surface>& library = getSurfaces();
        // A surface of that name already in the mesh's factory ends the call with an error rather
        // than being replaced.
        if (library.exists(name))
            throw ComponentAlreadyExistsException(library.getFactoryName(),
                                                  "create() - Unable to create new component. Component " + quoted(name) +
                                                      " already exists in this factory!.");
        auto made = std::make_unique<Surface>(owner);
        made->setName(name);
        made->addTexture(texture);
        surface = library.store(name, std::move(made));
        setSurfaceName(name);
    } catch (Exception& e) {
        throw CharMeshException("setTexture() - Failed to set texture. " + e.getMessage());
    }
}

void CharMesh::render(double time)
{
    glMatrixMode(GL_MODELVIEW);
    // Both scopes restore the matrix and GL state when render returns, even if Mesh::render
    // throws.
    const GLMatrixScope matrix;
    const GLClockwiseUnlitScope unlit(owner->isLightingEnabled());
    Mesh::render(time);
}

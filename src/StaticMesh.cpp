/*
 * Draws a mesh through OGLObject's recorded list: render applies the transform around the list,
 * renderPrimitives records the mesh's drawing with the transform off, and any change to the
 * drawing drops the list. Sprites use it to own a named textured surface and to warn once when it
 * has none.
 */
#include "StaticMesh.h"

#include <GL/gl.h>

#include <optional>

#include "Environment.h"
#include "GLMatrixScope.h"
#include "Log.h"
#include "StringUtil.h"
#include "Surface.h"

StaticMesh::StaticMesh(Environment* owner) : Mesh(owner)
{
}

StaticMesh::~StaticMesh() = default;

void StaticMesh::initialize()
{
    Mesh::initialize();
    OGLObject::initialize();
}

void StaticMesh::render(double)
{
    std::optional<GLMatrixScope> matrix;
    if (transformEnabled) {
        // The scope ends with render, returning or throwing, so the applied transform stays with
        // this mesh.
        matrix.emplace();
        applyTransform();
    }
    OGLObject::render();
}

void StaticMesh::renderPrimitives()
{
    // Recorded in the local frame: the transform is applied around the list at every frame.
    const bool transformed = transformEnabled;
    transformEnabled = false;
    try {
        Mesh::render(0.0);
    } catch (...) {
        // Restored on a throw too, or the mesh would stay untransformed in every later frame.
        transformEnabled = transformed;
        throw;
    }
    transformEnabled = transformed;
}

void StaticMesh::drawingChanged()
{
    dropList();
}

std::string StaticMesh::toString() const
{
    return Mesh::toString() + "\n" + OGLObject::toString();
}

void StaticMesh::setOwnSurfaceTexture(const std::string& surfaceName, std::shared_ptr<Texture> texture)
{
    Factory<Surface>& library = getSurfaces();
    if (!library.exists(surfaceName)) {
        auto made = std::make_unique<Surface>(owner);
        made->setName(surfaceName);
        library.store(surfaceName, std::move(made));
        // Only a surface made here becomes the mesh's surface name; an existing one is left as it
        // is.
        setSurfaceName(surfaceName);
    }
    library.find(surfaceName)->setTexture(std::move(texture));
    // The recorded list holds the old drawing, so it is dropped to be recorded again.
    drawingChanged();
}

bool StaticMesh::spriteTextured(const char* logSource, const std::string& surfaceName)
{
    if (getSurfaces().exists(surfaceName))
        return true;
    // The flag keeps the warning to one per sprite, though render asks every frame.
    if (!untexturedTold) {
        KELVO_LOG_AS(logSource, LogLevel::warning) << "render() - Sprite " << quoted(name) << " of scene "
                                                   << quoted(owner->getName())
                                                   << " has no texture: give it one with \"setTexture\"." << logEnd;
        untexturedTold = true;
    }
    return false;
}

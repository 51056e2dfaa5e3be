/*
 * Draws a static mesh placed by a matrix that is worked out again on every render call. When a
 * keyframer is set, the matrix comes from it at the render time; otherwise the matrix stored by
 * setMatrix is used. render initializes the mesh if needed, multiplies the chosen matrix onto the
 * modelview matrix inside a scope, and then draws the static mesh.
 */
#include "KeyframedMesh.h"

#include <GL/gl.h>

#include "GLMatrixScope.h"
#include "Keyframer.h"
#include "Log.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

KeyframedMesh::KeyframedMesh(Environment* owner) : StaticMesh(owner), keyframer(nullptr)
{
    // The placement comes from the keyframer or the stored matrix only.
    transformEnabled = false;
}

KeyframedMesh::~KeyframedMesh() = default;

void KeyframedMesh::setMatrix(const Matrix& m)
{
    localMatrix = m;
}

void KeyframedMesh::setKeyframer(Keyframer* keyframer)
{
    this->keyframer = keyframer;
}

void KeyframedMesh::render(double time)
{
    if (!initialized) {
        KELVO_LOG(LogLevel::warning) << "render(" << quoted(name)
                     << ") - Not initialized. Initalizing.." << logEnd;
        StaticMesh::initialize();
    }
    // The keyframer's matrix already includes those of its parents, from the root down to this
    // one.
    const Matrix m = keyframer ? keyframer->getMatrix(static_cast<float>(time)) : localMatrix;
    // The level is checked first so the position is only formatted when frame lines are kept;
    // elements 12 to 14 hold the translation.
    if (Log::getInstance()->getLevel() >= LogLevel::frame)
        KELVO_LOG(LogLevel::frame) << "render(" << quoted(name)
                            << ") - position x: " << static_cast<double>(m.get(12))
                            << ", y: " << static_cast<double>(m.get(13)) << ", z: " << static_cast<double>(m.get(14))
                            << logEnd;
    glMatrixMode(GL_MODELVIEW);
    // The scope is held until render returns, so the multiplied matrix applies only to this mesh.
    const GLMatrixScope matrix;
    m.glMultMatrix();
    // The time has already been used for the matrix, so the static mesh is drawn at 0.
    StaticMesh::render(0.0);
}

std::string KeyframedMesh::toString() const
{
    return StaticMesh::toString() + " KeyframedMesh object. " + (keyframer ? "Keyframer ok.\n" : "\n");
}

/*
 * Wraps drawing in an OpenGL display list: render records renderPrimitives into a list the first
 * time, or again when Texture::objectChanges() differs from the count seen at the last recording,
 * then plays the list back. A recording that fails leaves no list behind, so the next render tries
 * again.
 */
#include "OGLObject.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "Log.h"
#include "StringUtil.h"
#include "Texture.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

OGLObjectException::OGLObjectException(const std::string& message)
{
    addSource("OGLObjectException");
    appendMessage(message);
}

OGLObject::OGLObject() : list(0), recordedAt(0)
{
}

OGLObject::~OGLObject()
{
    dropList();
}

void OGLObject::initialize()
{
    // A list already held is deleted before a new one is made, so an object holds at most one list
    // at a time.
    if (glIsList(list))
        glDeleteLists(list, 1);
    list = glGenLists(1);
    if (list == 0)
        throw OGLObjectException(std::string("initialize() - Failed to generate a display list. OpenGL error: ") +
                                 reinterpret_cast<const char*>(gluErrorString(glGetError())) + ".");
    // Read before recording, so that texture changes made while renderPrimitives runs differ from
    // it and cause one more recording at the next render.
    recordedAt = Texture::objectChanges();
    glNewList(list, GL_COMPILE);
    try {
        renderPrimitives();
    } catch (Exception& e) {
        // Closed and dropped, so that the next render records it again and no later OpenGL call
        // lands in a half-recorded list.
        glEndList();
        glDeleteLists(list, 1);
        list = 0;
        throw OGLObjectException("initialize() - Failed to compile a display list. RenderPrimitives error:" +
                                 e.getMessage());
    }
    glEndList();
}

void OGLObject::deleteList()
{
    glDeleteLists(list, 1);
    list = 0;
}

void OGLObject::render()
{
    if (!glIsList(list)) {
        KELVO_LOG(LogLevel::info) << "render() - Display list not initialized. Initializing.."
                     << logEnd;
        initialize();
    } else if (recordedAt != Texture::objectChanges()) {
        OGLObject::initialize();
    }
    glCallList(list);
}

std::string OGLObject::toString() const
{
    return "OGLObject::toString() - Drawing using display list no " + ::toString(static_cast<int>(list)) + ".";
}

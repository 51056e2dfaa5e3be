/*
 * Opens the SDL OpenGL window and prepares its context before any load.
 */
#include "PeerWindow.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <initializer_list>

bool openPeerWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return false;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    // With no video info the depth is taken as 24. At 24 bits or more, 8 bits of colour and alpha
    // are requested; below that (16, say), 5 bits of colour and no alpha.
    const int depth = info ? info->vfmt->BitsPerPixel : 24;
    const int colourSize = depth >= 24 ? 8 : 5;
    const int alphaSize = depth >= 24 ? 8 : 0;
    for (SDL_GLattr colour : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_ACCUM_RED_SIZE,
                              SDL_GL_ACCUM_GREEN_SIZE, SDL_GL_ACCUM_BLUE_SIZE})
        SDL_GL_SetAttribute(colour, colourSize);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alphaSize);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, alphaSize);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(640, 480, depth, SDL_OPENGL)) {
        SDL_Quit();
        return false;
    }
    return true;
}

bool prepareLoadContext()
{
    GLint largest = 0;
    // The answers are thrown away; the calls are made only so the driver gives them once, before
    // any load.
    glGetString(GL_VERSION);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glFlush();
    // Reports an error from any of the calls above.
    return glGetError() == GL_NO_ERROR;
}

// The bare reference for the engine's first frame: the window the program opens, one clear, one
// swap, exit.
#include <GL/gl.h>
#include <SDL/SDL.h>

#include "PeerWindow.h"

int main(int, char**)
{
    if (!openPeerWindow())
        return 1;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    SDL_Quit();
    return 0;
}

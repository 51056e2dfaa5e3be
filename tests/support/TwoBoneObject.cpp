/*
 * Checks the pixels a scene draws of the two-bone object at 0 s and at 1 s, each frame set up with
 * setViewState and then rendered. Back-face culling is switched on for the drawing, and its
 * earlier on/off state is put back afterwards.
 */
#include "TwoBoneObject.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "Environment.h"
#include "Pixels.h"

void expectTwoBoneFrames(Environment& scene)
{
    // Maps object units to window pixels, 116 pixels a unit from the centre (320, 240), truncated
    // toward zero: at(-0.6, 0.1) reads (320 - 69, 240 + 11) = (251, 251).
    auto at = [](float x, float y) { return readPixel(320 + static_cast<int>(x * 116), 240 + static_cast<int>(y * 116)); };
    // Back faces culled, as the program draws: the squares show only when they face the camera.
    const GLboolean culled = glIsEnabled(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    scene.setViewState();
    scene.render(0.0);
    EXPECT_TRUE(closeColour(at(-0.6f, 0.1f), {0, 255, 0}, 0)) << describe(at(-0.6f, 0.1f));
    EXPECT_TRUE(closeColour(at(0.6f, 0.1f), {255, 0, 0}, 0)) << describe(at(0.6f, 0.1f));
    EXPECT_TRUE(closeColour(at(0.1f, 0.6f), {0, 0, 0}, 0)) << describe(at(0.1f, 0.6f));

    scene.setViewState();
    scene.render(1.0);
    EXPECT_TRUE(closeColour(at(-0.6f, 0.1f), {0, 255, 0}, 0)) << describe(at(-0.6f, 0.1f));
    EXPECT_TRUE(closeColour(at(0.1f, 0.6f), {255, 0, 0}, 0)) << describe(at(0.1f, 0.6f));
    EXPECT_TRUE(closeColour(at(0.6f, 0.1f), {0, 0, 0}, 0)) << describe(at(0.6f, 0.1f));
    // Only the on/off state is put back. The face chosen for culling stays GL_BACK.
    if (!culled)
        glDisable(GL_CULL_FACE);
}
